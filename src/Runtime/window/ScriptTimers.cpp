#include "ScriptTimers.h"

ScriptTimers::ScriptTimers(const Calls &c, QObject *parent) : QObject(parent), calls(c)
{
    clock.start();
    wake.setSingleShot(true);
    connect(&wake, &QTimer::timeout, this, &ScriptTimers::fire);
}

int ScriptTimers::start(const QScriptValue &expression, int delayMs, bool repeat,
                        const std::function<QString()> &ownerOf)
{
    if ((!expression.isString() && !expression.isFunction()) || delayMs < 0)
        return -1;
    if (timers.size() >= MaxPending) {
        if (refusedAtFull)
            return -1;
        // Told once for each time the scene is full.
        refusedAtFull = true;
        const QString owner = ownerOf();
        if (!toldRefused.contains(owner)) {
            toldRefused.insert(owner);
            if (calls.refused)
                calls.refused(owner);
        }
        return -1;
    }
    refusedAtFull = false;
    const QString owner = ownerOf();
    do {
        lastId = lastId == INT_MAX ? 1 : lastId + 1;
    } while (timers.contains(lastId));
    Timer t;
    t.expression = expression;
    t.owner = owner;
    t.interval = delayMs;
    t.repeat = repeat;
    t.due = queue.end();
    timers.insert(lastId, t);
    schedule(lastId, clock.elapsed() + delayMs);
    return lastId;
}

void ScriptTimers::schedule(int id, qint64 at)
{
    Timer &t = timers[id];
    if (t.due != queue.end())
        queue.erase(t.due);
    t.due = queue.emplace(at, id);
    arm();
}

void ScriptTimers::remove(int id)
{
    const auto it = timers.find(id);
    if (it == timers.end())
        return;
    if (it->due != queue.end())
        queue.erase(it->due);
    timers.erase(it);
    arm();
}

void ScriptTimers::stop(int id, bool repeat)
{
    const auto it = timers.constFind(id);
    if (it != timers.constEnd() && it->repeat == repeat)
        remove(id);
}

void ScriptTimers::stopOwnedBy(const QString &owner)
{
    if (owner.isEmpty())
        return;
    QList<int> ids;
    for (auto it = timers.cbegin(); it != timers.cend(); ++it) {
        if (it->owner == owner)
            ids << it.key();
    }
    for (int id : ids)
        remove(id);
}

void ScriptTimers::arm()
{
    if (queue.empty()) {
        wake.stop();
        return;
    }
    const qint64 in = qMax<qint64>(0, queue.begin()->first - clock.elapsed());
    if (in == 0) {
        // Behind what the event loop holds already: the operator's input
        // comes before the next run.
        wake.stop();
        if (!kickAsked) {
            kickAsked = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    kickAsked = false;
                    fire();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!wake.isActive() || wake.remainingTime() > in)
        wake.start(int(qMin<qint64>(in, INT_MAX)));
}

void ScriptTimers::fire()
{
    if (queue.empty())
        return;
    const qint64 now = clock.elapsed();
    const int id = queue.begin()->second;
    if (queue.begin()->first > now) {
        arm();
        return;
    }
    const Timer t = timers.value(id);
    if (calls.running && calls.running()) {
        // Due in one of the engine's turns of the event loop: a repeating
        // timer leaves this turn out, a one-shot one runs after the run.
        if (t.repeat) {
            schedule(id, now + qMax(1, t.interval));
        } else {
            remove(id);
            const auto run = calls.run;
            calls.afterRuns([run, t] { run(t.expression, t.owner); });
        }
        return;
    }
    const qint64 wait = calls.budgetWait ? calls.budgetWait() : 0;
    if (wait > 0) {
        if (!toldSlowed.contains(t.owner)) {
            toldSlowed.insert(t.owner);
            if (calls.slowed)
                calls.slowed(t.owner);
        }
        wake.start(int(qMin<qint64>(wait, INT_MAX)));
        return;
    }
    // Out of the queue without arming anew: what the run leaves for the
    // event loop (the input it held) comes before the next run.
    queue.erase(timers[id].due);
    timers[id].due = queue.end();
    if (!t.repeat)
        timers.remove(id);
    calls.run(t.expression, t.owner);
    // Counted from the end of its run: a run longer than its interval does
    // not leave a queue of them behind.
    if (t.repeat && timers.contains(id) && timers[id].due == queue.end())
        schedule(id, clock.elapsed() + t.interval);
    arm();
}
