#pragma once

#include "NotifyInfoIncludeHeader.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

// A service system message (kind 0x2003) with its id in the push and in the
// message, as the cloud link hands it on to the Notify tab's intake.
inline NotifyInfoIncludeHeader systemMessagePush(quint64 id)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(0x2003, reinterpret_cast<uchar*>(body.data()) + 8);
    QByteArray payload(8, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(payload.data()));
    payload += QStringLiteral("Device %1 went offline").arg(id).toUtf8();
    payload += '\0';
    body += payload;
    return NotifyInfoIncludeHeader(body.constData(), quint16(body.size()), 1);
}
