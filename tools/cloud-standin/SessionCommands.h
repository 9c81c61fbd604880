#pragma once

#include "CommandHandler.h"

class CloudStandin;

// Heartbeat, logout and push acknowledgements.
class SessionCommands : public CommandHandler
{
public:
    explicit SessionCommands(CloudStandin *server);

    QList<quint16> commands() const override;
    void handle(StandinRequest &request) override;

private:
    void acknowledge(StandinRequest &r);

    CloudStandin *m_server;
};
