#pragma once

#include <QString>
#include <QtGlobal>

// The 292-byte record a Modbus request travels as through the remote-box
// tunnel (driver type 12); the box answers with one of the same layout.
// All integers little-endian.
struct TcpModbusTunnelMessage
{
    static constexpr int Size = 292;
    static constexpr int AddressSize = 21;
    static constexpr int DataSize = 256;

    quint8 kind = 1;
    QString address; // empty in a link report of the tunnel
    quint16 port = 0;
    quint16 unit = 0;
    quint8 write = 0;
    qint32 number = 0;
    quint16 count = 0;
    quint8 data[DataSize] = {};
    quint8 result = 0;

    void toBytes(char *out) const;
    static TcpModbusTunnelMessage fromBytes(const char *in);
};
