#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One answer or failure notice of the gateway link. The destination is
// kept as its parts, so that no two links can share a key.
struct UdpL7Msg
{
    QString address;
    quint16 port = 0;
    quint8 station = 0;
    // An answer without the link header (its last byte is the station), or
    // for a failure notice the one station byte of the failed request.
    QByteArray data;
    bool failed = false;

    QString keyText() const { return QStringLiteral("%1:%2/%3").arg(address).arg(port).arg(station); }
};

Q_DECLARE_METATYPE(UdpL7Msg)
