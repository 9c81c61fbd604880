#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QScriptValue>
#include <QString>
#include <QTimer>

#include <climits>
#include <functional>
#include <map>

// The timers a scene's scripts start (setInterval, setTimeout). A scene
// holds only so many at once, one timer of the event loop serves them
// all, each run is a turn of the event loop of its own, so the operator's
// input comes in between, and a run waits while the scripts have taken
// their share of the window's time.
class ScriptTimers : public QObject
{
    Q_OBJECT
public:
    // No scene needs more at once; past it a timer is refused.
    static constexpr int MaxPending = 1000;

    struct Calls
    {
        // A run goes on: the timer is due in one of the engine's turns.
        std::function<bool()> running;
        // Work to do once the run has ended.
        std::function<void(const std::function<void()> &)> afterRuns;
        // How long runs must wait for the time budget, in ms.
        std::function<qint64()> budgetWait;
        std::function<void(const QScriptValue &expression, const QString &owner)> run;
        // Told once per owner: a timer was refused, or its runs waited.
        std::function<void(const QString &owner)> refused;
        std::function<void(const QString &owner)> slowed;
    };

    explicit ScriptTimers(const Calls &calls, QObject *parent = nullptr);

    // The timer's id, or -1 when refused. The owner is asked for only
    // when it is needed: a script asking for timers without end is not
    // made slower by each one refused.
    int start(const QScriptValue &expression, int delayMs, bool repeat, const std::function<QString()> &ownerOf);
    // Stops the timer when it is one of that kind.
    void stop(int id, bool repeat);
    void stopOwnedBy(const QString &owner);
    int pending() const { return int(timers.size()); }

private:
    struct Timer
    {
        QScriptValue expression;
        QString owner;
        int interval = 0;
        bool repeat = false;
        std::multimap<qint64, int>::iterator due;
    };
    void schedule(int id, qint64 at);
    void remove(int id);
    void arm();
    void fire();

    Calls calls;
    QElapsedTimer clock;
    QTimer wake;
    QHash<int, Timer> timers;
    std::multimap<qint64, int> queue;
    int lastId = 0;
    bool kickAsked = false;
    bool refusedAtFull = false;
    QSet<QString> toldRefused;
    QSet<QString> toldSlowed;
};
