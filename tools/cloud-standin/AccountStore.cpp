/*
 * Keeps accounts, verification codes, feedback, sessions and a push counter in one SQLite file.
 * open() must succeed before the other methods are called, since it creates the file and the
 * tables they use. Changes go through exec(), which logs a failure and returns false, and queries
 * through rows(). The store records when a code was made and whether it was verified, but judging
 * its age, like deciding when an account is locked, is left to the caller.
 */
#include "AccountStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVariant>
#include <QtDebug>

namespace {
// The first id handed out. It leaves 0 unused, which callers take to mean no account.
const quint64 FirstAccountId = 100001;
}

AccountStore::AccountStore() = default;

AccountStore::~AccountStore() = default;

bool AccountStore::open(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create data folder %1").arg(dir);
        return false;
    }
    // Password digests live here: the file is its owner's alone, made so
    // before anything is written to it (the journals take its mode).
    const QString path = QDir(dir).filePath(QStringLiteral("standin.sqlite"));
    // ReadWrite creates the file if it is absent and does not truncate one that exists, so data
    // from an earlier run is kept. SQLite accepts an empty file as a new database.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("cannot create %1 for its owner only").arg(path);
        return false;
    }
    file.close();
    if (!m_db.open(path, error))
        return false;
    // A killed stand-in keeps what it committed (it is in the system's
    // cache); only a crash of the machine could lose it. Without a sync per
    // write, a test's set-up of hundreds of rows takes milliseconds. The
    // write-ahead log appends each commit to one file, where a rollback
    // journal was created, written and deleted again for every statement.
    // First, or the switch to the log is itself synced.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // IF NOT EXISTS lets each start run the whole list. It also means that a table already in the
    // file is left as it is, so a column added here does not reach existing files without an ALTER
    // TABLE.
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
        "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    };
    // One transaction for the whole schema, not one per table.
    m_db.transaction();
    for (const char *sql : schema) {
        if (!exec(QString::fromLatin1(sql))) {
            // Undoes the tables created so far, so a failed start does not leave half a schema
            // behind.
            m_db.rollback();
            *error = QStringLiteral("cannot create tables");
            return false;
        }
    }
    if (!m_db.commit()) {
        *error = m_db.lastError();
        return false;
    }
    return true;
}

// True means that the statement ran, not that it changed a row: an UPDATE or DELETE whose WHERE
// matches nothing is no error in SQLite. The setters below pass this result on, so they do not
// reveal an unknown account id.
bool AccountStore::exec(const QString &sql, const QVariantList &args) const
{
    if (!m_db.exec(sql, args)) {
        qWarning() << "account store:" << m_db.lastError();
        return false;
    }
    return true;
}

QList<QVariantList> AccountStore::rows(const QString &sql, const QVariantList &args) const
{
    return m_db.rows(sql, args);
}

// The where text is joined into the SQL as it stands, so it must be a fixed condition written in
// this class with one placeholder; outside input belongs in value, which is bound. A null out
// turns the call into a test for existence.
bool AccountStore::readAccount(const QString &where, const QVariant &value, Account *out) const
{
    const QList<QVariantList> r =
        rows(QStringLiteral("SELECT id, name, email, digest, nick, signature, head, failures, locked_until"
                            " FROM accounts WHERE ") + where, {value});
    if (r.isEmpty())
        return false;
    if (out) {
        const QVariantList &row = r.first();
        // The indexes follow the column order of the SELECT above, so a new column is best added
        // at the end of both.
        out->id = row.value(0).toULongLong();
        out->name = row.value(1).toString();
        out->email = row.value(2).toString();
        out->digest = row.value(3).toByteArray();
        out->nickName = row.value(4).toString();
        out->signature = row.value(5).toString();
        out->headImage = quint8(row.value(6).toUInt());
        out->failures = row.value(7).toInt();
        out->lockedUntil = row.value(8).toLongLong();
    }
    return true;
}

// The name column has SQLite's default collation, so case matters: "Ann" and "ann" are two
// accounts.
bool AccountStore::findByName(const QString &name, Account *out) const
{
    return readAccount(QStringLiteral("name = ?"), name, out);
}

bool AccountStore::findById(quint64 id, Account *out) const
{
    // SQLite integers are signed 64-bit, which is why ids are bound as qint64 here and in the
    // other statements.
    return readAccount(QStringLiteral("id = ?"), QVariant::fromValue<qint64>(qint64(id)), out);
}

// The column's NOCASE collation makes the comparison ignore the case of ASCII letters. With the
// default exceptId of 0 no account is left out, as no id is 0.
bool AccountStore::emailInUse(const QString &email, quint64 exceptId) const
{
    return !rows(QStringLiteral("SELECT id FROM accounts WHERE email = ? AND id <> ?"), {email, qint64(exceptId)})
                .isEmpty();
}

// Looks for clashes first so that the caller learns which field is taken. The UNIQUE constraints
// would refuse the row as well, but only as a general failure.
AccountStore::CreateResult AccountStore::create(const QString &name, const QString &email,
                                                const QByteArray &digest, quint64 *id)
{
    if (findByName(name, nullptr))
        return NameTaken;
    if (emailInUse(email))
        return EmailTaken;
    const QList<QVariantList> r = rows(QStringLiteral("SELECT MAX(id) FROM accounts"));
    // MAX(id) over an empty table yields one row holding NULL, not zero rows, hence the isNull()
    // test. An empty table gives 100001, and a highest id of 100007 gives 100008.
    quint64 next = FirstAccountId;
    if (!r.isEmpty() && !r.first().value(0).isNull())
        next = qMax<quint64>(FirstAccountId, r.first().value(0).toULongLong() + 1);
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

// Both values are written together, so a caller that changes one must pass the other as well;
// passing 0 and 0 clears the count and the lock.
bool AccountStore::setFailures(quint64 id, int failures, qint64 lockedUntil)
{
    return exec(QStringLiteral("UPDATE accounts SET failures = ?, locked_until = ? WHERE id = ?"),
                {failures, lockedUntil, qint64(id)});
}

// The primary key is account and purpose, so a new code replaces the pending one of the same
// purpose. The replacement starts unverified with a fresh creation time, and a verification of the
// old code does not carry over.
bool AccountStore::setCode(quint64 id, const QString &purpose, const QString &code)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO codes (account_id, purpose, code, created, verified)"
                               " VALUES (?, ?, ?, ?, 0)"),
                {qint64(id), purpose, code, QDateTime::currentSecsSinceEpoch()});
}

// Unlike readAccount(), this needs a valid out. It returns expired codes too, with their creation
// time, so the caller must check the age.
bool AccountStore::code(quint64 id, const QString &purpose, Code *out) const
{
    const QList<QVariantList> r = rows(
        QStringLiteral("SELECT code, created, verified FROM codes WHERE account_id = ? AND purpose = ?"),
        {qint64(id), purpose});
    if (r.isEmpty())
        return false;
    out->code = r.first().value(0).toString();
    out->created = r.first().value(1).toLongLong();
    out->verified = r.first().value(2).toInt() != 0;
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
    // Times are whole seconds, so two codes made within the same second tie. The rowid then
    // decides in favour of the row inserted last.
    const QList<QVariantList> r = rows(
        QStringLiteral("SELECT code FROM codes WHERE account_id = ? ORDER BY created DESC, rowid DESC LIMIT 1"),
        {qint64(id)});
    return r.isEmpty() ? QString() : r.first().value(0).toString();
}

// Makes codes expire without waiting: moved back by 1801 seconds, a fresh code is past the 1800
// seconds that AccountCommands allows. Codes of both purposes are affected.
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
    // Ordered by id, so the list comes out the same from one call to the next.
    for (const QVariantList &r :
         rows(QStringLiteral("SELECT device_id FROM devices WHERE account_id = ? ORDER BY device_id"), {qint64(id)}))
        ids.append(r.value(0).toULongLong());
    return ids;
}

// Saving under an id that is already there replaces its account and key, so a session has one row
// at most.
bool AccountStore::saveSession(const Session &session)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO sessions (id, account_id, key) VALUES (?, ?, ?)"),
                {session.id, QVariant::fromValue<qint64>(qint64(session.accountId)), session.key});
}

bool AccountStore::forgetSession(const QByteArray &id)
{
    return exec(QStringLiteral("DELETE FROM sessions WHERE id = ?"), {id});
}

QList<AccountStore::Session> AccountStore::sessions() const
{
    QList<Session> out;
    for (const QVariantList &r : rows(QStringLiteral("SELECT id, account_id, key FROM sessions"))) {
        Session s;
        s.id = r.value(0).toByteArray();
        s.accountId = r.value(1).toULongLong();
        s.key = r.value(2).toByteArray();
        out.append(s);
    }
    return out;
}

quint64 AccountStore::nextPushId() const
{
    const QList<QVariantList> r = rows(QStringLiteral("SELECT value FROM counters WHERE name = 'push'"));
    // A missing counter and a stored 0 both give 1, so 0 is never returned as a push id. Reading
    // does not advance the counter; the caller has to store the next value through
    // setNextPushId().
    const quint64 id = r.isEmpty() ? 0 : r.first().value(0).toULongLong();
    return id ? id : 1;
}

bool AccountStore::setNextPushId(quint64 id)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO counters (name, value) VALUES ('push', ?)"),
                {QVariant::fromValue<qint64>(qint64(id))});
}
