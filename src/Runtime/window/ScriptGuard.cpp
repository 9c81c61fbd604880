#include "ScriptGuard.h"

#include "ProcessMemory.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QMetaObject>
#include <QScriptContext>
#include <QScriptEngine>
#include <QThread>
#include <QVarLengthArray>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

ScriptGuard::Bounds &currentBounds()
{
    static ScriptGuard::Bounds b;
    return b;
}

// How often the engine turns the event loop while a script runs, and how
// often a run is looked at then.
constexpr int EventsIntervalMs = 25;
constexpr int CheckIntervalMs = 10;

// A string's methods are called on the string as an object: the call
// would take a primitive `this` for the global object.
QScriptValue thisOf(QScriptContext *context)
{
    const QScriptValue self = context->thisObject();
    if (self.isObject() || self.isNull() || self.isUndefined())
        return self;
    return context->engine()->toObject(self);
}

QScriptValueList argumentsOf(QScriptContext *context)
{
    QScriptValueList args;
    for (int i = 0; i < context->argumentCount(); ++i)
        args << context->argument(i);
    return args;
}

// What the runs have left with the process; scripts run in the window's
// thread only.
struct Kept
{
    qint64 bytes = 0;
    qint64 residentAtLastEnd = -1;
};

Kept &kept()
{
    static Kept k;
    return k;
}

QString keptTooMuch(qint64 bound)
{
    return QStringLiteral("the scripts before it keep more than %1 MiB").arg((bound * ScriptGuard::KeptFactor) >> 20);
}

QByteArray digestOf(const QString &program)
{
    return QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char *>(program.constData()),
                                                            program.size() * int(sizeof(QChar))),
                                    QCryptographicHash::Sha1);
}

QString tooDeep(int depth)
{
    return QStringLiteral("nested %1 deep, past %2").arg(depth).arg(ScriptGuard::MaxNesting);
}

} // namespace

ScriptGuard *ScriptGuard::of(QScriptEngine *engine)
{
    return dynamic_cast<ScriptGuard *>(engine->agent());
}

QScriptValue ScriptGuard::refuse(QScriptContext *context, const QString &what, int depth)
{
    const QString why = QStringLiteral("it asked for %1 ").arg(what) + tooDeep(depth);
    if (ScriptGuard *guard = of(context->engine()))
        guard->refusedInRun = why;
    return context->throwError(QScriptContext::SyntaxError, QStringLiteral("Stopped: ") + why);
}

// A pattern given as text is compiled on the thread's stack, one level
// per group: its text is looked at first. Calls and constructions alike.
QScriptValue ScriptGuard::guardedPattern(QScriptContext *context, QScriptEngine *)
{
    QScriptValue original = context->callee().data();
    QScriptValueList args = argumentsOf(context);
    if (!args.isEmpty() && !args.first().isRegExp() && !args.first().isUndefined()) {
        const QString pattern = args.first().toString();
        const int depth = nestingDepth(pattern);
        if (depth > MaxNesting)
            return refuse(context, QStringLiteral("a pattern"), depth);
        args.first() = QScriptValue(pattern);
    }
    if (context->isCalledAsConstructor())
        return original.construct(args);
    return original.call(thisOf(context), args);
}

// The same for code given as text at run time.
QScriptValue ScriptGuard::guardedCode(QScriptContext *context, QScriptEngine *)
{
    QScriptValue original = context->callee().data();
    const QScriptValueList args = argumentsOf(context);
    for (const QScriptValue &a : args) {
        const int depth = nestingDepth(a.toString());
        if (depth > MaxNesting)
            return refuse(context, QStringLiteral("code"), depth);
    }
    if (context->isCalledAsConstructor())
        return original.construct(args);
    return original.call(thisOf(context), args);
}

// eval with its text looked at first, run as a direct eval is: in the
// caller's scope and with its `this`.
QScriptValue ScriptGuard::guardedEval(QScriptContext *context, QScriptEngine *engine)
{
    const QScriptValue code = context->argument(0);
    if (!code.isString())
        return code;
    const QString text = code.toString();
    const int depth = nestingDepth(text);
    if (depth > MaxNesting)
        return refuse(context, QStringLiteral("code"), depth);
    if (QScriptContext *caller = context->parentContext()) {
        context->setActivationObject(caller->activationObject());
        context->setThisObject(caller->thisObject());
    }
    const QScriptValue result = engine->evaluate(text);
    if (engine->hasUncaughtException()) {
        const QScriptValue thrown = engine->uncaughtException();
        engine->clearExceptions();
        return context->throwValue(thrown);
    }
    return result;
}

namespace {

// The constructor's own properties (the last match and its groups) as
// they were, read and written through the guarded constructor.
QScriptValue forwardedProperty(QScriptContext *context, QScriptEngine *)
{
    const QScriptValue data = context->callee().data();
    QScriptValue target = data.property(QStringLiteral("target"));
    const QString name = data.property(QStringLiteral("name")).toString();
    if (context->argumentCount() == 1)
        target.setProperty(name, context->argument(0));
    return target.property(name);
}

QScriptValue wrap(QScriptEngine *engine, const QScriptValue &original, QScriptEngine::FunctionSignature body)
{
    QScriptValue wrapper = engine->newFunction(body, original.property(QStringLiteral("length")).toInt32());
    wrapper.setData(original);
    return wrapper;
}

// Replaces `holder[name]` by a guarded function, keeping what scripts can
// see of the original: its prototype, and the prototype's constructor.
void guardFunction(QScriptEngine *engine, QScriptValue holder, const QString &name,
                   QScriptEngine::FunctionSignature body)
{
    const QScriptValue original = holder.property(name);
    if (!original.isFunction())
        return;
    QScriptValue wrapper = wrap(engine, original, body);
    QScriptValue prototype = original.property(QStringLiteral("prototype"));
    if (prototype.isObject()) {
        wrapper.setProperty(QStringLiteral("prototype"), prototype,
                            QScriptValue::Undeletable | QScriptValue::SkipInEnumeration);
        if (prototype.property(QStringLiteral("constructor")).strictlyEquals(original))
            prototype.setProperty(QStringLiteral("constructor"), wrapper, QScriptValue::SkipInEnumeration);
    }
    holder.setProperty(name, wrapper, holder.propertyFlags(name));
}

} // namespace

ScriptGuard::ScriptGuard(QScriptEngine *engine)
    : QObject(nullptr), QScriptEngineAgent(engine), scriptEngine(engine)
{
    // Taken before any script could put another in its place.
    errorConstructor = engine->globalObject().property(QStringLiteral("Error"));
    engine->setProcessEventsInterval(EventsIntervalMs);
    checks.setInterval(CheckIntervalMs);
    connect(&checks, &QTimer::timeout, this, &ScriptGuard::check);
    installPatternGuards();
    engine->setAgent(this);
}

ScriptGuard::~ScriptGuard()
{
    if (runs > 0)
        qApp->removeEventFilter(this);
}

void ScriptGuard::setBounds(const Bounds &bounds)
{
    currentBounds() = bounds;
}

ScriptGuard::Bounds ScriptGuard::bounds()
{
    return currentBounds();
}

void ScriptGuard::installPatternGuards()
{
    QScriptValue global = scriptEngine->globalObject();
    const QScriptValue originalRegExp = global.property(QStringLiteral("RegExp"));
    guardFunction(scriptEngine, global, QStringLiteral("RegExp"), guardedPattern);
    const QScriptValue regExp = global.property(QStringLiteral("RegExp"));
    static const char *const matchState[] = {"input", "$_", "multiline", "$*", "lastMatch", "$&", "lastParen",
                                             "$+", "leftContext", "$`", "rightContext", "$'", "$1", "$2", "$3",
                                             "$4", "$5", "$6", "$7", "$8", "$9"};
    for (const char *name : matchState) {
        QScriptValue data = scriptEngine->newObject();
        data.setProperty(QStringLiteral("target"), originalRegExp);
        data.setProperty(QStringLiteral("name"), QString::fromLatin1(name));
        QScriptValue accessor = scriptEngine->newFunction(forwardedProperty);
        accessor.setData(data);
        QScriptValue(regExp).setProperty(QString::fromLatin1(name), accessor,
                                         QScriptValue::PropertyGetter | QScriptValue::PropertySetter
                                             | QScriptValue::SkipInEnumeration);
    }
    QScriptValue regExpPrototype = originalRegExp.property(QStringLiteral("prototype"));
    guardFunction(scriptEngine, regExpPrototype, QStringLiteral("compile"), guardedPattern);
    QScriptValue stringPrototype = global.property(QStringLiteral("String")).property(QStringLiteral("prototype"));
    guardFunction(scriptEngine, stringPrototype, QStringLiteral("match"), guardedPattern);
    guardFunction(scriptEngine, stringPrototype, QStringLiteral("search"), guardedPattern);
    guardFunction(scriptEngine, global, QStringLiteral("Function"), guardedCode);
    global.setProperty(QStringLiteral("eval"), scriptEngine->newFunction(guardedEval, 1),
                       global.propertyFlags(QStringLiteral("eval")));
}

qint64 ScriptGuard::keptBytes()
{
    return kept().bytes;
}

qint64 ScriptGuard::countKept()
{
    // What the process gave back since the last run came out of what the
    // runs left, as far as it goes.
    Kept &k = kept();
    const qint64 resident = ProcessMemory::residentBytes();
    if (resident >= 0 && k.residentAtLastEnd >= 0 && resident < k.residentAtLastEnd)
        k.bytes = qMax<qint64>(0, k.bytes - (k.residentAtLastEnd - resident));
    k.residentAtLastEnd = resident;
    return k.bytes;
}

int ScriptGuard::nestingDepth(const QString &program)
{
    // Counted over the whole text, strings and comments too: no quote or
    // comment mark can hide a pattern's groups. A closer closes only the
    // bracket of its own kind on top, as in a pattern's character class.
    QVarLengthArray<ushort, 64> open;
    int deepest = 0;
    const QChar *c = program.constData();
    const QChar *const end = c + program.size();
    for (; c < end; ++c) {
        const ushort u = c->unicode();
        switch (u) {
        case '\\':
            ++c;
            break;
        case '(':
        case '[':
        case '{':
            open.append(u);
            deepest = qMax(deepest, open.size());
            break;
        case ')':
        case ']':
        case '}': {
            const ushort opener = u == ')' ? '(' : u == ']' ? '[' : '{';
            if (!open.isEmpty() && open.last() == opener)
                open.removeLast();
            break;
        }
        default:
            break;
        }
    }
    return deepest;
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
    const Bounds b = bounds();
    QString refused;
    if (runs > 0 && !pendingStop.isEmpty())
        refused = pendingStop;
    else if (runs == 0 && countKept() > b.memoryBytes * KeptFactor)
        refused = keptTooMuch(b.memoryBytes);
    else if (stoppedBefore(program, function))
        refused = QStringLiteral("it took more than %1 MiB on an earlier run").arg(b.memoryBytes >> 20);
    else if (runs >= b.nestedRuns)
        refused = QStringLiteral("it was started inside %1 other runs").arg(runs);
    else if (!function.isValid()) {
        const int depth = nestingDepth(program);
        if (depth > MaxNesting)
            refused = QStringLiteral("it is ") + tooDeep(depth);
    }
    if (!refused.isEmpty()) {
        lastStop = refused;
        return errorConstructor.construct(QScriptValueList() << QScriptValue(QStringLiteral("Stopped: ") + refused));
    }

    if (runs == 0)
        beginOutermost();
    ++runs;
    refusedInRun.clear();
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
        reason = refusedInRun;
    refusedInRun.clear();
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
    lastStop = reason;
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
    clock.start();
    residentAtStart = ProcessMemory::residentBytes();
    allocatedAtStart = ProcessMemory::allocatedBytes();
    loopLevelAtStart = QThread::currentThread()->loopLevel();
    qApp->installEventFilter(this);
    checks.start();
}

void ScriptGuard::endOutermost()
{
    checks.stop();
    Kept &k = kept();
    const qint64 resident = ProcessMemory::residentBytes();
    if (resident >= 0 && residentAtStart >= 0) {
        k.bytes += qMax<qint64>(0, resident - residentAtStart);
        k.residentAtLastEnd = resident;
    }
    qApp->removeEventFilter(this);
    pendingStop.clear();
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
    if (!operatorAnswering())
        counted += now - lastCheck;
    lastCheck = now;
    const Bounds b = bounds();
    // Memory first: a run past both is one not to run again.
    // Resident growth misses memory freed before and taken again, the
    // allocator's count misses the engine's own heap: either is enough.
    const auto grown = [](qint64 now, qint64 atStart) { return now >= 0 && atStart >= 0 ? now - atStart : 0; };
    const qint64 growth = qMax(grown(ProcessMemory::residentBytes(), residentAtStart),
                               grown(ProcessMemory::allocatedBytes(), allocatedAtStart));
    if (growth > b.memoryBytes || kept().bytes + growth > b.memoryBytes * KeptFactor) {
        memoryStop = true;
        stop(growth > b.memoryBytes ? QStringLiteral("it took more than %1 MiB").arg(b.memoryBytes >> 20)
                                    : keptTooMuch(b.memoryBytes));
    } else if (counted > b.timeMs) {
        stop(QStringLiteral("it ran past %1 ms").arg(b.timeMs));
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
    if (runs > 0 && clock.elapsed() - lastCheck >= CheckIntervalMs)
        check();
}

bool ScriptGuard::operatorAnswering() const
{
    // A dialog the script opened runs an event loop of its own until the
    // operator answers; the engine's own turns of the loop are no loop.
    return QThread::currentThread()->loopLevel() > loopLevelAtStart;
}

bool ScriptGuard::takenByDialogOfTheRun(QObject *watched) const
{
    if (!operatorAnswering())
        return false;
    QWidget *dialog = QApplication::activePopupWidget();
    if (!dialog)
        dialog = QApplication::activeModalWidget();
    if (!dialog)
        return false;
    if (auto *window = qobject_cast<QWindow *>(watched))
        return window == dialog->windowHandle();
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget == dialog || dialog->isAncestorOf(widget);
    return false;
}

bool ScriptGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Close:
        // Input would run the window's functions in the middle of the
        // script, or close the window under it.
        return !takenByDialogOfTheRun(watched);
    default:
        return false;
    }
}
