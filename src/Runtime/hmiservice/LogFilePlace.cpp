#include "LogFilePlace.h"

#include "ConfinedPath.h"
#include "HotJournalRecovery.h"
#include "JournalGatherVfs.h"
#include "StatementDeadline.h"

#include <QFile>
#include <QFileInfo>

namespace {
const char *const FileSuffixes[] = {"", "-journal", "-wal", "-shm"};

QString relativeOf(const QString &path)
{
    return QStringLiteral("Logs/") + QFileInfo(path).fileName();
}
} // namespace

QString LogFilePlace::path(const QString &sceneFolder)
{
    return sceneFolder + QStringLiteral("/Logs/historicaldata.db");
}

QString LogFilePlace::sceneFolderOf(const QString &path)
{
    // By name, not by where a link leads.
    return QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
}

bool LogFilePlace::usable(const QString &path, QString *why)
{
    const QString folder = sceneFolderOf(path);
    for (const char *suffix : FileSuffixes) {
        if (!ConfinedPath::writable(folder, relativeOf(path) + QLatin1String(suffix), why))
            return false;
    }
    return true;
}

bool LogFilePlace::prepare(const QString &path, QString *why)
{
    return ConfinedPath::makeFolders(sceneFolderOf(path), QStringLiteral("Logs"), why) && usable(path, why);
}

QString LogFilePlace::connectionName(const QString &path)
{
    // The layer compares the names SQLite makes, in which no link is left.
    const QString folder = QFileInfo(sceneFolderOf(path)).canonicalFilePath();
    if (folder.isEmpty())
        return JournalGatherVfs::uri(path);
    return JournalGatherVfs::uri(folder + QLatin1Char('/') + relativeOf(path), folder);
}

QSqlDatabase LogFilePlace::openReader(const QString &connection, const QString &path)
{
    QSqlDatabase db;
    if (QSqlDatabase::contains(connection)) {
        // Not opened on access: a refused file stays closed on every call.
        db = QSqlDatabase::database(connection, false);
    } else {
        // Read-only, the file would not open with a hot journal beside it.
        HotJournalRecovery::recover(path);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Through the confined file layer as the writer's: SQLite reads the
        // file that was checked, never one a link leads to.
        const QString name = connectionName(path);
        db.setDatabaseName(name);
        db.setConnectOptions(name == path ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                          : QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    }
    // Its readers run on the window's thread, and any table of the scene's
    // file may be a view that never ends.
    if (!db.isOpen() && QFile::exists(path) && usable(path) && db.open())
        StatementDeadline::install(db);
    return db;
}
