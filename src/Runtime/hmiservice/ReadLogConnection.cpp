#include "ReadLogConnection.h"

#include "LogFilePlace.h"
#include "StatementDeadline.h"

#include <QSqlError>
#include <QtDebug>

namespace {
struct Holder
{
    int count = 0;
    QString path;
    // Keeps the driver alive while held, even when the name is removed.
    QSqlDatabase db;
};

Holder &holder()
{
    static Holder h;
    return h;
}

void closeAndRemove()
{
    holder().db = QSqlDatabase();
    if (!QSqlDatabase::contains(ReadLogConnection::name()))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(ReadLogConnection::name(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ReadLogConnection::name());
}

QSqlDatabase openConnection()
{
    Holder &h = holder();
    QSqlDatabase db;
    if (QSqlDatabase::contains(ReadLogConnection::name())) {
        db = QSqlDatabase::database(ReadLogConnection::name(), false);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ReadLogConnection::name());
        // Through the confined file layer, as the writer opens it.
        const QString name = LogFilePlace::connectionName(h.path);
        db.setDatabaseName(name);
        if (name != h.path)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    }
    // A log file the writer refused is not opened here either: a reader's
    // connection could still create it, or roll a journal back into it.
    QString refused;
    if (!db.isOpen() && !LogFilePlace::usable(h.path, &refused))
        qWarning().noquote() << "history database:" << h.path << refused;
    else if (!db.isOpen() && !db.open())
        qWarning().noquote() << "history database:" << h.path << db.lastError().text();
    else
        // The scene brought the file: any table read may be a view that
        // never ends, and the views read it on the window's thread.
        StatementDeadline::install(db);
    h.db = db;
    return db;
}
} // namespace

const QString &ReadLogConnection::name()
{
    static const QString n = QStringLiteral("ReadLogFile");
    return n;
}

bool ReadLogConnection::acquire(const QString &path)
{
    Holder &h = holder();
    if (++h.count == 1) {
        if (QSqlDatabase::contains(name())
            && QSqlDatabase::database(name(), false).databaseName() != LogFilePlace::connectionName(path))
            closeAndRemove();
        h.path = path;
    }
    return openConnection().isOpen();
}

void ReadLogConnection::release()
{
    Holder &h = holder();
    if (h.count == 0)
        return;
    if (--h.count == 0)
        closeAndRemove();
}

int ReadLogConnection::holders()
{
    return holder().count;
}

QSqlDatabase ReadLogConnection::database()
{
    if (holder().count == 0)
        return QSqlDatabase();
    return openConnection();
}

void ReadLogConnection::removeUnheld()
{
    if (holder().count == 0)
        closeAndRemove();
}
