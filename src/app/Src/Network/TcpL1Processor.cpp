#include "TcpL1Processor.h"

#include "InputPacket.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "AssemblyData.h"
#include "UdpL1Processor.h"

#include <QDebug>
#include <QTcpSocket>
#include <QThread>

namespace {
TcpL1Processor* g_instance = nullptr;
}

TcpL1Processor::TcpL1Processor(QObject* parent) : QObject(parent)
{
    g_instance = this;
}

TcpL1Processor::~TcpL1Processor()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TcpL1Processor* TcpL1Processor::instance() { return g_instance; }

void TcpL1Processor::setServer(const QString& host, quint16 port)
{
    m_address = QHostAddress(host);
    m_port = port;
    if (!m_socket)
        createSocket();
    connectSocket();
}

void TcpL1Processor::createSocket()
{
    m_socket = new QTcpSocket(this);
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
    m_socket->connectToHost(m_address, m_port, QIODevice::ReadWrite);
    const bool ok = m_socket->waitForConnected(m_connectTimeoutMs);
    if (ok && m_socket->error() != QAbstractSocket::SocketTimeoutError) {
        connect(m_socket, &QTcpSocket::readyRead, this, &TcpL1Processor::on_processPendingData,
                Qt::UniqueConnection);
        sendSessionId();
    } else {
        qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__)
                           << QStringLiteral("waitForConnected failed! %1:%2: %3")
                                  .arg(m_address.toString())
                                  .arg(m_port)
                                  .arg(m_socket->errorString());
    }
    if (UdpL1Processor* udp = UdpL1Processor::instance())
        udp->setServerAddress(m_address.toString(), m_port);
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
    bool reconnect = err == QAbstractSocket::RemoteHostClosedError
                     || err == QAbstractSocket::SocketTimeoutError;
    if (reconnect) {
        resetSocket();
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
    if (m_socket) {
        m_socket->abort();
        disconnectSocket();
        m_socket->disconnect(this);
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
