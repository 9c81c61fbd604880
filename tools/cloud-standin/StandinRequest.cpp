#include "StandinRequest.h"

#include "FrameCodec.h"

#include <QtEndian>

bool StandinRequest::parse(const QByteArray &frame)
{
    if (frame.size() < FrameCodec::Overhead)
        return false;
    const char *p = frame.constData();
    if (quint8(p[0]) != FrameCodec::StartByte)
        return false;
    const int length = qFromLittleEndian<quint16>(p + 23);
    if (frame.size() != length + FrameCodec::Overhead)
        return false;
    if (quint8(p[FrameCodec::HeaderSize + length]) != FrameCodec::EndByte)
        return false;
    seq = qFromLittleEndian<quint16>(p + 1);
    command = qFromLittleEndian<quint16>(p + 3);
    version = qFromLittleEndian<quint16>(p + 5);
    srcId = qFromLittleEndian<quint64>(p + 7);
    dstId = qFromLittleEndian<quint64>(p + 15);
    raw = frame.mid(FrameCodec::HeaderSize, length);
    return command > 0x0FFF;
}

void StandinRequest::reply(quint8 result, const QByteArray &body)
{
    replyWanted = true;
    replyResult = result;
    replyBody = body;
}
