#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>

// The PC's own addresses. Sockets that serve only programs on this PC drop
// datagrams from anywhere else (loopback addresses always count as own);
// LAN searches go out on each IPv4 address and count answers from its
// subnet. A set list replaces the system's (tests, or a user who pins the
// interfaces to search).
class LocalAddresses
{
public:
    // The set list, or every address of the PC's interfaces.
    static QList<QHostAddress> list();
    static bool contains(const QHostAddress& address);
    // Replaces the interface list with addresses without netmasks (an
    // empty list restores the system's).
    static void setList(const QList<QHostAddress>& addresses);

    // The IPv4 addresses with their netmasks, in the order the system
    // lists them; a set list is given as it was set.
    static QList<QNetworkAddressEntry> entries();
    static void setEntries(const QList<QNetworkAddressEntry>& entries);
    static void clearEntries();
    // The netmask of one local address, null when it is not one of ours.
    static QHostAddress netmaskOf(const QHostAddress& address);
    static QNetworkAddressEntry entry(const QString& address, const QString& netmask);

    // The system's list is asked for again only when the one kept is older
    // than this (datagrams are checked far more often than interfaces
    // change); 0 asks every time.
    static void setSystemListLifetime(int ms);
    // How often the system's list was asked for.
    static int systemLookups();
};
