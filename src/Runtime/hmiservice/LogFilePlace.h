#pragma once

#include <QSqlDatabase>
#include <QString>

// The scene's log file, "Logs/historicaldata.db" in its folder, and the
// journals SQLite lays beside it ("-journal", "-wal", "-shm"). The folder
// comes with the scene, so they are opened only as ConfinedPath allows:
// "Logs" a real folder of the scene, each file missing or a regular file
// with one link. The scene folder itself is the one the runtime was given.
class LogFilePlace
{
public:
    static QString path(const QString &sceneFolder);
    // The scene folder of a log file's path.
    static QString sceneFolderOf(const QString &path);
    // Whether the log file and its journals may be opened; why not.
    static bool usable(const QString &path, QString *why = nullptr);
    // The same, making "Logs" when it is missing.
    static bool prepare(const QString &path, QString *why = nullptr);
    // The name a writer opens the file with: through the layer that holds
    // every file of the connection to the scene folder, where there is one.
    static QString connectionName(const QString &path);
    // A read-only connection of that name to the log file, opened when the
    // file is there and may be opened (a journal left by a crash rolled back
    // first), closed otherwise; an existing one is reused, never opened on
    // access.
    static QSqlDatabase openReader(const QString &connection, const QString &path);
};
