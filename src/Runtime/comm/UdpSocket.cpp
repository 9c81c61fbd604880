#include "UdpSocket.h"

#include <QUdpSocket>

namespace {
constexpr int kReceiveBuffer = 4096;
}

UdpSocket::UdpSocket(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpSocket::onReadyRead);
}

UdpSocket::~UdpSocket()
{
    m_socket->close();
}

bool UdpSocket::bindPort(quint16 port)
{
    if (m_socket->state() == QAbstractSocket::BoundState)
        return m_localPort == port;
    if (!m_socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress))
        return false;
    m_localPort = port;
    return true;
}

void UdpSocket::sendData(const QByteArray &bytes, const QHostAddress &address, quint16 port)
{
    m_socket->writeDatagram(bytes, address, port);
}

void UdpSocket::onReadyRead()
{
    while (m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        QByteArray buf(int(qBound<qint64>(0, size, kReceiveBuffer)), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = m_socket->readDatagram(buf.data(), buf.size(), &from, &fromPort);
        // A datagram larger than the buffer is not an answer of ours.
        if (n < 0 || size > kReceiveBuffer)
            continue;
        buf.resize(int(n));
        emit readyRead(buf, from, fromPort);
    }
}
