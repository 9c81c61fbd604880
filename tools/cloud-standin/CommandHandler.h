#pragma once

#include <QList>

class StandinRequest;

// A family of commands served together (account, session, discovery, ...).
// New families register their commands with the server's dispatch table.
class CommandHandler
{
public:
    virtual ~CommandHandler();
    virtual QList<quint16> commands() const = 0;
    // Fills in the reply of the request (or leaves it without one).
    virtual void handle(StandinRequest &request) = 0;
};
