#pragma once

#include <QSqlDatabase>
#include <QString>

// A scene's runtime.db comes from whoever sent the scene, and SQLite runs
// what the file's schema holds: a view stands in for a table whenever the
// runtime reads it, a trigger runs with every change, and a recursive one
// never ends. The runtime's own statements name only tables and never
// recurse. On a guarded connection nothing is done that a view or trigger
// of the file asks for (such a statement fails), no statement recurses,
// and the schema's expressions call no function with side effects: a read
// gives the rows the file's tables hold, and ends.
class SceneDatabaseGuard
{
public:
    // False when the connection is not an open one of the SQLite this
    // program links, whose guard cannot be set.
    static bool install(const QSqlDatabase &db);
    // SQLite looks into a journal beside the file ("-journal", "-wal",
    // "-shm") whenever it reads it, to roll back what a crash left: one that
    // is no regular file (a FIFO blocks that look for ever) keeps the file
    // from being opened at all. False, with the reason, for such a file.
    static bool journalsUsable(const QString &path, QString *why = nullptr);
};
