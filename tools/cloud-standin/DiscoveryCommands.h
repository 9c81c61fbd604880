#pragma once

#include "CommandHandler.h"

class CloudStandin;

// Server discovery over UDP: the reply is enciphered under the key the
// client sent in front of its request.
class DiscoveryCommands : public CommandHandler
{
public:
    explicit DiscoveryCommands(CloudStandin *server);

    QList<quint16> commands() const override;
    void handle(StandinRequest &request) override;

private:
    CloudStandin *m_server;
};
