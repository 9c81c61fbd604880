#include "FrameCodec.h"

#include <InputPacket.h>
#include <MD5.h>
#include <OutputPacket.h>
#include <PayloadCipher.h>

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
    return protocolVersionForCommand(command);
}

QByteArray FrameCodec::buildFrame(quint16 seq, quint16 command, quint64 srcId, quint64 dstId,
                                  const QByteArray &payload, const QByteArray &key)
{
    // The packet takes a number from the client's counter; replies carry the
    // request's number instead.
    OutputPacket packet(srcId, command, dstId);
    packet.setSeq(seq);
    const bool keyed = key.size() == KeySize;
    KeyObject keyObject;
    if (keyed)
        keyObject.setBytes(key.constData());
    if (packet.packWithKey(payload.constData(), payload.size(), keyed ? &keyObject : nullptr) < 0)
        return QByteArray();
    return packet.frame();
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
