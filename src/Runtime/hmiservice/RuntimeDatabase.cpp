#include "RuntimeDatabase.h"

#include "ConfinedPath.h"
#include "JournalGatherVfs.h"
#include "SceneDatabaseGuard.h"
#include "StatementDeadline.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>

bool RuntimeDatabase::open(const QString &path, QString *readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    // The file and its journals are opened by the confined file layer from
    // the scene's folder, through real folders and never a link, and SQLite
    // is handed the descriptor that was checked. The layer compares the
    // names SQLite makes, in which no link is left.
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString named = folder.isEmpty() ? path : folder + QLatin1Char('/') + file.fileName();
    const QString uri = folder.isEmpty() ? QString() : JournalGatherVfs::uri(named, folder);
    const bool confined = !uri.isEmpty() && uri != named;
    db.setDatabaseName(confined ? uri : path);
    QStringList options;
    if (confined)
        options << QStringLiteral("QSQLITE_OPEN_URI");
    // Recipes and users are written into the scene's own file: a file (or
    // a journal beside it) that is a link or has a second link elsewhere is
    // only read.
    QString why;
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        if (!ConfinedPath::writable(file.absolutePath(), file.fileName() + QLatin1String(suffix), &why)) {
            options << QStringLiteral("QSQLITE_OPEN_READONLY");
            if (readOnly)
                *readOnly = why;
            break;
        }
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    // A journal that is no file would block the open, also the one a later
    // query makes of the connection: it is left to an empty database in
    // memory. The scene's views and triggers are not run.
    QString unusable;
    if (!SceneDatabaseGuard::journalsUsable(path, &unusable)) {
        qDebug().noquote() << path << "not opened:" << unusable;
        db.setDatabaseName(QStringLiteral(":memory:"));
        return false;
    }
    if (!db.open())
        return false;
    SceneDatabaseGuard::install(db);
    // Read and written from the window's thread: no step on the scene's
    // file holds it longer than the bound. With the guard no view or
    // recursion runs, so the rows a statement gives are the file's own and
    // their number bounded by it; a long table (a recipe's records read for
    // an export) is read whole.
    StatementDeadline::install(db, StatementDeadline::BoundMs, StatementDeadline::EachRow);
    return true;
}

void RuntimeDatabase::close()
{
    QString name;
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        if (!db.isValid())
            return;
        db.rollback();
        db.close();
        name = db.connectionName();
    }
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
}
