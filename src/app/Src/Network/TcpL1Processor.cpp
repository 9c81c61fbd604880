#include "TcpL1Processor.h"

#include "InputPacket.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "AssemblyData.h"
#include "UdpL1Processor.h"

#include <QDebug>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {
TcpL1Processor* g_instance = nullptr;
}

TcpL1Processor::TcpL1Processor(QObject* parent) : QObject(parent), m_connectTimer(new QTimer(this))
{
    g_instance = this;
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &TcpL1Processor::onConnectTimeout);
}

TcpL1Processor::~TcpL1Processor()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TcpL1Processor* TcpL1Processor::instance() { return g_instance; }

bool TcpL1Processor::isConnecting() const
{
    if (!m_socket)
        return false;
    const auto state = m_socket->state();
    return state == QAbstractSocket::ConnectingState || state == QAbstractSocket::HostLookupState;
}

void TcpL1Processor::abortAttempt()
{
    m_connectTimer->stop();
    if (isConnecting())
        m_socket->abort();
}

void TcpL1Processor::setServer(const QString& host, quint16 port)
{
    const QHostAddress address(host);
    // A connect still under way to another server gives way to this one:
    // while the connect blocked, it had ended before this call could come.
    if (isConnecting() && (address != m_address || port != m_port))
        abortAttempt();
    m_address = address;
    m_port = port;
    if (!m_socket)
        createSocket();
    connectSocket();
}

void TcpL1Processor::awaitServer()
{
    if (!m_socket)
        createSocket();
    // A link that is up stays with its server, as a new address would leave it.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    abortAttempt();
    m_address = QHostAddress();
}

void TcpL1Processor::createSocket()
{
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &TcpL1Processor::onConnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &TcpL1Processor::onSocketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpL1Processor::on_processPendingData);
}

void TcpL1Processor::connectSocket()
{
    checkNetworkValid();
    if (!m_socket)
        return;
    const auto state = m_socket->state();
    if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ConnectingState
        || state == QAbstractSocket::HostLookupState || m_address.isNull()) {
        return;
    }
    m_connectTimedOut = false;
    // In the background: the window goes on answering while a server that
    // drops the first packets keeps the connect waiting up to the limit.
    m_connectTimer->start(m_connectTimeoutMs);
    m_socket->connectToHost(m_address, m_port, QIODevice::ReadWrite);
    if (UdpL1Processor* udp = UdpL1Processor::instance())
        udp->setServerAddress(m_address.toString(), m_port);
}

void TcpL1Processor::onConnected()
{
    m_connectTimer->stop();
    sendSessionId();
}

void TcpL1Processor::onSocketError(QAbstractSocket::SocketError)
{
    // Errors of a link that is up are seen by the next write.
    if (!m_connectTimer->isActive())
        return;
    m_connectTimer->stop();
    connectFailed(m_socket->errorString());
}

void TcpL1Processor::onConnectTimeout()
{
    if (!isConnecting())
        return;
    m_connectTimedOut = true;
    m_socket->abort();
    connectFailed(QStringLiteral("Socket operation timed out"));
}

void TcpL1Processor::connectFailed(const QString& why)
{
    qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__)
                       << QStringLiteral("waitForConnected failed! %1:%2: %3").arg(m_address.toString()).arg(m_port).arg(why);
}

void TcpL1Processor::sendSessionId()
{
    AssemblyData payload;
    payload.appendUInt8(static_cast<quint8>(m_sessionId.size()));
    payload.appendBytes(m_sessionId);
    OutputPacket packet(0, 0x1208, 0);
    packet.pack(payload.data(), payload.length(), nullptr);
    write(packet.getData(), static_cast<quint16>(packet.getDataSize()));
}

qint64 TcpL1Processor::write(const char* data, quint16 length)
{
    if (!m_socket)
        return 0;
    const auto err = m_socket->error();
    const bool reconnect = err == QAbstractSocket::RemoteHostClosedError
                           || err == QAbstractSocket::SocketTimeoutError || m_connectTimedOut;
    if (reconnect) {
        resetSocket();
    } else if (isConnecting()) {
        // Not before the session id: queued until the service confirms it.
        m_sendQueue.append(QByteArray(data, length));
        return 0;
    } else if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        const qint64 n = m_socket->write(data, length);
        m_socket->flush();
        return n < 0 ? 0 : n;
    }
    connectSocket();
    m_sendQueue.append(QByteArray(data, length));
    return 0;
}

void TcpL1Processor::onSessionReply(InputPacket& packet)
{
    const int size = packet.getRawDataSize();
    const char* raw = packet.getRawData();
    if (size < 2 || !raw)
        return;
    if (static_cast<quint8>(raw[0]) == 1) {
        const int len = static_cast<quint8>(raw[1]);
        // Keep only what the reply really holds.
        m_sessionId = QByteArray(raw + 2, qMin(len, size - 2));
        flushSendQueue();
    } else {
        qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__) << "Session ID error: the server refused the session";
    }
}

void TcpL1Processor::flushSendQueue()
{
    // Frames that cannot go out now are queued again by write().
    QList<QByteArray> frames;
    frames.swap(m_sendQueue);
    for (const QByteArray& f : frames)
        write(f.constData(), static_cast<quint16>(f.size()));
}

void TcpL1Processor::resetSocket()
{
    m_sendQueue.clear();
    m_connectTimer->stop();
    m_connectTimedOut = false;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        disconnectSocket();
        m_socket->deleteLater();
        m_socket = nullptr;
        qInfo() << "delete socket";
    }
    createSocket();
}

void TcpL1Processor::disconnectSocket()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    qInfo() << "disconnect socket";
    m_socket->disconnectFromHost();
    m_socket->abort();
    QThread::msleep(100);
}

void TcpL1Processor::on_processPendingData()
{
    auto* s = qobject_cast<QTcpSocket*>(sender());
    if (!s)
        s = m_socket;
    if (!s)
        return;
    // A slice per turn of the event loop: a burst from the service is cut
    // into frames and answered piece by piece, and the window stays answering.
    const qint64 slice = 64 * 1024;
    QByteArray data = s->read(slice);
    if (s->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, "on_processPendingData", Qt::QueuedConnection);
    if (!data.isEmpty())
        emit readyRead(data);
}
