#pragma once

#include <QList>
#include <QNetworkAddressEntry>

// The IPv4 addresses of this computer with their netmasks, in the order the
// system lists them. A set list replaces the system's (tests, or a user who
// pins the interfaces to search).
class LocalAddressProvider
{
public:
    static QList<QNetworkAddressEntry> entries();
    static void setEntries(const QList<QNetworkAddressEntry>& entries);
    static void clearEntries();
    // The netmask of one local address, null when it is not one of ours.
    static QHostAddress netmaskOf(const QHostAddress& address);
    static QNetworkAddressEntry entry(const QString& address, const QString& netmask);
};
