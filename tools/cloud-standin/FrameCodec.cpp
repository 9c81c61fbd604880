#include "FrameCodec.h"

#include <PayloadCipher.h>
#include <MD5.h>

#include <QtEndian>

bool FrameCodec::isPlainCommand(quint16 command)
{
    switch (command) {
    case 0x1200: case 0x1201: case 0x1202: case 0x1203: case 0x1206:
    case 0x1208: case 0x1210: case 0x1211: case 0x1212:
        return true;
    default:
        return false;
    }
}

quint16 FrameCodec::protocolVersionFor(quint16 command)
{
    switch (command) {
    case 0x1810: case 0x1A11: case 0x1A12: case 0x1A14: case 0x1A15: case 0x1A16:
    case 0x1C20: case 0x1C21:
        return 0x202;
    case 0x1C10: case 0x1C27: case 0x1C28:
        return 0x201;
    default:
        return 0x200;
    }
}

QByteArray FrameCodec::buildFrame(quint16 seq, quint16 command, quint64 srcId, quint64 dstId,
                                  const QByteArray &payload, const QByteArray &key)
{
    QByteArray body = payload;
    if (key.size() == KeySize && !payload.isEmpty())
        body = encipher(payload, key);
    QByteArray frame(HeaderSize, '\0');
    char *p = frame.data();
    p[0] = char(StartByte);
    qToLittleEndian<quint16>(seq, p + 1);
    qToLittleEndian<quint16>(command, p + 3);
    qToLittleEndian<quint16>(protocolVersionFor(command), p + 5);
    qToLittleEndian<quint64>(srcId, p + 7);
    qToLittleEndian<quint64>(dstId, p + 15);
    qToLittleEndian<quint16>(quint16(body.size()), p + 23);
    frame.append(body);
    frame.append(char(EndByte));
    return frame;
}

int FrameCodec::frameLength(const QByteArray &buffer)
{
    if (buffer.size() < HeaderSize)
        return -1;
    return qFromLittleEndian<quint16>(buffer.constData() + 23) + Overhead;
}

QByteArray FrameCodec::encipher(const QByteArray &plain, const QByteArray &key)
{
    if (key.size() != KeySize)
        return QByteArray();
    const KeyObject keyObject(key.constData());
    QByteArray out(plain.size() + 17, '\0');
    const int n = encryptPayload(plain.constData(), plain.size(), &keyObject, out.data());
    return n > 0 ? out.left(n) : QByteArray();
}

bool FrameCodec::decipher(const QByteArray &cipher, const QByteArray &key, QByteArray *plain)
{
    if (key.size() != KeySize || cipher.isEmpty())
        return false;
    const KeyObject keyObject(key.constData());
    QByteArray out(cipher.size(), '\0');
    const int n = decryptPayload(cipher.constData(), cipher.size(), &keyObject, out.data());
    if (n < 0)
        return false;
    *plain = out.left(n);
    return true;
}

QByteArray FrameCodec::md5(const QByteArray &data)
{
    return MD5::hash(data);
}

QByteArray FrameCodec::xorKeys(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(KeySize, '\0');
    for (int i = 0; i < KeySize && i < a.size() && i < b.size(); ++i)
        out[i] = char(a.at(i) ^ b.at(i));
    return out;
}
