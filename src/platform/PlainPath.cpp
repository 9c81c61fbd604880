/*
 * Cuts a path at its separators and puts each piece through one name test, so a single bad piece
 * refuses the whole path. The options can drop empty and "." pieces before that test, but none of
 * them drops "..".
 */
#include "PlainPath.h"

bool PlainPath::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}

bool PlainPath::split(const QString &path, Options options, QStringList *names)
{
    if (names)
        names->clear();
    const bool backslash = options.testFlag(BackslashSeparates);
    auto separates = [backslash](QChar c) { return c == QLatin1Char('/') || (backslash && c == QLatin1Char('\\')); };
    if (path.isEmpty())
        return options.testFlag(MayBeEmpty);
    // A leading separator is a root (or a Windows share): nothing relative.
    if (separates(path.at(0)))
        return false;
    QStringList out;
    int start = 0;
    bool first = true;
    // Runs one step past the last character so that the end closes the last name. "a//b" yields
    // "a", "" and "b": refused under Strict, "a" and "b" under SkipsEmpty.
    for (int i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !separates(path.at(i)))
            continue;
        const QString name = path.mid(start, i - start);
        start = i + 1;
        if (first && options.testFlag(NoDrive) && name.contains(QLatin1Char(':')))
            return false;
        first = false;
        if (name.isEmpty() && options.testFlag(SkipsEmpty))
            continue;
        if (name == QLatin1String(".") && options.testFlag(SkipsDot))
            continue;
        // Without BackslashSeparates, "a\b" arrives here as one name and is refused.
        if (!isPlainName(name))
            return false;
        out.append(name);
    }
    if (out.isEmpty() && !options.testFlag(MayBeEmpty))
        return false;
    if (names)
        *names = out;
    return true;
}
