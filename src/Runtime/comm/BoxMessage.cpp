/*
 * Builds and decodes a fixed-size record kept in one byte array. The builders start from zeroed
 * bytes with the record size in front and set single bytes at fixed offsets, so whatever they
 * leave out is sent as 0. PDU lengths are clamped both when written and when read, which keeps
 * each access inside the record.
 */
#include "BoxMessage.h"

namespace {

void put32le(QByteArray &b, int at, quint32 v)
{
    // Low byte first: 260 (0x104) is stored as 04 01 00 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

BoxMessage::BoxMessage() : m_bytes(Size, '\0')
{
    put32le(m_bytes, 0, Size);
}

BoxMessage::BoxMessage(const QByteArray &record) : BoxMessage(record.constData(), record.size()) {}

BoxMessage::BoxMessage(const char *record, int size) : m_bytes(Size, '\0')
{
    // A short record is padded with zeros and a long one is cut. A null or empty one stays all
    // zeros, without the size that the default constructor writes.
    if (record && size > 0)
        m_bytes.replace(0, qMin(size, Size), record, qMin(size, Size));
}

BoxMessage BoxMessage::request(quint8 seq, quint8 station, Kind kind, const QByteArray &pdu)
{
    BoxMessage m;
    m.m_bytes[7] = char(seq);
    m.m_bytes[9] = char(station);
    m.m_bytes[10] = char(kind);
    const int n = qMin(pdu.size(), MaxRequestPdu);
    m.m_bytes[11] = char(n);
    // Putting n bytes in place of n bytes keeps the array at 260. The limit is 248, so n also fits
    // its one length byte.
    m.m_bytes.replace(RequestPduOffset, n, pdu.constData(), n);
    return m;
}

BoxMessage BoxMessage::initDriver(quint8 busParameter, quint32 baud, quint8 ppiFlag)
{
    BoxMessage m;
    m.m_bytes[5] = char(0xFF);
    m.m_bytes[6] = char(0xAA);
    m.m_bytes[8] = char(6);
    m.m_bytes[16] = char(1);
    m.m_bytes[17] = char(1);
    m.m_bytes[18] = char(3);
    m.m_bytes[19] = char(126);
    m.m_bytes[20] = char(busParameter);
    put32le(m.m_bytes, 24, baud);
    m.m_bytes[28] = char(0xFF);
    m.m_bytes[29] = char(ppiFlag);
    return m;
}

BoxMessage BoxMessage::createMpiLink(quint8 station)
{
    BoxMessage m;
    m.m_bytes[5] = char(station);
    m.m_bytes[6] = char(0xAA);
    m.m_bytes[8] = char(0);
    m.m_bytes[28] = char(station);
    return m;
}

quint32 BoxMessage::msgType() const
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(byte(4 + i)) << (8 * i);
    return v;
}

QByteArray BoxMessage::answerPdu() const
{
    // The length byte can say up to 255, but byte 257 holds saddr(), so at most 241 bytes are
    // taken, 16 to 256.
    return m_bytes.mid(AnswerPduOffset, qMin(int(byte(15)), MaxAnswerPdu));
}

QByteArray BoxMessage::requestPdu() const
{
    return m_bytes.mid(RequestPduOffset, qMin(int(byte(11)), MaxRequestPdu));
}
