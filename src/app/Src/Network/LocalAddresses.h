#pragma once

#include <QHostAddress>
#include <QList>

// The PC's own addresses. Sockets that serve only programs on this PC drop
// datagrams from anywhere else. Loopback addresses always count as own.
class LocalAddresses
{
public:
    // The configured list, or every address of the PC's interfaces.
    static QList<QHostAddress> list();
    static bool contains(const QHostAddress& address);
    // Replaces the interface list (an empty list restores it).
    static void setList(const QList<QHostAddress>& addresses);
};
