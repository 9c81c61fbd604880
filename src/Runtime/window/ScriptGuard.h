#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QScriptEngineAgent>
#include <QScriptValue>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QScriptContext;
class QScriptEngine;

// Every evaluation of a scene's scripts goes through here, so none can
// stop the window for good: a run is stopped past its time or once the
// process has grown past its memory bound while it runs, runs nest only so
// deep, and a program or a pattern nested deeper than any real script is
// refused before the engine parses it (its parser and pattern compiler
// recurse on the thread's stack). While a script runs the engine turns
// the event loop now and then, so the window keeps painting and taking
// values; the operator's input is not taken until the run ends (except by
// a dialog the script opened), and work deferred to the end of a run is
// done after it in the order it was asked for. A run is looked at on the
// engine's turns of the event loop and, as the engine's agent, between its
// statements: a loop whose every round takes twice as long as the one
// before is seen by the engine's turns less and less often.
//
// The engine keeps what a script freed and hands it out again without the
// process growing, so a run's own growth misses what it takes of what the
// runs before it left, and its last statement may double what it holds.
// So a program or function once stopped for memory is not run again by
// this guard, and what runs leave (less what the process gives back
// between them) counts against every later run of any engine: no run
// starts, and a run is stopped, once it and the runs before keep more than
// KeptFactor times the memory bound. Scripts past the bound then cost the
// process about twice that at most, however often they are run, where
// each run would take twice what the one before it did.
class ScriptGuard : public QObject, public QScriptEngineAgent
{
    Q_OBJECT
public:
    struct Bounds
    {
        // Of the outermost run; time a dialog it opened waits for the
        // operator is not counted.
        int timeMs = 5000;
        // Growth of the process while the outermost run goes on.
        qint64 memoryBytes = qint64(256) << 20;
        // Runs started inside a run (a script running another).
        int nestedRuns = 8;
    };
    // Brackets in a program text, groups in a pattern: no script comes near.
    static constexpr int MaxNesting = 256;
    // One run past the bound leaves about twice the bound with the engine:
    // the scene's other scripts still run after one such run.
    static constexpr int KeptFactor = 3;

    // The engine's agent, deleted with it.
    explicit ScriptGuard(QScriptEngine *engine);
    ~ScriptGuard() override;

    // The bounds of the runs that start from now on.
    static void setBounds(const Bounds &bounds);
    static Bounds bounds();

    // `program` evaluated in the global scope. A run stopped or refused
    // ends in an error value, and stopReason() says why.
    QScriptValue evaluate(const QString &program);
    // `function` called with no arguments and no `this` of its own.
    QScriptValue call(const QScriptValue &function);

    bool isRunning() const { return runs > 0; }
    // Why the last run was stopped or refused past a bound; empty when it
    // ended by itself (an error of the script's own included).
    QString stopReason() const { return lastStop; }
    // Runs `work` once no run goes on: at once when none does.
    void afterRuns(const std::function<void()> &work);

    // What the runs so far have left with the process, as last counted.
    static qint64 keptBytes();

    // The deepest nesting of brackets in a program's or a pattern's text.
    static int nestingDepth(const QString &text);

    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static ScriptGuard *of(QScriptEngine *engine);
    static QScriptValue refuse(QScriptContext *context, const QString &what, int depth);
    static QScriptValue guardedPattern(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue guardedCode(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue guardedEval(QScriptContext *context, QScriptEngine *engine);
    QScriptValue run(const QString &program, const QScriptValue &function);
    static qint64 countKept();
    void beginOutermost();
    void endOutermost();
    void check();
    void stop(const QString &why);
    bool operatorAnswering() const;
    bool takenByDialogOfTheRun(QObject *watched) const;
    void installPatternGuards();
    bool stoppedBefore(const QString &program, const QScriptValue &function) const;

    QScriptEngine *scriptEngine;
    QScriptValue errorConstructor;
    int runs = 0;
    QString lastStop;
    QString pendingStop;
    QString refusedInRun;
    bool memoryStop = false;
    // Of the runs stopped for memory: the digests of their programs, and
    // their functions.
    QSet<QByteArray> programsStopped;
    QList<QScriptValue> functionsStopped;
    QElapsedTimer clock;
    qint64 counted = 0;
    qint64 lastCheck = 0;
    qint64 residentAtStart = -1;
    qint64 allocatedAtStart = -1;
    int loopLevelAtStart = 0;
    QTimer checks;
    QList<std::function<void()>> deferred;
};
