#include "TcpModbusTunnelMessage.h"

#include <cstring>

namespace {

void put16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

quint16 get16(const char *p)
{
    return quint16(quint8(p[0]) | (quint16(quint8(p[1])) << 8));
}

} // namespace

void TcpModbusTunnelMessage::toBytes(char *out) const
{
    std::memset(out, 0, Size);
    out[0] = char(kind);
    const QByteArray a = address.toLatin1();
    std::memcpy(out + 1, a.constData(), size_t(qMin(a.size(), AddressSize - 1)));
    put16(out + 22, port);
    put16(out + 24, unit);
    out[26] = char(write);
    const quint32 n = quint32(number);
    for (int i = 0; i < 4; ++i)
        out[28 + i] = char((n >> (8 * i)) & 0xFF);
    put16(out + 32, count);
    std::memcpy(out + 34, data, DataSize);
    out[291] = char(result);
}

TcpModbusTunnelMessage TcpModbusTunnelMessage::fromBytes(const char *in)
{
    TcpModbusTunnelMessage m;
    m.kind = quint8(in[0]);
    m.address = QString::fromLatin1(in + 1, int(strnlen(in + 1, AddressSize)));
    m.port = get16(in + 22);
    m.unit = get16(in + 24);
    m.write = quint8(in[26]);
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n |= quint32(quint8(in[28 + i])) << (8 * i);
    m.number = qint32(n);
    m.count = get16(in + 32);
    std::memcpy(m.data, in + 34, DataSize);
    m.result = quint8(in[291]);
    return m;
}
