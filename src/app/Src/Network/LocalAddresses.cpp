#include "LocalAddresses.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>

namespace {
bool g_set = false;
QList<QNetworkAddressEntry> g_entries;

// The system's addresses as last asked for.
QMutex g_systemMutex;
QList<QHostAddress> g_system;
QElapsedTimer g_systemAge;
int g_systemLifetimeMs = 2000;
int g_systemLookups = 0;

QList<QHostAddress> systemAddresses()
{
    QMutexLocker lock(&g_systemMutex);
    if (!g_systemAge.isValid() || g_systemAge.elapsed() >= g_systemLifetimeMs) {
        g_system = QNetworkInterface::allAddresses();
        g_systemAge.start();
        ++g_systemLookups;
    }
    return g_system;
}

// The system's IPv4 address entries as last asked for: a datagram's
// sender is checked against them, and asking the kernel for every one
// held the window on a busy machine.
QList<QNetworkAddressEntry> g_systemEntries;
QElapsedTimer g_systemEntriesAge;

QList<QNetworkAddressEntry> systemEntries()
{
    QMutexLocker lock(&g_systemMutex);
    if (!g_systemEntriesAge.isValid() || g_systemEntriesAge.elapsed() >= g_systemLifetimeMs) {
        g_systemEntries.clear();
        for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry& e : iface.addressEntries()) {
                if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    g_systemEntries << e;
            }
        }
        g_systemEntriesAge.start();
        ++g_systemLookups;
    }
    return g_systemEntries;
}

QHostAddress plain(const QHostAddress& a)
{
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4);
    QHostAddress copy(a);
    copy.setScopeId(QString());
    return copy;
}
} // namespace

QList<QHostAddress> LocalAddresses::list()
{
    if (!g_set)
        return systemAddresses();
    QList<QHostAddress> addresses;
    for (const QNetworkAddressEntry& e : qAsConst(g_entries))
        addresses << e.ip();
    return addresses;
}

bool LocalAddresses::contains(const QHostAddress& address)
{
    // IPv4 loopback (also mapped) without building a copy: the common
    // sender, checked for every datagram.
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4 && (ip >> 24) == 127)
        return true;
    const QHostAddress a = plain(address);
    if (a.isNull())
        return false;
    if (a.isLoopback())
        return true;
    for (const QHostAddress& own : list()) {
        if (plain(own) == a)
            return true;
    }
    return false;
}

void LocalAddresses::setList(const QList<QHostAddress>& addresses)
{
    if (addresses.isEmpty()) {
        clearEntries();
        return;
    }
    QList<QNetworkAddressEntry> entries;
    for (const QHostAddress& a : addresses) {
        QNetworkAddressEntry e;
        e.setIp(a);
        entries << e;
    }
    setEntries(entries);
}

QList<QNetworkAddressEntry> LocalAddresses::entries()
{
    if (g_set)
        return g_entries;
    return systemEntries();
}

void LocalAddresses::setEntries(const QList<QNetworkAddressEntry>& entries)
{
    g_set = true;
    g_entries = entries;
}

void LocalAddresses::clearEntries()
{
    g_set = false;
    g_entries.clear();
}

QHostAddress LocalAddresses::netmaskOf(const QHostAddress& address)
{
    for (const QNetworkAddressEntry& e : entries())
        if (e.ip().isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
            return e.netmask();
    return QHostAddress();
}

QNetworkAddressEntry LocalAddresses::entry(const QString& address, const QString& netmask)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(address));
    e.setNetmask(QHostAddress(netmask));
    return e;
}

void LocalAddresses::setSystemListLifetime(int ms)
{
    QMutexLocker lock(&g_systemMutex);
    g_systemLifetimeMs = qMax(0, ms);
    g_systemAge.invalidate();
    g_systemEntriesAge.invalidate();
}

int LocalAddresses::systemLookups()
{
    QMutexLocker lock(&g_systemMutex);
    return g_systemLookups;
}
