#pragma once

#include <QSqlDatabase>
#include <QString>

// The history views' shared reader connection "ReadLogFile" to the
// project's history database. Every reader holds it while it lives and
// reads through database(); the connection closes with the last release,
// and a removal by anyone else while it is held is undone on the next read.
// GUI thread only.
class ReadLogConnection
{
public:
    static const QString &name();
    // Takes a hold and opens the file at `path` when it is not open yet;
    // false when it cannot be opened (the hold is kept either way).
    static bool acquire(const QString &path);
    static void release();
    static int holders();
    // The open connection while held; an invalid one otherwise.
    static QSqlDatabase database();
    // Closes and removes it unless a reader holds it (logging stops).
    static void removeUnheld();
};
