#include "RawCloudClient.h"

#include <InputPacket.h>
#include <OutputPacket.h>
#include <PayloadCipher.h>

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QtEndian>

RawCloudClient::RawCloudClient() = default;
RawCloudClient::~RawCloudClient() = default;

bool RawCloudClient::connectTcp(const QHostAddress &host, quint16 port, int timeoutMs)
{
    m_buffer.clear();
    m_tcp.connectToHost(host, port);
    return m_tcp.waitForConnected(timeoutMs);
}

void RawCloudClient::disconnectTcp()
{
    m_tcp.abort();
    m_buffer.clear();
}

bool RawCloudClient::bindUdp()
{
    return m_udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
}

QByteArray RawCloudClient::frame(quint16 command, const QByteArray &payload, const QByteArray &key,
                                 quint64 srcId, quint64 dstId, quint16 *seq)
{
    OutputPacket packet(srcId, command, dstId);
    KeyObject keyObject;
    if (!key.isEmpty())
        keyObject.setBytes(key.constData());
    packet.packWithKey(payload.constData(), payload.size(), key.isEmpty() ? nullptr : &keyObject);
    if (seq)
        *seq = packet.getSeq();
    return packet.frame();
}

quint16 RawCloudClient::send(quint16 command, const QByteArray &payload, const QByteArray &key,
                             quint64 srcId, quint64 dstId)
{
    quint16 seq = 0;
    m_tcp.write(frame(command, payload, key, srcId, dstId, &seq));
    m_tcp.flush();
    return seq;
}

void RawCloudClient::sendRaw(const QByteArray &bytes)
{
    m_tcp.write(bytes);
    m_tcp.flush();
}

quint16 RawCloudClient::sendUdp(const QHostAddress &host, quint16 port, quint16 command,
                                const QByteArray &payload, quint64 srcId)
{
    quint16 seq = 0;
    m_udp.writeDatagram(frame(command, payload, QByteArray(), srcId, 0, &seq), host, port);
    return seq;
}

QByteArray RawCloudClient::nextFrame(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int start = m_buffer.indexOf(char(0xF0));
        if (start > 0)
            m_buffer.remove(0, start);
        if (start >= 0 && m_buffer.size() >= 25) {
            const int length = qFromLittleEndian<quint16>(m_buffer.constData() + 23) + 26;
            if (m_buffer.size() >= length) {
                const QByteArray f = m_buffer.left(length);
                m_buffer.remove(0, length);
                return f;
            }
        }
        if (deadline.hasExpired() || m_tcp.state() != QAbstractSocket::ConnectedState)
            return QByteArray();
        if (m_tcp.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            m_buffer.append(m_tcp.readAll());
    }
}

QByteArray RawCloudClient::nextDatagram(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_udp.hasPendingDatagrams()) {
        if (deadline.hasExpired())
            return QByteArray();
        m_udp.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return m_udp.receiveDatagram().data();
}

std::unique_ptr<InputPacket> RawCloudClient::decode(const QByteArray &frame, const QByteArray &key)
{
    auto packet = std::make_unique<InputPacket>();
    packet->parseFrame(frame.constData(), frame.size());
    KeyObject keyObject;
    if (!key.isEmpty())
        keyObject.setBytes(key.constData());
    packet->decodePayload(key.isEmpty() ? nullptr : &keyObject);
    return packet;
}
