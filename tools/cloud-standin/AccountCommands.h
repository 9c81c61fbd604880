#pragma once

#include "CommandHandler.h"

#include <QString>

class CloudStandin;

// Registration, sign-in, password recovery, profile changes, feedback and
// user search.
class AccountCommands : public CommandHandler
{
public:
    explicit AccountCommands(CloudStandin *server);

    QList<quint16> commands() const override;
    void handle(StandinRequest &request) override;

    // Wrong passwords in a row that lock an account, and for how long.
    static const int MaxFailures = 10;
    static const int LockSeconds = 3600;
    // How long a mailed verification code stays valid.
    static const int CodeLifetimeSeconds = 1800;

    static QString newCode();

private:
    void registerAccount(StandinRequest &r);
    void loginFirstStep(StandinRequest &r);
    void loginSecondStep(StandinRequest &r);
    void resetFirstStep(StandinRequest &r);
    void resetSecondStep(StandinRequest &r);
    void resetThirdStep(StandinRequest &r);
    void modifyPassword(StandinRequest &r);
    void modifyMailFirstStep(StandinRequest &r);
    void modifyMailSecondStep(StandinRequest &r);
    void modifyProfile(StandinRequest &r);
    void feedback(StandinRequest &r);
    void searchUser(StandinRequest &r);

    // The signed-in account of the request, or 0 after replying 21.
    quint64 signedInAccount(StandinRequest &r);
    quint8 checkCode(quint64 accountId, const QString &purpose, const QString &code);

    CloudStandin *m_server;
};
