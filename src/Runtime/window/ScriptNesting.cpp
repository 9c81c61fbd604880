/*
 * Measures the bracket depth of text before the engine parses or compiles it, and throws a script
 * error when it passes MaxNesting. The constructor leaves its own address on the engine and puts
 * guards over the global functions that take code or patterns as text. A guard measures its
 * arguments, then forwards to the original it carries as data; eval alone evaluates the text
 * itself. A refusal is also noted in the ScriptNesting found through the engine, where it stays
 * until takeRefused empties it.
 */
#include "ScriptNesting.h"

#include <QScriptContext>
#include <QScriptEngine>
#include <QVarLengthArray>
#include <QVariant>

namespace {

// The guards are plain functions without an object of their own, so they find their ScriptNesting
// through this property of the engine.
const char *const OwnerProperty = "orvoScriptNesting";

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

// The constructor's own properties (the last match and its groups) as
// they were, read and written through the guarded constructor.
QScriptValue forwardedProperty(QScriptContext *context, QScriptEngine *)
{
    const QScriptValue data = context->callee().data();
    QScriptValue target = data.property(QStringLiteral("target"));
    const QString name = data.property(QStringLiteral("name")).toString();
    // One function is both getter and setter: the engine passes the new value as the only argument
    // on a write and nothing on a read.
    if (context->argumentCount() == 1)
        target.setProperty(name, context->argument(0));
    return target.property(name);
}

// The original travels as the wrapper's data, where the body finds it through callee().data(). Its
// `length` is copied so that scripts read the same parameter count.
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
    // Sharing the prototype object keeps `instanceof` true for objects the original makes. Its
    // `constructor` is redirected only when it pointed at the original; otherwise a script could
    // reach the unguarded function through `/a/.constructor`.
    if (prototype.isObject()) {
        wrapper.setProperty(QStringLiteral("prototype"), prototype,
                            QScriptValue::Undeletable | QScriptValue::SkipInEnumeration);
        if (prototype.property(QStringLiteral("constructor")).strictlyEquals(original))
            prototype.setProperty(QStringLiteral("constructor"), wrapper, QScriptValue::SkipInEnumeration);
    }
    holder.setProperty(name, wrapper, holder.propertyFlags(name));
}

} // namespace

// A named struct rather than free functions, because ScriptNesting declares it a friend: the
// guards use its private of(), tooDeep() and `refused`.
struct ScriptNestingGuards
{
    static QScriptValue refuse(QScriptContext *context, const QString &what, int depth)
    {
        // A pattern 300 deep gives "it asked for a pattern nested 300 deep, past 256". A later
        // refusal overwrites one not yet taken.
        const QString why = QStringLiteral("it asked for %1 ").arg(what) + ScriptNesting::tooDeep(depth);
        if (ScriptNesting *owner = ScriptNesting::of(context->engine()))
            owner->refused = why;
        return context->throwError(QScriptContext::SyntaxError, QStringLiteral("Stopped: ") + why);
    }

    // A pattern given as text is compiled on the thread's stack, one level
    // per group: its text is looked at first. Calls and constructions alike.
    static QScriptValue pattern(QScriptContext *context, QScriptEngine *)
    {
        QScriptValue original = context->callee().data();
        QScriptValueList args = argumentsOf(context);
        // A RegExp object has been compiled already and an undefined argument carries no text, so
        // both go on unmeasured.
        if (!args.isEmpty() && !args.first().isRegExp() && !args.first().isUndefined()) {
            const QString text = args.first().toString();
            const int depth = ScriptNesting::depthOf(text);
            if (depth > ScriptNesting::MaxNesting)
                return refuse(context, QStringLiteral("a pattern"), depth);
            // Converting an object to text can run a script's own toString, which may answer
            // differently the next time. Passing on the measured text makes sure that it is what
            // gets compiled.
            args.first() = QScriptValue(text);
        }
        if (context->isCalledAsConstructor())
            return original.construct(args);
        // For match, search and compile `this` is the string or pattern worked on, so it has to be
        // handed over with the arguments.
        return original.call(thisOf(context), args);
    }

    // The same for code given as text at run time.
    static QScriptValue code(QScriptContext *context, QScriptEngine *)
    {
        QScriptValue original = context->callee().data();
        const QScriptValueList args = argumentsOf(context);
        for (const QScriptValue &a : args) {
            const int depth = ScriptNesting::depthOf(a.toString());
            if (depth > ScriptNesting::MaxNesting)
                return refuse(context, QStringLiteral("code"), depth);
        }
        if (context->isCalledAsConstructor())
            return original.construct(args);
        return original.call(thisOf(context), args);
    }

    // eval with its text looked at first, run as a direct eval is: in the
    // caller's scope and with its `this`.
    static QScriptValue eval(QScriptContext *context, QScriptEngine *engine)
    {
        // As with the built-in eval, a value that is not a string comes back unchanged: eval(5) is
        // 5, and eval() is undefined.
        const QScriptValue code = context->argument(0);
        if (!code.isString())
            return code;
        const QString text = code.toString();
        const int depth = ScriptNesting::depthOf(text);
        if (depth > ScriptNesting::MaxNesting)
            return refuse(context, QStringLiteral("code"), depth);
        // evaluate() runs in the current context, which is this native call's. Borrowing the
        // caller's activation object and `this` lets the text see the caller's locals: with `var a
        // = 1` in a function, eval("a + 1") there gives 2.
        if (QScriptContext *caller = context->parentContext()) {
            context->setActivationObject(caller->activationObject());
            context->setThisObject(caller->thisObject());
        }
        const QScriptValue result = engine->evaluate(text);
        // The exception is taken off the engine and thrown again from this call, so that a
        // try/catch around the script's eval can catch it.
        if (engine->hasUncaughtException()) {
            const QScriptValue thrown = engine->uncaughtException();
            engine->clearExceptions();
            return context->throwValue(thrown);
        }
        return result;
    }
};

ScriptNesting::ScriptNesting(QScriptEngine *engine) : engine(engine)
{
    // The engine keeps a bare address, so this object must stay in place for as long as a guard
    // can run.
    engine->setProperty(OwnerProperty, QVariant::fromValue(static_cast<void *>(this)));
    install();
}

ScriptNesting *ScriptNesting::of(QScriptEngine *engine)
{
    // Gives null when the engine has no such property, which is why refuse() tests the result.
    return static_cast<ScriptNesting *>(engine->property(OwnerProperty).value<void *>());
}

QString ScriptNesting::tooDeep(int depth)
{
    return QStringLiteral("nested %1 deep, past %2").arg(depth).arg(MaxNesting);
}

QString ScriptNesting::refusal(const QString &text)
{
    const int depth = depthOf(text);
    // The limit itself is allowed: depth 256 passes and 257 is refused.
    return depth > MaxNesting ? QStringLiteral("it is ") + tooDeep(depth) : QString();
}

QString ScriptNesting::takeRefused()
{
    QString why;
    why.swap(refused);
    return why;
}

void ScriptNesting::install()
{
    QScriptValue global = engine->globalObject();
    // Fetched before the guard replaces it: the match state below is kept by the original
    // constructor, and the accessors need it as their target.
    const QScriptValue originalRegExp = global.property(QStringLiteral("RegExp"));
    guardFunction(engine, global, QStringLiteral("RegExp"), ScriptNestingGuards::pattern);
    const QScriptValue regExp = global.property(QStringLiteral("RegExp"));
    static const char *const matchState[] = {"input", "$_", "multiline", "$*", "lastMatch", "$&", "lastParen",
                                             "$+", "leftContext", "$`", "rightContext", "$'", "$1", "$2", "$3",
                                             "$4", "$5", "$6", "$7", "$8", "$9"};
    for (const char *name : matchState) {
        QScriptValue data = engine->newObject();
        data.setProperty(QStringLiteral("target"), originalRegExp);
        data.setProperty(QStringLiteral("name"), QString::fromLatin1(name));
        QScriptValue accessor = engine->newFunction(forwardedProperty);
        accessor.setData(data);
        // setProperty is not const, so it is called on a temporary copy; both handles refer to the
        // same script object.
        QScriptValue(regExp).setProperty(QString::fromLatin1(name), accessor,
                                         QScriptValue::PropertyGetter | QScriptValue::PropertySetter
                                             | QScriptValue::SkipInEnumeration);
    }
    // The guarded constructor shares this prototype, so guarding `compile` here covers patterns
    // made by either one and by literals.
    QScriptValue regExpPrototype = originalRegExp.property(QStringLiteral("prototype"));
    guardFunction(engine, regExpPrototype, QStringLiteral("compile"), ScriptNestingGuards::pattern);
    QScriptValue stringPrototype = global.property(QStringLiteral("String")).property(QStringLiteral("prototype"));
    guardFunction(engine, stringPrototype, QStringLiteral("match"), ScriptNestingGuards::pattern);
    guardFunction(engine, stringPrototype, QStringLiteral("search"), ScriptNestingGuards::pattern);
    guardFunction(engine, global, QStringLiteral("Function"), ScriptNestingGuards::code);
    // Set directly and not through guardFunction, since the guard never calls the original eval.
    global.setProperty(QStringLiteral("eval"), engine->newFunction(ScriptNestingGuards::eval, 1),
                       global.propertyFlags(QStringLiteral("eval")));
}

// The result is the largest number of brackets open at one time, not their total: "()()" gives 1
// and "(())" gives 2.
int ScriptNesting::depthOf(const QString &program)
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
            // Steps over the escaped character, so `\(a(b)` counts only the second parenthesis and
            // gives 1.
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
            // A closer that does not match the top is ignored. In "([)]" the ")" finds "[" on top
            // and changes nothing, then "]" closes it; the depth is 2.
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
