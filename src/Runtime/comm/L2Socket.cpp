#include "L2Socket.h"

#include "ConnectFileGuard.h"
#include "SceneRelayDirectory.h"
#include "UdpSocket.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <atomic>

namespace {

std::atomic<double> s_timeoutScale {1.0};

QString connectIniPath(const SceneRelayDirectory::View &scene)
{
    return ConnectFileGuard::sceneFile(scene.sceneName);
}

} // namespace

void L2Socket::setTimeoutScale(double scale)
{
    s_timeoutScale = scale > 0 ? scale : 1.0;
}

L2Socket::L2Socket(QObject *parent) : QObject(parent) {}

L2Socket::~L2Socket()
{
    delete m_ownSocket;
    m_ownSocket = nullptr;
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    if (m_channel) {
        disconnect(m_channel.data(), nullptr, this, nullptr);
        disconnect(this, nullptr, m_channel.data(), nullptr);
    }
}

quint16 L2Socket::localPort() const
{
    return m_ownSocket ? m_ownSocket->localPort() : 0;
}

int L2Socket::timeoutMs(int step) const
{
    return int((m_retryCount + 1) * step * s_timeoutScale.load());
}

bool L2Socket::setDestination(const QString &address, quint16 port, int)
{
    m_address = address;
    m_destination = QHostAddress(address);
    m_port = port;
    prepareRoute();
    m_socketStat = S_IDLE;
    return true;
}

void L2Socket::ensureTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &L2Socket::slot_timeOut);
}

bool L2Socket::searchPort()
{
    // One pass over the range: a machine without a free port gets failure
    // notices rather than a search that never ends.
    const int span = 65535 - FirstLocalPort;
    for (int i = 0; i < span; ++i) {
        if (m_ownSocket->bindPort(quint16(m_portCursor)))
            return true;
        if (++m_portCursor >= 65535)
            m_portCursor = FirstLocalPort;
    }
    qDebug() << "there is no valid port for this socket";
    return false;
}

bool L2Socket::ensureOwnSocket()
{
    if (!m_ownSocket) {
        m_ownSocket = new UdpSocket;
        connect(m_ownSocket, &UdpSocket::readyRead, this, &L2Socket::onDirectDatagram);
    }
    ensureTimer();
    if (m_ownSocket->localPort() != 0)
        return true;
    return searchPort();
}

void L2Socket::dropOwnSocket()
{
    delete m_ownSocket;
    m_ownSocket = nullptr;
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    // A request out over the own socket goes again through the channel.
    if (m_socketStat == S_BUSY)
        m_socketStat = S_IDLE;
}

void L2Socket::useChannel(QObject *channel)
{
    if (channel == m_channel.data())
        return;
    if (m_channel) {
        disconnect(m_channel.data(), SIGNAL(readyRead(QByteArray)), this, SLOT(slot_readData(QByteArray)));
        disconnect(this, SIGNAL(relayDatagram(QByteArray)), m_channel.data(), SLOT(writeDatagram(QByteArray)));
    }
    m_channel = channel;
    connect(channel, SIGNAL(readyRead(QByteArray)), this, SLOT(slot_readData(QByteArray)));
    connect(this, SIGNAL(relayDatagram(QByteArray)), channel, SLOT(writeDatagram(QByteArray)), Qt::QueuedConnection);
}

void L2Socket::prepareRoute()
{
    SceneRelayDirectory &dir = SceneRelayDirectory::instance();
    const SceneRelayDirectory::View scene = dir.scene();
    if (!scene.running)
        return;
    const QString name = QStringLiteral("%1:%2").arg(m_address).arg(m_port);
    const QString path = connectIniPath(scene);
    if (path.isEmpty() || !QFile::exists(path)) {
        logRoute(name, QStringLiteral("direct to ") + name);
        return;
    }
    QSettings ini(path, QSettings::IniFormat);
    m_retryLimit = scene.sceneKind == 2 ? 3 : 4;
    m_name = name;
    const QVariant value = ini.value(m_name);
    if (value.isValid() && scene.sceneKind < 2) {
        logRoute(name, QStringLiteral("cloud device %1").arg(value.toULongLong()));
        if (QObject *ch = dir.penetrateUdpOfDevice(value.toULongLong())) {
            useChannel(ch);
            ensureTimer();
        }
        return;
    }
    logRoute(name, QStringLiteral("direct to ") + name);
    ensureOwnSocket();
}

void L2Socket::logRoute(const QString &name, const QString &route)
{
    // Once per destination: a link may be pointed at the same one again.
    if (m_loggedRoute == name)
        return;
    m_loggedRoute = name;
    qInfo().noquote() << QStringLiteral("gateway link %1 route: %2").arg(name, route);
}

QByteArray L2Socket::datagramOfHead() const
{
    QByteArray d;
    d.append(char(0x06));
    d.append(char(m_seq >> 8));
    d.append(char(m_seq & 0xFF));
    d.append(m_queue.first());
    return d;
}

void L2Socket::sendNext()
{
    SceneRelayDirectory &dir = SceneRelayDirectory::instance();
    const SceneRelayDirectory::View scene = dir.scene();
    const quint64 deviceId = scene.running && !m_name.isEmpty() ? dir.deviceIdByName(m_name) : 0;

    if (scene.running && scene.sceneKind != 2 && deviceId != 0) {
        if (m_ownSocket)
            dropOwnSocket();
        QObject *ch = dir.penetrateUdpOfDevice(deviceId);
        if (!ch) {
            qDebug() << "UDP_PPI_ERR_TIMEROUT2";
            if (!m_queue.isEmpty()) {
                if (m_timer)
                    m_timer->stop();
                failHead();
                endRequest();
                m_socketStat = S_IDLE;
            }
            return;
        }
        useChannel(ch);
        ensureTimer();
        if (m_socketStat == S_IDLE && !m_queue.isEmpty()) {
            m_socketStat = S_BUSY;
            emit relayDatagram(datagramOfHead());
            m_timer->start(timeoutMs(ChannelTimeoutStepMs));
        }
        return;
    }

    if (!ensureOwnSocket()) {
        // No local port could be bound: the request cannot go out.
        if (m_socketStat == S_IDLE && !m_queue.isEmpty()) {
            failHead();
            endRequest();
        }
        return;
    }
    if (m_socketStat == S_IDLE && !m_queue.isEmpty()) {
        m_socketStat = S_BUSY;
        m_ownSocket->sendData(datagramOfHead(), m_destination, m_port);
        m_timer->start(timeoutMs(DirectTimeoutStepMs));
    }
}

void L2Socket::onDirectDatagram(const QByteArray &data, const QHostAddress &from, quint16 fromPort)
{
    // Only the gateway this link talks to may answer it.
    if (fromPort != m_port || !from.isEqual(m_destination, QHostAddress::ConvertV4MappedToIPv4)) {
        qDebug() << "gateway link: datagram from" << from.toString() << fromPort << "ignored";
        return;
    }
    handleDatagram(data);
}

void L2Socket::slot_readData(const QByteArray &data)
{
    if (!m_channel || sender() != m_channel.data())
        return;
    handleDatagram(data);
}

void L2Socket::handleDatagram(const QByteArray &data)
{
    if (data.size() <= 4) {
        qDebug() << "m_socketStat is " << m_socketStat << ", Not the S_BUSY stat, abandon this packet.";
        return;
    }
    const quint16 seq = quint16((quint8(data.at(1)) << 8) | quint8(data.at(2)));
    if (seq != m_seq || data.at(3) != 0 || data.size() == 5)
        return;
    // An answer counts only while its request is out.
    if (m_socketStat != S_BUSY || m_queue.isEmpty())
        return;
    if (m_timer)
        m_timer->stop();
    UdpL7Msg msg;
    msg.address = m_address;
    msg.port = m_port;
    // The answer is its request's, whatever station its last byte names:
    // reported under the request's, so the request it ends is found.
    const QByteArray &head = m_queue.first();
    msg.station = head.isEmpty() ? 0 : quint8(head.at(head.size() - 1));
    msg.data = data.mid(4);
    msg.failed = false;
    m_socketStat = S_IDLE;
    endRequest();
    emit socketReadyRead(msg);
    sendNext();
}

void L2Socket::slot_timeOut()
{
    if (m_timer)
        m_timer->stop();
    ++m_retryCount;
    m_socketStat = S_IDLE;
    qDebug() << "UDP_PPI_ERR_TIMEROUT1" << m_retryCount << m_seq << QDateTime::currentDateTime().toString();
    if (m_retryCount < m_retryLimit) {
        sendNext();
        return;
    }
    if (m_queue.isEmpty())
        return;
    failHead();
    endRequest();
    // Requests of other stations behind this one need not wait for a new one.
    sendNext();
}

void L2Socket::failHead()
{
    UdpL7Msg msg;
    msg.address = m_address;
    msg.port = m_port;
    const QByteArray &head = m_queue.first();
    msg.station = head.isEmpty() ? 0 : quint8(head.at(head.size() - 1));
    msg.data = QByteArray(1, char(msg.station));
    msg.failed = true;
    emit socketReadyRead(msg);
}

void L2Socket::endRequest()
{
    m_retryCount = 0;
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    ++m_seq;
}
