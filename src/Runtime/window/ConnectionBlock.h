#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A screen file's connection block: for each connection the sender's
// object id (-1 the screen itself), the signal, the function it calls and
// that function's argument text.
class ConnectionBlock
{
public:
    struct Connection
    {
        qint32 senderId = 0;
        QString signal;
        QString slot;
        QString argument;
    };
    // The whole connections up to the first that does not read.
    static QList<Connection> read(const QByteArray &block);
};
