/*
 * Keeps one TCP connection to a loopback address without making the caller wait. setServer()
 * starts an attempt, and its outcome comes back through socket signals or a single-shot timer.
 * write() sends at once only while the link is up; otherwise it copies the bytes into a queue that
 * onConnected() empties in order. A closed or timed-out link is noticed by the next write(), which
 * puts a new socket in its place and connects again, so nothing is retried until there is
 * something to send.
 */
#include "TcpClient.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

namespace {
int g_connectTimeoutMs = 30000;

bool isLoopbackHost(const QHostAddress& a)
{
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped)
        return (v4 >> 24) == 127;
    return a.isLoopback();
}
} // namespace

TcpClient::TcpClient(QObject* parent) : QObject(parent) {}

TcpClient::~TcpClient()
{
    // Signals are cut before the abort so that no slot runs on an object being destroyed. The
    // socket was created without a parent, so it is deleted by hand.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    delete m_socket;
}

void TcpClient::setConnectTimeout(int ms) { g_connectTimeoutMs = ms; }

bool TcpClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool TcpClient::isConnecting() const
{
    return m_socket
        && (m_socket->state() == QAbstractSocket::ConnectingState
            || m_socket->state() == QAbstractSocket::HostLookupState);
}

void TcpClient::setServer(const QString& host, const QString& port)
{
    // Only a literal address is parsed here; a host name gives a null address, with which
    // connectSocket() does not connect.
    QHostAddress address(host);
    if (!address.isNull() && !isLoopbackHost(address)) {
        qWarning().noquote() << "local HMI link refused for a host that is not this PC:" << host;
        address = QHostAddress();
    }
    m_address = address;
    bool ok = false;
    // Text that is no number, or a number such as 70000 that is above 65535, gives port 0.
    const uint p = port.toUInt(&ok, 10);
    m_port = ok && p <= 0xFFFF ? quint16(p) : 0;
    if (!m_socket)
        createSocket();
    connectSocket();
}

void TcpClient::createSocket()
{
    m_socket = new QTcpSocket;
    // The connect's outcome comes as signals: the window's thread never
    // waits for a peer that drops the connect (at most the bound below
    // passes before the attempt is given up).
    connect(m_socket, &QTcpSocket::connected, this, &TcpClient::onConnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &TcpClient::onConnectFailed);
    // The timer belongs to this object and not to the socket, so one timer serves all sockets that
    // resetSocket() creates.
    if (!m_connectBound) {
        m_connectBound = new QTimer(this);
        m_connectBound->setSingleShot(true);
        connect(m_connectBound, &QTimer::timeout, this, &TcpClient::onConnectTimedOut);
    }
}

void TcpClient::connectSocket()
{
    if (!m_socket)
        return;
    const auto state = m_socket->state();
    if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ConnectingState || m_address.isNull()) {
        return;
    }
    qInfo() << "connect to server : " << m_address << m_port;
    m_socket->connectToHost(m_address, m_port, QIODevice::ReadWrite);
    // The limit is armed only for an attempt still under way. One that failed inside
    // connectToHost() has ended already, and a timer started for it would report a second failure.
    if (m_socket->state() == QAbstractSocket::ConnectingState || m_socket->state() == QAbstractSocket::HostLookupState)
        m_connectBound->start(g_connectTimeoutMs);
}

void TcpClient::onConnected()
{
    m_connectBound->stop();
    // The same socket can connect more than once, so the connection is made unique to keep the
    // slot from being attached twice.
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpClient::on_processPendingData, Qt::UniqueConnection);
    qDebug() << "local HMI link connected to" << m_address << m_port;
    // What waited for the link goes first.
    flushSendQueue();
}

void TcpClient::onConnectFailed()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    m_connectBound->stop();
    qDebug().noquote() << QStringLiteral("local HMI link to %1:%2 failed: %3")
                              .arg(m_address.toString())
                              .arg(m_port)
                              .arg(m_socket->errorString());
}

void TcpClient::onConnectTimedOut()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    qDebug().noquote() << QStringLiteral("local HMI link to %1:%2 failed: no answer in %3 ms")
                              .arg(m_address.toString())
                              .arg(m_port)
                              .arg(g_connectTimeoutMs);
    // As a connect that timed out: the next write starts again on a new socket.
    m_timedOut = true;
    // abort() sets no time-out error on the socket, which is why write() tests the flag beside the
    // error code.
    m_socket->abort();
}

void TcpClient::disconnectSocket()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    qInfo() << "disconnect socket";
    m_socket->disconnectFromHost();
    m_socket->abort();
}

void TcpClient::resetSocket()
{
    // Whatever waited for the old link is dropped, so a caller that wants its data kept must queue
    // it after this call.
    m_sendQueue.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        disconnectSocket();
        delete m_socket;
        m_socket = nullptr;
        qInfo() << "delete socket";
    }
    createSocket();
}

// Returns the socket's own result when the link is up, and 0 when the bytes were queued or there
// is no socket.
qint64 TcpClient::write(const char* data, qint64 length)
{
    if (!m_socket)
        return 0;
    const auto error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::SocketTimeoutError || m_timedOut) {
        m_timedOut = false;
        qDebug().noquote() << QStringLiteral("local HMI link lost (%1), connecting again").arg(m_socket->errorString());
        resetSocket();
        // Queued after the reset, which empties the queue, and before the connect that will send
        // it.
        m_sendQueue.append(QByteArray(data, int(length)));
        connectSocket();
        return 0;
    }
    if (isConnecting()) {
        // Queued, not left in the socket: a connect given up would drop it.
        m_sendQueue.append(QByteArray(data, int(length)));
        return 0;
    }
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        const qint64 n = m_socket->write(data, length);
        m_socket->flush();
        return n;
    }
    m_sendQueue.append(QByteArray(data, int(length)));
    connectSocket();
    return 0;
}

void TcpClient::flushSendQueue()
{
    if (m_flushing)
        return;
    m_flushing = true;
    // The link is tested on each turn because write() appends to this same queue when it is down,
    // and the loop would then never end.
    while (!m_sendQueue.isEmpty() && isConnected()) {
        const QByteArray item = m_sendQueue.takeFirst();
        write(item.constData(), item.size());
    }
    m_flushing = false;
}

void TcpClient::on_processPendingData()
{
    QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        emit readyRead(bytes);
}
