#pragma once

#include <QHostAddress>
#include <QtGlobal>

// One Modbus request as the driver service hands it to the hub. The
// service owns it and the data buffer; the hub fills in done and status.
struct TcpModbusRequest
{
    enum Status : qint32 {
        Success = 0,
        NotSent = 1,
        Failed = 3,
        BadRequest = 4,
        Exception = 7
    };

    QHostAddress address;
    quint16 port = 0;
    quint8 write = 0;
    qint32 number = 0;
    quint16 count = 0;
    quint8 unit = 0;
    // At least 256 bytes; 16-bit values low byte first, bits from bit 0 of byte 0.
    quint8 *data = nullptr;
    quint8 done = 0;
    qint32 status = 0;
};
