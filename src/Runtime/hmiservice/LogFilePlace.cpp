#include "LogFilePlace.h"

#include "ConfinedPath.h"
#include "JournalGatherVfs.h"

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
