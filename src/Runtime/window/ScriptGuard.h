#pragma once

#include "InputDeferral.h"
#include "ScriptMemoryAccount.h"
#include "ScriptNesting.h"
#include "ScriptTimeBudget.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QScriptEngineAgent>
#include <QScriptValue>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QScriptEngine;

// Every evaluation of a scene's scripts goes through here, as the engine's
// agent, so none can stop the window for good: a run is stopped past its
// time or once it grows the process past its memory bound (as counted by
// its memory account), runs nest only so deep, and a program nested
// deeper than any real script is refused before the engine parses it.
// While a script runs the engine turns the event loop now and then, so the
// window keeps painting and taking values; the operator's input is held
// until the run ends and delivered then, and work deferred to the end of
// a run is done after it in the order it was asked for. The runs' share of
// the window's time is kept in a budget that the scene's timers wait on.
// A run is looked at on the engine's turns of the event loop and, between
// its statements: a loop whose every round takes twice as long as the one
// before is seen by the engine's turns less and less often.
//
// A program or function once stopped for memory is not run again by this
// guard: each run would take twice what the one before it did.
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
        // What the runs may take of every second before the scene's
        // timers wait.
        int shareMsPerSecond = 500;
    };

    // The engine's agent, deleted with it. Runs of engines that share
    // `account` count what the others left.
    explicit ScriptGuard(QScriptEngine *engine, std::shared_ptr<ScriptMemoryAccount> account = {});
    ~ScriptGuard() override;

    // The bounds of the runs that start from now on.
    void setBounds(const Bounds &bounds);
    Bounds bounds() const { return limits; }

    // `program` evaluated in the global scope. A run stopped or refused
    // ends in an error value, and stopReason() says why.
    QScriptValue evaluate(const QString &program);
    // `function` called with no arguments and no `this` of its own.
    QScriptValue call(const QScriptValue &function);

    bool isRunning() const { return runs > 0; }
    // Why the last run was stopped or refused past a bound; empty when it
    // ended by itself (an error of the script's own included) or because
    // its window was closed.
    QString stopReason() const { return lastStop; }
    // Runs `work` once no run goes on: at once when none does.
    void afterRuns(const std::function<void()> &work);

    const ScriptTimeBudget &budget() const { return timeBudget; }
    const ScriptMemoryAccount &memory() const { return *account; }

    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override;

private:
    QScriptValue run(const QString &program, const QScriptValue &function);
    void beginOutermost();
    void endOutermost();
    void check();
    void stop(const QString &why);
    bool stoppedBefore(const QString &program, const QScriptValue &function) const;

    QScriptEngine *scriptEngine;
    Bounds limits;
    ScriptNesting nesting;
    std::shared_ptr<ScriptMemoryAccount> account;
    ScriptTimeBudget timeBudget;
    InputDeferral input;
    QScriptValue errorConstructor;
    int runs = 0;
    QString lastStop;
    QString pendingStop;
    bool memoryStop = false;
    // Of the runs stopped for memory: the digests of their programs, and
    // their functions.
    QSet<QByteArray> programsStopped;
    QList<QScriptValue> functionsStopped;
    QElapsedTimer clock;
    qint64 counted = 0;
    qint64 lastCheck = 0;
    qint64 budgetStart = 0;
    qint64 lastTurn = 0;
    bool turning = false;
    int loopLevelAtStart = 0;
    QTimer checks;
    QList<std::function<void()>> deferred;
};
