/*
 * Limits what SQLite does with a scene's database in two steps: the journal check looks at the
 * files by path before opening, and the guard is set on the connection once it is open.
 */
#include "SceneDatabaseGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// `inner` names the view or trigger an access comes from; null for the
// statement the runtime prepared itself.
int authorize(void *, int action, const char *, const char *, const char *, const char *inner)
{
    // SQLite asks this while it prepares a statement, so a denied one fails before it yields a
    // row.
    if (inner || action == SQLITE_RECURSIVE)
        return SQLITE_DENY;
    return SQLITE_OK;
}

} // namespace

bool SceneDatabaseGuard::install(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    // The handle comes as an untyped variant; its type name must be checked before the pointer is
    // read from it.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    if (!handle)
        return false;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return sqlite3_set_authorizer(handle, authorize, nullptr) == SQLITE_OK;
}

bool SceneDatabaseGuard::journalsUsable(const QString &path, QString *why)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QByteArray name = QFile::encodeName(path + QLatin1String(suffix));
        // stat follows links, so a link to a FIFO is caught as well.
        struct stat st;
        // Missing, or a link to nothing: SQLite makes its own.
        if (::stat(name.constData(), &st) != 0)
            continue;
        if (!S_ISREG(st.st_mode)) {
            if (why)
                *why = QStringLiteral("%1%2 is no regular file").arg(QFileInfo(path).fileName(), QLatin1String(suffix));
            return false;
        }
    }
    return true;
}
