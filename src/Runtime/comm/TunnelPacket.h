#pragma once

#include <QByteArray>
#include <QtGlobal>

// The 20-byte little-endian header of a remote-box tunnel packet.
struct TunnelPacket
{
    enum Function : quint16 { OpenDevice = 1, Data = 2, Heartbeat = 4, Close = 5 };
    enum Status : quint8 { Ok = 0, ReopenRequested = 3, DeviceOpened = 5 };
    static constexpr int HeaderSize = 20;
    // Length fields above this carry the length minus it as payload.
    static constexpr quint32 LengthBias = 1024;

    quint16 function = 0;
    quint8 status = 0;
    quint8 version = 0;
    quint16 typeCode = 0;
    quint32 address4 = 0;
    quint16 portField = 0;
    quint32 length = 0;
    quint16 seq = 0;
    quint16 reserved = 0;

    quint32 payloadLength() const { return length > LengthBias ? length - LengthBias : length; }

    void writeHeader(char *out) const;
    // False when fewer than HeaderSize bytes are given.
    static bool readHeader(const char *in, qint64 size, TunnelPacket *out);
    // Header followed by the payload.
    QByteArray encode(const QByteArray &payload = QByteArray()) const;
};
