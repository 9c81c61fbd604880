#pragma once

#include <QString>

class QScriptEngine;

// The engine's parser and pattern compiler recurse on the thread's stack,
// one level per bracket or group: a program or a pattern nested deeper
// than any real script is refused before the engine sees it. Patterns and
// code a script makes at run time (RegExp, match, search, Function, eval)
// are looked at through guards put in place of the engine's own.
class ScriptNesting
{
public:
    // Brackets in a program text, groups in a pattern: no script comes near.
    static constexpr int MaxNesting = 256;

    // Puts the guards in place on `engine`'s global object, before any
    // script could put another function in their place.
    explicit ScriptNesting(QScriptEngine *engine);

    // The deepest nesting of brackets in a program's or a pattern's text.
    static int depthOf(const QString &text);
    // Why a text is refused ("nested N deep, past M"); empty when it is not.
    static QString refusal(const QString &text);

    // What a guard refused since the last take, empty when none: a script
    // may catch the error, the run is still named.
    QString takeRefused();

private:
    static ScriptNesting *of(QScriptEngine *engine);
    static QString tooDeep(int depth);
    void install();

    friend struct ScriptNestingGuards;
    QScriptEngine *engine;
    QString refused;
};
