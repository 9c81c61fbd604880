#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Platform {

// Sends one datagram from an open UDP socket as though the socket were
// bound to `localAddress` alone: it carries that source address and leaves
// on that address's interface (`interfaceIndex`, 0 when unknown). A socket
// bound to any address would send a broadcast only where a default route
// exists, and then on that route's interface, not on each link. The socket
// keeps its port, so replies still come to it. False when the system would
// not send it so.
bool sendFromAddress(qintptr socket, const QByteArray& data, const QString& localAddress, int interfaceIndex,
                     const QString& address, quint16 port);

}
