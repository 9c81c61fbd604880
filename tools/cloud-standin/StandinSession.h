#pragma once

#include <QByteArray>
#include <QPointer>

class StandinConnection;

// State of one client session. It outlives its TCP connection: a client that
// reconnects offers the session id and gets its account and keys back.
class StandinSession
{
public:
    explicit StandinSession(const QByteArray &id) : m_id(id) {}

    const QByteArray &id() const { return m_id; }

    StandinConnection *connection() const { return m_connection.data(); }
    void setConnection(StandinConnection *c) { m_connection = c; }

    bool isSignedIn() const { return m_accountId != 0 && !m_sessionKey.isEmpty(); }
    quint64 accountId() const { return m_accountId; }
    const QByteArray &sessionKey() const { return m_sessionKey; }
    void signIn(quint64 accountId, const QByteArray &sessionKey);
    // The key stays: the client keeps using it until its next sign-in.
    void signOut() { m_accountId = 0; }
    // Grows with every sign-in, to find the newest session of an account.
    quint64 signInSerial() const { return m_signInSerial; }

    // First sign-in step, waiting for the second.
    void startLogin(quint64 accountId, quint64 token, const QByteArray &challenge);
    void clearLogin();
    quint64 loginAccountId() const { return m_loginAccountId; }
    quint64 loginToken() const { return m_loginToken; }
    const QByteArray &loginChallenge() const { return m_loginChallenge; }

private:
    QByteArray m_id;
    QPointer<StandinConnection> m_connection;
    quint64 m_accountId = 0;
    QByteArray m_sessionKey;
    quint64 m_signInSerial = 0;
    quint64 m_loginAccountId = 0;
    quint64 m_loginToken = 0;
    QByteArray m_loginChallenge;
};
