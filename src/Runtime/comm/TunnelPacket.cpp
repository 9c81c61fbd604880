#include "TunnelPacket.h"

namespace {

void put16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void put32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

quint16 get16(const char *p)
{
    return quint16(quint8(p[0]) | (quint16(quint8(p[1])) << 8));
}

quint32 get32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16)
        | (quint32(quint8(p[3])) << 24);
}

} // namespace

void TunnelPacket::writeHeader(char *out) const
{
    put16(out + 0, function);
    out[2] = char(status);
    out[3] = char(version);
    put16(out + 4, typeCode);
    put32(out + 6, address4);
    put16(out + 10, portField);
    put32(out + 12, length);
    put16(out + 16, seq);
    put16(out + 18, reserved);
}

bool TunnelPacket::readHeader(const char *in, qint64 size, TunnelPacket *out)
{
    if (!in || size < HeaderSize)
        return false;
    out->function = get16(in + 0);
    out->status = quint8(in[2]);
    out->version = quint8(in[3]);
    out->typeCode = get16(in + 4);
    out->address4 = get32(in + 6);
    out->portField = get16(in + 10);
    out->length = get32(in + 12);
    out->seq = get16(in + 16);
    out->reserved = get16(in + 18);
    return true;
}

QByteArray TunnelPacket::encode(const QByteArray &payload) const
{
    QByteArray out(HeaderSize, '\0');
    writeHeader(out.data());
    out.append(payload);
    return out;
}
