#pragma once

#include <QString>
#include <QStringList>

// What lies in a folder outside the scene: every entry below it, not
// following links, with its kind, size, time of change and, for a file, a
// hash of its bytes. Two listings that differ tell that something outside
// was made, changed or taken away.
class OutsideListing
{
public:
    static QStringList of(const QString &folder);
    // The lines of `before` and `after` that are not in the other, marked
    // "-" and "+".
    static QStringList changes(const QStringList &before, const QStringList &after);
};
