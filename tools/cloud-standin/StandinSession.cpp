#include "StandinSession.h"

#include "StandinConnection.h"

void StandinSession::signIn(quint64 accountId, const QByteArray &sessionKey)
{
    m_accountId = accountId;
    m_sessionKey = sessionKey;
    static quint64 serial = 0;
    m_signInSerial = ++serial;
    clearLogin();
}

void StandinSession::startLogin(quint64 accountId, quint64 token, const QByteArray &challenge)
{
    m_loginAccountId = accountId;
    m_loginToken = token;
    m_loginChallenge = challenge;
}

void StandinSession::clearLogin()
{
    m_loginAccountId = 0;
    m_loginToken = 0;
    m_loginChallenge.clear();
}
