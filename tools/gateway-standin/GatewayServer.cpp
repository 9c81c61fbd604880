/*
 * Answers sequence-numbered datagrams over UDP from a simulated PLC or a replaceable responder.
 * Each datagram is recorded, its sender remembered and the signal emitted before the checks that
 * may ignore, drop or hold it. Answers go out through answer(), at once or later from release().
 */
#include "GatewayServer.h"

#include <QUdpSocket>

GatewayServer::GatewayServer(QObject *parent) : QObject(parent) {}

GatewayServer::~GatewayServer() = default;

bool GatewayServer::listen(const QHostAddress &host, quint16 port)
{
    delete m_socket;
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(host, port, QAbstractSocket::DontShareAddress))
        return false;
    connect(m_socket, &QUdpSocket::readyRead, this, &GatewayServer::onDatagram);
    return true;
}

quint16 GatewayServer::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

qint64 GatewayServer::sendRaw(const QByteArray &datagram)
{
    // Goes to whoever sent last; before the first datagram there is no client and the result is
    // -1.
    return sendRawFrom(m_socket, datagram);
}

qint64 GatewayServer::sendRawFrom(QUdpSocket *other, const QByteArray &datagram)
{
    if (!other || m_clientPort == 0)
        return -1;
    return other->writeDatagram(datagram, m_client, m_clientPort);
}

void GatewayServer::onDatagram()
{
    while (m_socket->hasPendingDatagrams()) {
        QByteArray dg(int(m_socket->pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = m_socket->readDatagram(dg.data(), dg.size(), &from, &fromPort);
        if (n < 0)
            continue;
        dg.resize(int(n));
        m_received.append(dg);
        m_client = from;
        m_clientPort = fromPort;
        emit requestReceived(dg);
        if (dg.size() < 5 || dg.at(0) != 0x06 || m_silent)
            continue;
        // Malformed requests and those met by silence do not use up the drop count.
        if (m_drop > 0) {
            --m_drop;
            continue;
        }
        if (m_holding) {
            m_held.append(dg);
            continue;
        }
        answer(dg, from, fromPort);
    }
}

void GatewayServer::release()
{
    m_holding = false;
    // The queue is copied and emptied before answering. All held requests are answered to the
    // latest client.
    const QList<QByteArray> held = m_held;
    m_held.clear();
    for (const QByteArray &dg : held)
        answer(dg, m_client, m_clientPort);
}

void GatewayServer::answer(const QByteArray &dg, const QHostAddress &to, quint16 toPort)
{
    const quint8 station = quint8(dg.at(dg.size() - 1));
    // Three bytes lead and the station byte ends the datagram: 20 bytes hold a PDU of 16.
    const QByteArray pdu = dg.mid(3, dg.size() - 4);
    const QByteArray ack = m_responder ? m_responder(pdu, station) : m_plc.answer(pdu);
    // An empty result means no answer, so a responder can leave a request open.
    if (ack.isEmpty())
        return;
    QByteArray out;
    out.append(char(0x06));
    out.append(dg.mid(1, 2));
    out.append(char(0));
    out.append(ack);
    out.append(char(station));
    m_socket->writeDatagram(out, to, toPort);
}
