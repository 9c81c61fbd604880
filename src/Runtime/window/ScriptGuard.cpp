#include "ScriptGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMetaObject>
#include <QScriptContext>
#include <QScriptEngine>
#include <QThread>

#include <algorithm>

namespace {

// How often the engine turns the event loop while a script runs, and how
// often a run is looked at then.
constexpr int EventsIntervalMs = 25;
constexpr int CheckIntervalMs = 10;

const QString ClosedReason = QStringLiteral("its window was closed");

QByteArray digestOf(const QString &program)
{
    return QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char *>(program.constData()),
                                                            program.size() * int(sizeof(QChar))),
                                    QCryptographicHash::Sha1);
}

} // namespace

ScriptGuard::ScriptGuard(QScriptEngine *engine, std::shared_ptr<ScriptMemoryAccount> shared)
    : QObject(nullptr), QScriptEngineAgent(engine), scriptEngine(engine), nesting(engine),
      account(shared ? std::move(shared) : std::make_shared<ScriptMemoryAccount>()),
      timeBudget(Bounds().shareMsPerSecond)
{
    // Taken before any script could put another in its place.
    errorConstructor = engine->globalObject().property(QStringLiteral("Error"));
    engine->setProcessEventsInterval(EventsIntervalMs);
    checks.setInterval(CheckIntervalMs);
    connect(&checks, &QTimer::timeout, this, [this] {
        // Due in a turn of the event loop.
        lastTurn = clock.elapsed();
        check();
    });
    // The operator closing the window ends the run at once.
    input.setClosing([this] {
        if (runs > 0)
            stop(ClosedReason);
    });
    engine->setAgent(this);
}

ScriptGuard::~ScriptGuard() = default;

void ScriptGuard::setBounds(const Bounds &bounds)
{
    limits = bounds;
    timeBudget.setShare(bounds.shareMsPerSecond);
}

QScriptValue ScriptGuard::evaluate(const QString &program)
{
    return run(program, QScriptValue());
}

QScriptValue ScriptGuard::call(const QScriptValue &function)
{
    return run(QString(), function);
}

QScriptValue ScriptGuard::run(const QString &program, const QScriptValue &function)
{
    const Bounds &b = limits;
    // Of the outermost run, the memory account begins it.
    QString refused = runs > 0 ? pendingStop : account->refusesStart(b.memoryBytes);
    if (refused.isEmpty() && stoppedBefore(program, function))
        refused = QStringLiteral("it took more than %1 MiB on an earlier run").arg(b.memoryBytes >> 20);
    if (refused.isEmpty() && runs >= b.nestedRuns)
        refused = QStringLiteral("it was started inside %1 other runs").arg(runs);
    if (refused.isEmpty() && !function.isValid())
        refused = ScriptNesting::refusal(program);
    if (!refused.isEmpty()) {
        lastStop = refused == ClosedReason ? QString() : refused;
        return errorConstructor.construct(QScriptValueList() << QScriptValue(QStringLiteral("Stopped: ") + refused));
    }

    if (runs == 0)
        beginOutermost();
    ++runs;
    nesting.takeRefused();
    QScriptValue result;
    if (function.isFunction()) {
        // Through an evaluation: only evaluations can be stopped.
        QScriptContext *context = scriptEngine->pushContext();
        context->activationObject().setProperty(QStringLiteral("__guardedFunction"), function);
        // Not a method of the activation: `this` is the global object.
        result = scriptEngine->evaluate(QStringLiteral("(0, __guardedFunction)()"));
        scriptEngine->popContext();
    } else {
        result = scriptEngine->evaluate(program, QString(), 1);
    }
    --runs;
    QString reason = pendingStop;
    if (reason.isEmpty())
        reason = nesting.takeRefused();
    if (reason.isEmpty() && result.isError()) {
        // The engine's own bounds end a run in errors of these texts.
        const QString message = result.property(QStringLiteral("message")).toString();
        if (result.property(QStringLiteral("name")).toString() == QLatin1String("RangeError")
            && message.startsWith(QLatin1String("Maximum call stack size exceeded")))
            reason = QStringLiteral("it called deeper than the engine's stack");
        else if (message == QLatin1String("Out of memory")) {
            reason = QStringLiteral("it asked for more memory than the engine has");
            memoryStop = true;
        }
    }
    if (memoryStop) {
        // Stopped while this run, or one inside it, went on.
        if (function.isFunction())
            functionsStopped.append(function);
        else
            programsStopped.insert(digestOf(program));
    }
    if (runs == 0)
        endOutermost();
    lastStop = reason == ClosedReason ? QString() : reason;
    return result;
}

bool ScriptGuard::stoppedBefore(const QString &program, const QScriptValue &function) const
{
    if (function.isFunction())
        return std::any_of(functionsStopped.cbegin(), functionsStopped.cend(),
                           [&](const QScriptValue &f) { return f.strictlyEquals(function); });
    return !programsStopped.isEmpty() && programsStopped.contains(digestOf(program));
}

void ScriptGuard::beginOutermost()
{
    pendingStop.clear();
    memoryStop = false;
    counted = 0;
    lastCheck = 0;
    lastTurn = 0;
    clock.start();
    budgetStart = timeBudget.now();
    loopLevelAtStart = QThread::currentThread()->loopLevel();
    input.hold();
    checks.start();
}

void ScriptGuard::endOutermost()
{
    checks.stop();
    // The time a dialog waited for the operator is the operator's.
    const qint64 end = timeBudget.now();
    const qint64 own = qMin(end - budgetStart, counted + (clock.elapsed() - lastCheck));
    timeBudget.spent(end - own, end);
    account->runEnded();
    pendingStop.clear();
    input.release();
    const QList<std::function<void()>> work = std::move(deferred);
    deferred.clear();
    for (const auto &w : work)
        QMetaObject::invokeMethod(this, w, Qt::QueuedConnection);
}

void ScriptGuard::afterRuns(const std::function<void()> &work)
{
    if (runs > 0)
        deferred.append(work);
    else
        QMetaObject::invokeMethod(this, work, Qt::QueuedConnection);
}

void ScriptGuard::check()
{
    if (runs == 0)
        return;
    if (!pendingStop.isEmpty()) {
        // Every run still on the stack ends too.
        stop(pendingStop);
        return;
    }
    const qint64 now = clock.elapsed();
    // A dialog the script opened runs an event loop of its own until the
    // operator answers; the engine's own turns of the loop are no loop.
    if (QThread::currentThread()->loopLevel() <= loopLevelAtStart)
        counted += now - lastCheck;
    lastCheck = now;
    // Memory first: a run past both is one not to run again.
    const QString memory = account->pastBound(limits.memoryBytes);
    if (!memory.isEmpty()) {
        memoryStop = true;
        stop(memory);
    } else if (counted > limits.timeMs) {
        stop(QStringLiteral("it ran past %1 ms").arg(limits.timeMs));
    }
}

void ScriptGuard::stop(const QString &why)
{
    pendingStop = why;
    if (scriptEngine->isEvaluating())
        scriptEngine->abortEvaluation(
            errorConstructor.construct(QScriptValueList() << QScriptValue(QStringLiteral("Stopped: ") + why)));
}

void ScriptGuard::positionChange(qint64, int, int)
{
    // Between statements: the clock is cheap, the memory is read no more
    // often than on the turns of the event loop.
    if (runs == 0)
        return;
    const qint64 now = clock.elapsed();
    if (now - lastCheck >= CheckIntervalMs)
        check();
    // The engine turns the event loop by a count of its own steps: a run
    // whose every step is a slow call (a system function called 20,000
    // times) would leave the window waiting between its turns.
    if (!turning && now - lastTurn >= 2 * EventsIntervalMs && scriptEngine->isEvaluating()) {
        turning = true;
        lastTurn = now;
        QCoreApplication::processEvents();
        turning = false;
    }
}
