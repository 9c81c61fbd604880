#include "LocalAddressProvider.h"

#include <QNetworkInterface>

namespace {
bool g_set = false;
QList<QNetworkAddressEntry> g_entries;
} // namespace

QList<QNetworkAddressEntry> LocalAddressProvider::entries()
{
    if (g_set)
        return g_entries;
    QList<QNetworkAddressEntry> list;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& e : iface.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                list << e;
        }
    }
    return list;
}

void LocalAddressProvider::setEntries(const QList<QNetworkAddressEntry>& entries)
{
    g_set = true;
    g_entries = entries;
}

void LocalAddressProvider::clearEntries()
{
    g_set = false;
    g_entries.clear();
}

QHostAddress LocalAddressProvider::netmaskOf(const QHostAddress& address)
{
    for (const QNetworkAddressEntry& e : entries())
        if (e.ip().isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
            return e.netmask();
    return QHostAddress();
}

QNetworkAddressEntry LocalAddressProvider::entry(const QString& address, const QString& netmask)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(address));
    e.setNetmask(QHostAddress(netmask));
    return e;
}
