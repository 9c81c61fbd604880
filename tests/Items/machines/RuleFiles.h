/*
 * Holds the rule texts as C strings and writes them as compile.reg, morphology.reg and syntax.reg.
 * The home folder is looked up at each write, so HOME must already point at the test's folder when
 * writeAll() is called.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// The rule files of the G-code checker, written into the test's HOME.
namespace RuleFiles {

inline const char *compileRules()
{
    return "// address words: letter in capture 2, number in capture 3\n"
           "G=(([G])(\\d+))\n"
           "X=(([X])(-?\\d+\\.?\\d*))\n"
           "Y=(([Y])(-?\\d+\\.?\\d*))\n"
           "Z=(([Z])(-?\\d+\\.?\\d*))\n"
           "I=(([I])(-?\\d+\\.?\\d*))\n"
           "J=(([J])(-?\\d+\\.?\\d*))\n"
           "K=(([K])(-?\\d+\\.?\\d*))\n"
           "P=(([P])(-?\\d+\\.?\\d*))\n"
           "U=(([U])(-?\\d+\\.?\\d*))\n"
           "F=(([F])(\\d+\\.?\\d*))\n"
           "T=(([T])(\\d+))\n"
           "M=(([M])(\\d+))\n";
}

inline const char *morphologyRules()
{
    return "G = [G]\\d+   // motion words\n"
           "A=[XYZIJKPUF]-?\\d+\\.?\\d*\n"
           "\n"
           "T=[TM]\\d+\n";
}

inline const char *syntaxRules()
{
    return "G=([G][0-3])\n"
           "M=([M]\\d+)\n";
}

inline bool write(const QString &name, const char *text)
{
    QFile f(QDir::homePath() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // write() gives -1 on an error, so both a failed and a short write return false here.
    return f.write(text) == qint64(qstrlen(text));
}

inline bool writeAll()
{
    // The first failure ends the chain; files written before it stay in place.
    return write(QStringLiteral("compile.reg"), compileRules()) && write(QStringLiteral("morphology.reg"), morphologyRules())
        && write(QStringLiteral("syntax.reg"), syntaxRules());
}

} // namespace RuleFiles
