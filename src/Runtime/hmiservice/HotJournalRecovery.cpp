#include "HotJournalRecovery.h"

#include "LogFilePlace.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

bool HotJournalRecovery::recover(const QString &databasePath)
{
    const QFileInfo journal(databasePath + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0 || !QFileInfo::exists(databasePath))
        return true;
    // The roll-back writes the file: never one the writer would refuse.
    if (!LogFilePlace::usable(databasePath))
        return false;
    sqlite3 *db = nullptr;
    // Through the confined file layer: what is rolled back is the file
    // that was checked, not one a link put there meanwhile leads to.
    const QByteArray name = LogFilePlace::connectionName(databasePath).toUtf8();
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // The first read takes the shared lock, and SQLite rolls a hot journal
    // back on the way; a journal its live writer holds is not hot and stays.
    sqlite3_busy_timeout(db, 5000);
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}
