#include "LocalAddresses.h"

#include <QNetworkInterface>

namespace {
QList<QHostAddress> g_override;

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
    return g_override.isEmpty() ? QNetworkInterface::allAddresses() : g_override;
}

bool LocalAddresses::contains(const QHostAddress& address)
{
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
    g_override = addresses;
}
