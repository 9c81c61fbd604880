/*
 * Binds the UDP socket to the first free local port, sends datagrams through it and emits
 * readyRead for what comes in. Writes pass through send() to m_held, which reaches the socket by
 * the function given to it in the constructor. Reading starts from the socket's own signal and,
 * after the first write from a raw buffer, also from a 100 ms timer. recreateSocket() replaces the
 * socket inside the same object, so the server address, the timer and the receivers' connections
 * stay.
 */
#include "UdpL1Processor.h"

#include "HeldDatagrams.h"

#include <QDebug>
#include <QTimer>
#include <QUdpSocket>

namespace {
UdpL1Processor* g_instance = nullptr;
// Next local port to try; only grows.
int g_nextPort = 15000;
}

UdpL1Processor::UdpL1Processor(QObject* parent)
    : QObject(parent),
      m_held(new HeldDatagrams(
          [this](const QByteArray& data, const QHostAddress& to, quint16 port) {
              // m_socket is looked up when the function runs, so after recreateSocket() the same
              // function writes to the new socket.
              if (!m_socket)
                  return HeldDatagrams::Failed;
              if (m_socket->writeDatagram(data, to, port) >= 0)
                  return HeldDatagrams::Sent;
              // Qt reports a write that would block as TemporaryError; a different error counts as
              // final for the datagram.
              return m_socket->error() == QAbstractSocket::TemporaryError ? HeldDatagrams::RefusedForNow
                                                                          : HeldDatagrams::Failed;
          },
          QStringLiteral("of the cloud link")))
{
    g_instance = this;
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpL1Processor::on_processPendingData);
    bindFirstFreePort(m_socket);
}

UdpL1Processor::~UdpL1Processor()
{
    // A later instance may have taken over the pointer, which must then outlive this one.
    if (g_instance == this)
        g_instance = nullptr;
}

UdpL1Processor* UdpL1Processor::instance() { return g_instance; }

bool UdpL1Processor::bindFirstFreePort(QUdpSocket* socket)
{
    // The port stays where the last bind succeeded: with 15000 taken and 15001 free, the next
    // socket tries 15001 first. The counter is an int so that it can pass 65535 and end the loop;
    // a quint16 would wrap to 0.
    while (g_nextPort <= 65535) {
        if (socket->bind(QHostAddress::Any, static_cast<quint16>(g_nextPort),
                         QAbstractSocket::DontShareAddress)) {
            qInfo() << "udp bind local port:" << g_nextPort;
            // Qt ignores socket options before the socket has an engine, so the 1 MiB buffers are
            // asked for after the bind.
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 0x100000);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 0x100000);
            return true;
        }
        ++g_nextPort;
    }
    qWarning() << "udp bind failed: no free local port";
    return false;
}

quint16 UdpL1Processor::localPort() const { return m_socket ? m_socket->localPort() : 0; }

bool UdpL1Processor::isBound() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

int UdpL1Processor::heldDatagrams() const { return m_held->held(); }

int UdpL1Processor::droppedDatagrams() const { return m_held->dropped(); }

void UdpL1Processor::startPolling()
{
    if (m_pollTimer)
        return;
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &UdpL1Processor::on_processPendingData);
    m_pollTimer->start(100);
}

qint64 UdpL1Processor::writeToServer(const char* data, quint16 length)
{
    startPolling();
    if (!m_socket || m_serverAddress.isNull())
        return -1;
    return send(QByteArray(data, length), m_serverAddress, m_serverPort);
}

qint64 UdpL1Processor::writeDatagram(const char* data, quint16 length,
                                     const QHostAddress& address, quint16 port)
{
    startPolling();
    if (!m_socket)
        return -1;
    return send(QByteArray(data, length), address, port);
}

qint64 UdpL1Processor::writeDatagram(const QByteArray& data, const QHostAddress& address,
                                     quint16 port)
{
    if (!m_socket)
        return -1;
    return send(data, address, port);
}

qint64 UdpL1Processor::send(const QByteArray& data, const QHostAddress& address, quint16 port)
{
    // The length means accepted, not yet sent: the datagram may still wait in m_held.
    return m_held->write(data, address, port) ? data.size() : -1;
}

void UdpL1Processor::setServerAddress(const QString& host, quint16 port)
{
    // Only a numeric address parses here. A host name gives a null address, and writeToServer()
    // returns -1 until a resolved one is set.
    m_serverAddress = QHostAddress(host);
    m_serverPort = port;
}

void UdpL1Processor::on_processPendingData()
{
    // On the socket's readyRead a datagram is there: one read, no asking
    // first. Qt signals again while more wait; the poll timer takes the
    // rest, asking before each read.
    if (sender() == m_socket && m_socket) {
        readOneDatagram();
        return;
    }
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // Stops on a failed read, since a datagram still reported as pending would keep the loop
        // spinning.
        if (!readOneDatagram())
            break;
    }
}

bool UdpL1Processor::readOneDatagram()
{
    // Large enough for any UDP datagram, so none is cut.
    constexpr int kMaxDatagram = 65536;
    if (m_readBuffer.size() != kMaxDatagram)
        m_readBuffer.resize(kMaxDatagram);
    QHostAddress sender;
    quint16 port = 0;
    const qint64 n = m_socket->readDatagram(m_readBuffer.data(), kMaxDatagram, &sender, &port);
    // An empty datagram reads as 0 and is passed on; only a negative count is a failure.
    if (n < 0)
        return false;
    // The receivers get their own bytes: the buffer is read into again
    // (also from an event loop a receiver may run).
    QByteArray data(m_readBuffer.constData(), static_cast<int>(n));
    emit readyRead(data, sender, port);
    return true;
}

void UdpL1Processor::recreateSocket()
{
    QMutexLocker lock(&m_mutex);
    QUdpSocket* old = m_socket;
    // What waited for the old socket's buffer goes with it.
    m_held->clear();
    if (old) {
        m_lastSocketError = old->error();
        old->disconnect(this);
        // Closed before the new bind, so that its port is free to be taken again.
        old->close();
    }
    auto* fresh = new QUdpSocket(this);
    qWarning() << "new QUdpSocket retry count:" << 1;
    connect(fresh, &QUdpSocket::readyRead, this, &UdpL1Processor::on_processPendingData);
    bindFirstFreePort(fresh);
    m_socket = fresh;
    // Deleted later because this may run inside a slot called by the old socket's own signal.
    if (old)
        old->deleteLater();
}

void UdpL1Processor::setProxy(QNetworkProxy::ProxyType type, const QString& host, quint16 port,
                              const QString& user, const QString& password)
{
    if (m_socket)
        m_socket->setProxy(QNetworkProxy(type, host, port, user, password));
}
