#pragma once

#include <QString>
#include <QtGlobal>

#include <cstring>

// Where the box opens a TCP connection for the Modbus TCP remote path;
// 22 bytes on the wire: NUL-terminated IPv4 text in 20 bytes, then the
// port (16-bit little-endian).
struct TunnelDestination
{
    static constexpr int WireSize = 22;
    static constexpr int AddressSize = 20;

    char address[AddressSize] = {};
    quint16 port = 0;

    void setAddress(const QString &text)
    {
        std::memset(address, 0, sizeof(address));
        const QByteArray a = text.toLatin1();
        std::memcpy(address, a.constData(), size_t(qMin(a.size(), AddressSize - 1)));
    }
    QString addressText() const
    {
        return QString::fromLatin1(address, int(strnlen(address, AddressSize)));
    }
    void toWire(char *out) const
    {
        std::memcpy(out, address, AddressSize);
        out[AddressSize - 1] = 0;
        out[20] = char(port & 0xFF);
        out[21] = char(port >> 8);
    }
};
