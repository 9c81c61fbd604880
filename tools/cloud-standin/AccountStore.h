#pragma once

#include "SqliteConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Accounts, verification codes and feedback in an SQLite file. Passwords are
// kept only as the digest the client sends.
class AccountStore
{
public:
    struct Account {
        quint64 id = 0;
        QString name;
        QString email;
        QByteArray digest;
        QString nickName;
        QString signature;
        quint8 headImage = 0;
        int failures = 0;
        qint64 lockedUntil = 0;  // seconds since the epoch
    };

    struct Code {
        QString code;
        qint64 created = 0;
        bool verified = false;
    };

    enum CreateResult { Created, NameTaken, EmailTaken, Failed };

    // A client session as it stood after its last sign-in or sign-out.
    struct Session {
        QByteArray id;
        quint64 accountId = 0;
        QByteArray key;
    };

    AccountStore();
    ~AccountStore();

    bool open(const QString &dir, QString *error);

    bool findByName(const QString &name, Account *out) const;
    bool findById(quint64 id, Account *out) const;
    bool emailInUse(const QString &email, quint64 exceptId = 0) const;

    CreateResult create(const QString &name, const QString &email, const QByteArray &digest, quint64 *id);

    bool setDigest(quint64 id, const QByteArray &digest);
    bool setEmail(quint64 id, const QString &email);
    bool setNickName(quint64 id, const QString &nick);
    bool setSignature(quint64 id, const QString &signature);
    bool setHeadImage(quint64 id, quint8 head);
    bool setFailures(quint64 id, int failures, qint64 lockedUntil);

    bool setCode(quint64 id, const QString &purpose, const QString &code);
    bool code(quint64 id, const QString &purpose, Code *out) const;
    bool markCodeVerified(quint64 id, const QString &purpose);
    bool removeCode(quint64 id, const QString &purpose);
    QString lastCode(quint64 id) const;
    // Moves the creation time of every code of the account back by seconds.
    bool ageCodes(quint64 id, qint64 seconds);

    bool addFeedback(quint64 id, const QString &text);
    QList<quint64> deviceIds(quint64 id) const;

    // Sessions outlive a restart of the service, as the real one's do;
    // one signed out is forgotten, so a restart does not sign it in again.
    bool saveSession(const Session &session);
    bool forgetSession(const QByteArray &id);
    QList<Session> sessions() const;

    // The next push id: kept here so that a restarted service does not
    // hand out ids its clients already hold (they would drop those pushes).
    quint64 nextPushId() const;
    bool setNextPushId(quint64 id);

private:
    bool exec(const QString &sql, const QVariantList &args = QVariantList()) const;
    QList<QVariantList> rows(const QString &sql, const QVariantList &args = QVariantList()) const;
    bool readAccount(const QString &where, const QVariant &value, Account *out) const;

    mutable SqliteConnection m_db;
};
