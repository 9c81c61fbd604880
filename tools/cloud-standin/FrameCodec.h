#pragma once

#include <QByteArray>

// Wire form of cloud frames and their payload cipher, seen from the service.
// Keys are 16-byte key objects; an empty key means a plain payload.
class FrameCodec
{
public:
    static const int HeaderSize = 25;
    static const int Overhead = 26;
    static const quint8 StartByte = 0xF0;
    static const quint8 EndByte = 0xF1;
    static const int KeySize = 16;

    // Commands whose payload always travels plain.
    static bool isPlainCommand(quint16 command);
    static quint16 protocolVersionFor(quint16 command);

    static QByteArray buildFrame(quint16 seq, quint16 command, quint64 srcId, quint64 dstId,
                                 const QByteArray &payload, const QByteArray &key);
    // Total frame length announced by a buffer holding at least a header.
    static int frameLength(const QByteArray &buffer);

    static QByteArray encipher(const QByteArray &plain, const QByteArray &key);
    static bool decipher(const QByteArray &cipher, const QByteArray &key, QByteArray *plain);
    static QByteArray md5(const QByteArray &data);
    static QByteArray xorKeys(const QByteArray &a, const QByteArray &b);
};
