#include "AccountStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

namespace {
const quint64 FirstAccountId = 100001;
}

AccountStore::AccountStore()
    : m_connectionName(QStringLiteral("standin-accounts-%1").arg(quintptr(this)))
{
}

AccountStore::~AccountStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool AccountStore::open(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create data folder %1").arg(dir);
        return false;
    }
    // Password digests live here: the file is its owner's alone, made so
    // before anything is written to it (the journals take its mode).
    const QString path = QDir(dir).filePath(QStringLiteral("standin.sqlite"));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("cannot create %1 for its owner only").arg(path);
        return false;
    }
    file.close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // A killed stand-in keeps what it committed (it is in the system's
    // cache); only a crash of the machine could lose it. Without a sync per
    // write, a test's set-up of hundreds of rows takes milliseconds.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
    const char *schema[] = {
        "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
        " email TEXT NOT NULL UNIQUE COLLATE NOCASE, digest BLOB NOT NULL, nick TEXT NOT NULL DEFAULT '',"
        " signature TEXT NOT NULL DEFAULT '', head INTEGER NOT NULL DEFAULT 0,"
        " failures INTEGER NOT NULL DEFAULT 0, locked_until INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS devices (account_id INTEGER NOT NULL, device_id INTEGER NOT NULL,"
        " PRIMARY KEY (account_id, device_id))",
        "CREATE TABLE IF NOT EXISTS codes (account_id INTEGER NOT NULL, purpose TEXT NOT NULL, code TEXT NOT NULL,"
        " created INTEGER NOT NULL, verified INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (account_id, purpose))",
        "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL,"
        " text TEXT NOT NULL, created INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS sessions (id BLOB PRIMARY KEY, account_id INTEGER NOT NULL, key BLOB NOT NULL)",
    };
    for (const char *sql : schema) {
        if (!exec(QString::fromLatin1(sql))) {
            *error = QStringLiteral("cannot create tables");
            return false;
        }
    }
    return true;
}

bool AccountStore::exec(const QString &sql, const QVariantList &args) const
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : args)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << "account store:" << q.lastError().text();
        return false;
    }
    return true;
}

bool AccountStore::readAccount(const QString &where, const QVariant &value, Account *out) const
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(QStringLiteral("SELECT id, name, email, digest, nick, signature, head, failures, locked_until"
                             " FROM accounts WHERE ") + where);
    q.addBindValue(value);
    if (!q.exec() || !q.next())
        return false;
    if (out) {
        out->id = q.value(0).toULongLong();
        out->name = q.value(1).toString();
        out->email = q.value(2).toString();
        out->digest = q.value(3).toByteArray();
        out->nickName = q.value(4).toString();
        out->signature = q.value(5).toString();
        out->headImage = quint8(q.value(6).toUInt());
        out->failures = q.value(7).toInt();
        out->lockedUntil = q.value(8).toLongLong();
    }
    return true;
}

bool AccountStore::findByName(const QString &name, Account *out) const
{
    return readAccount(QStringLiteral("name = ?"), name, out);
}

bool AccountStore::findById(quint64 id, Account *out) const
{
    return readAccount(QStringLiteral("id = ?"), QVariant::fromValue<qint64>(qint64(id)), out);
}

bool AccountStore::emailInUse(const QString &email, quint64 exceptId) const
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(QStringLiteral("SELECT id FROM accounts WHERE email = ? AND id <> ?"));
    q.addBindValue(email);
    q.addBindValue(qint64(exceptId));
    return q.exec() && q.next();
}

AccountStore::CreateResult AccountStore::create(const QString &name, const QString &email,
                                                const QByteArray &digest, quint64 *id)
{
    if (findByName(name, nullptr))
        return NameTaken;
    if (emailInUse(email))
        return EmailTaken;
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(QStringLiteral("SELECT MAX(id) FROM accounts"));
    quint64 next = FirstAccountId;
    if (q.exec() && q.next() && !q.value(0).isNull())
        next = qMax<quint64>(FirstAccountId, q.value(0).toULongLong() + 1);
    if (!exec(QStringLiteral("INSERT INTO accounts (id, name, email, digest) VALUES (?, ?, ?, ?)"),
              {qint64(next), name, email, digest}))
        return Failed;
    if (id)
        *id = next;
    return Created;
}

bool AccountStore::setDigest(quint64 id, const QByteArray &digest)
{
    return exec(QStringLiteral("UPDATE accounts SET digest = ? WHERE id = ?"), {digest, qint64(id)});
}

bool AccountStore::setEmail(quint64 id, const QString &email)
{
    return exec(QStringLiteral("UPDATE accounts SET email = ? WHERE id = ?"), {email, qint64(id)});
}

bool AccountStore::setNickName(quint64 id, const QString &nick)
{
    return exec(QStringLiteral("UPDATE accounts SET nick = ? WHERE id = ?"), {nick, qint64(id)});
}

bool AccountStore::setSignature(quint64 id, const QString &signature)
{
    return exec(QStringLiteral("UPDATE accounts SET signature = ? WHERE id = ?"), {signature, qint64(id)});
}

bool AccountStore::setHeadImage(quint64 id, quint8 head)
{
    return exec(QStringLiteral("UPDATE accounts SET head = ? WHERE id = ?"), {int(head), qint64(id)});
}

bool AccountStore::setFailures(quint64 id, int failures, qint64 lockedUntil)
{
    return exec(QStringLiteral("UPDATE accounts SET failures = ?, locked_until = ? WHERE id = ?"),
                {failures, lockedUntil, qint64(id)});
}

bool AccountStore::setCode(quint64 id, const QString &purpose, const QString &code)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO codes (account_id, purpose, code, created, verified)"
                               " VALUES (?, ?, ?, ?, 0)"),
                {qint64(id), purpose, code, QDateTime::currentSecsSinceEpoch()});
}

bool AccountStore::code(quint64 id, const QString &purpose, Code *out) const
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(QStringLiteral("SELECT code, created, verified FROM codes WHERE account_id = ? AND purpose = ?"));
    q.addBindValue(qint64(id));
    q.addBindValue(purpose);
    if (!q.exec() || !q.next())
        return false;
    out->code = q.value(0).toString();
    out->created = q.value(1).toLongLong();
    out->verified = q.value(2).toInt() != 0;
    return true;
}

bool AccountStore::markCodeVerified(quint64 id, const QString &purpose)
{
    return exec(QStringLiteral("UPDATE codes SET verified = 1 WHERE account_id = ? AND purpose = ?"),
                {qint64(id), purpose});
}

bool AccountStore::removeCode(quint64 id, const QString &purpose)
{
    return exec(QStringLiteral("DELETE FROM codes WHERE account_id = ? AND purpose = ?"), {qint64(id), purpose});
}

QString AccountStore::lastCode(quint64 id) const
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(QStringLiteral("SELECT code FROM codes WHERE account_id = ? ORDER BY created DESC, rowid DESC LIMIT 1"));
    q.addBindValue(qint64(id));
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

bool AccountStore::ageCodes(quint64 id, qint64 seconds)
{
    return exec(QStringLiteral("UPDATE codes SET created = created - ? WHERE account_id = ?"), {seconds, qint64(id)});
}

bool AccountStore::addFeedback(quint64 id, const QString &text)
{
    return exec(QStringLiteral("INSERT INTO feedback (account_id, text, created) VALUES (?, ?, ?)"),
                {qint64(id), text, QDateTime::currentSecsSinceEpoch()});
}

QList<quint64> AccountStore::deviceIds(quint64 id) const
{
    QList<quint64> ids;
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(QStringLiteral("SELECT device_id FROM devices WHERE account_id = ? ORDER BY device_id"));
    q.addBindValue(qint64(id));
    if (q.exec()) {
        while (q.next())
            ids.append(q.value(0).toULongLong());
    }
    return ids;
}

bool AccountStore::saveSession(const Session &session)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO sessions (id, account_id, key) VALUES (?, ?, ?)"),
                {session.id, QVariant::fromValue<qint64>(qint64(session.accountId)), session.key});
}

QList<AccountStore::Session> AccountStore::sessions() const
{
    QList<Session> out;
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    if (!q.exec(QStringLiteral("SELECT id, account_id, key FROM sessions")))
        return out;
    while (q.next()) {
        Session s;
        s.id = q.value(0).toByteArray();
        s.accountId = q.value(1).toULongLong();
        s.key = q.value(2).toByteArray();
        out.append(s);
    }
    return out;
}
