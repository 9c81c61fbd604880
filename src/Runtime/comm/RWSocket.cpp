#include "RWSocket.h"

#include "ConnectFileGuard.h"
#include "SceneRelayDirectory.h"
#include "TunnelPacket.h"

#include <QDebug>
#include <QDir>
#include <QMetaType>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <cstring>

const char *const RWSocket::DefaultBoxAddressText = "192.168.125.1";

namespace {

// Shared by every tunnel of the process: the next local port to try.
std::atomic<int> s_portCounter {RWSocket::FirstLocalPort};

QMutex s_defaultAddressMutex;
QHostAddress s_defaultAddress {QString::fromLatin1(RWSocket::DefaultBoxAddressText)};

constexpr int kHeaderSize = TunnelPacket::HeaderSize;
constexpr int kPortRange = 65536 - RWSocket::FirstLocalPort;

bool sameHost(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

void RWSocket::setDefaultRemoteAddress(const QHostAddress &address)
{
    QMutexLocker lock(&s_defaultAddressMutex);
    s_defaultAddress = address;
}

QHostAddress RWSocket::defaultRemoteAddress()
{
    QMutexLocker lock(&s_defaultAddressMutex);
    return s_defaultAddress;
}

int RWSocket::messageSizeOfType(int type)
{
    static const int sizes[] = {270, 260, 126, 270, 268, 272, 116, 270, 270, 270, 260, 264, 292};
    if (type < 0 || type > 12)
        return 0;
    return sizes[type];
}

void RWSocket::markFailure(int type, char *rec, quint8 status)
{
    switch (type) {
    case 0: case 7: case 8: case 9: rec[268] = char(status); break;
    case 1: {
        const quint8 station = quint8(rec[9]);
        if (station != 0) {
            qDebug("packetErrMsg da %d", station);
            std::memset(rec, 0, 260);
            rec[4] = 7;
            rec[257] = char(station);
        } else {
            qDebug("packetErrMsg err da %d", 0);
        }
        rec[14] = char(status);
        break;
    }
    case 2: rec[124] = char(status); break;
    case 3: rec[269] = char(status); break;
    case 4: rec[266] = char(status); break;
    case 5: rec[270] = char(status); break;
    case 6: rec[112] = char(status); break;
    case 10:
        rec[14] = char(status);
        rec[257] = rec[9];
        break;
    case 11: rec[262] = char(status); break;
    case 12:
        std::memset(rec, 0, 292);
        rec[290] = 1;
        rec[291] = 1;
        break;
    default: break;
    }
}

int RWSocket::s_checkUnitMs = 1000;

void RWSocket::setCheckUnit(int ms)
{
    s_checkUnitMs = ms > 0 ? ms : 1000;
}

namespace {
// Read by the sockets in their drivers' threads.
std::atomic<int> g_heartbeatMs {RWSocket::HeartbeatPeriodMs};
} // namespace

void RWSocket::setHeartbeatPeriod(int ms)
{
    g_heartbeatMs = ms > 0 ? ms : HeartbeatPeriodMs;
}

int RWSocket::heartbeatPeriod()
{
    return g_heartbeatMs;
}

RWSocket::RWSocket(int typeCode, const UartCfg *cfg, QObject *parent) : QObject(parent)
{
    if (typeCode >= 0 && typeCode <= 11 && cfg)
        m_uart = *cfg;
    else
        m_uart = UartCfg {0, 0, 0, 0, 0};
    m_dest = TunnelDestination();
    init(typeCode);
}

RWSocket::RWSocket(int typeCode, const TunnelDestination *dest, QObject *parent) : QObject(parent)
{
    m_uart = UartCfg {0, 0, 0, 0, 0};
    if (typeCode == 12 && dest)
        m_dest = *dest;
    init(typeCode);
}

void RWSocket::init(int typeCode)
{
    m_remoteAddress = defaultRemoteAddress();
    m_typeCode = typeCode;
    m_linkPhase = 0;
    m_supervised = 0;
    m_channel = nullptr;
    qRegisterMetaType<QAbstractSocket::SocketError>("SocketError");
    qRegisterMetaType<QAbstractSocket::SocketState>("SocketState");
    createSocket();

    m_heartbeatTimer = new QTimer;
    connect(m_heartbeatTimer, &QTimer::timeout, this, &RWSocket::slot_heartBeat);
    m_readTimer = new QTimer;
    connect(m_readTimer, &QTimer::timeout, this, qOverload<>(&RWSocket::slot_readData));
    m_readTimer->start(100);
    m_checkTimer = new QTimer;
    connect(m_checkTimer, &QTimer::timeout, this, &RWSocket::slot_checkTimeout);
    m_checkTimer->start(2 * s_checkUnitMs);
    m_messageSize = messageSizeOfType(typeCode);
    if (m_messageSize == 0)
        qWarning() << "unknown tunnel type" << typeCode;

    qDebug() << " sizeof UartCfg" << UartCfg::WireSize;
    qDebug() << " COMNum:" << m_uart.port;
    qDebug() << "   baud:" << m_uart.baud;
    qDebug() << "dataBit:" << m_uart.dataBits;
    qDebug() << "stopBit:" << m_uart.stopBits;
    qDebug() << " parity:" << m_uart.parity;

    const SceneRelayDirectory::View scene = SceneRelayDirectory::instance().scene();
    if (scene.running && scene.page) {
        m_page = scene.page;
        // Queued: the page lives in the GUI thread.
        connect(this, SIGNAL(stateChanged(quint16)), scene.page, SLOT(slot_deviceStateChanged(quint16)),
                Qt::QueuedConnection);
    }
    applyAddressReplacement();
    logRoute();
}

void RWSocket::logRoute() const
{
    SceneRelayDirectory &dir = SceneRelayDirectory::instance();
    const SceneRelayDirectory::View scene = dir.scene();
    if (!scene.running)
        return;
    // The same choice as choosePath: a cloud scene's bound device, else the box.
    const quint64 device = scene.sceneKind < 2 ? dir.deviceIdByName(addressKey()) : 0;
    const QString route = device != 0 ? QStringLiteral("cloud device %1").arg(device)
                                      : QStringLiteral("box %1:%2").arg(m_remoteAddress.toString()).arg(BoxPort);
    qInfo().noquote() << QStringLiteral("tunnel %1 (type %2) route: %3").arg(addressKey()).arg(m_typeCode).arg(route);
}

void RWSocket::createSocket()
{
    m_socket = new QUdpSocket;
    connect(m_socket, &QUdpSocket::connected, this, &RWSocket::slot_connected);
    connect(m_socket, &QUdpSocket::errorOccurred, this, &RWSocket::slot_error);
    connect(m_socket, &QUdpSocket::stateChanged, this, &RWSocket::slot_statChanged);
    connect(m_socket, &QUdpSocket::readyRead, this, qOverload<>(&RWSocket::slot_readData));
}

QString RWSocket::addressKey() const
{
    if (m_typeCode == 12)
        return QStringLiteral("%1:%2").arg(m_dest.addressText()).arg(m_dest.port);
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(DefaultBoxAddressText)).arg(BoxPort + m_uart.port);
}

void RWSocket::applyAddressReplacement()
{
    const SceneRelayDirectory::View scene = SceneRelayDirectory::instance().scene();
    if (!scene.running)
        return;
    const QString path = ConnectFileGuard::sceneFile(scene.sceneName);
    if (path.isEmpty()) {
        m_remoteAddress = defaultRemoteAddress();
        return;
    }
    QSettings ini(path, QSettings::IniFormat);
    const QString value =
        ini.value(addressKey() + QStringLiteral("new IP"), QString::fromLatin1(DefaultBoxAddressText)).toString();
    const QStringList parts = value.split(QLatin1Char(':'));
    const QString text = (parts.size() >= 3 ? parts.at(1) : parts.at(0)).trimmed();
    if (text == QLatin1String(DefaultBoxAddressText)) {
        m_remoteAddress = defaultRemoteAddress();
    } else if (!ConnectFileGuard::isIPv4Text(text)) {
        qWarning() << "connect.ini: replacement" << value << "of" << addressKey() << "is no IPv4 address; kept the default";
        m_remoteAddress = defaultRemoteAddress();
    } else {
        m_remoteAddress = QHostAddress(text);
    }
}

RWSocket::Path RWSocket::choosePath()
{
    Path p;
    SceneRelayDirectory &dir = SceneRelayDirectory::instance();
    const SceneRelayDirectory::View scene = dir.scene();
    p.pageRunning = scene.running;
    if (!p.pageRunning) {
        return p;
    }
    p.sceneKind = scene.sceneKind;
    p.deviceId = dir.deviceIdByName(addressKey());
    if (p.deviceId != 0) {
        dir.withChannel(p.deviceId, [this, id = p.deviceId](QObject *ch) {
            if (!ch || ch == m_channel.data())
                return;
            qDebug() << "devID:" << id << "udp OK";
            // By handle: the old channel may be gone already.
            disconnect(m_relayIn);
            disconnect(m_relayOut);
            m_channel = ch;
            m_relayIn = connect(ch, SIGNAL(readyRead(QByteArray)), this, SLOT(slot_readData(QByteArray)));
            m_relayOut = connect(this, SIGNAL(relayDatagram(QByteArray)), ch, SLOT(writeDatagram(QByteArray)),
                                 Qt::QueuedConnection);
            qDebug() << "udp OK end";
        });
    }
    p.relayed = p.sceneKind < 2 && m_channel;
    return p;
}

quint16 RWSocket::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

int RWSocket::checkInterval() const
{
    return m_checkTimer ? m_checkTimer->interval() : 0;
}

bool RWSocket::bindLocalPort()
{
    // One full round of the range at most: a busy machine gets a failure
    // notice, not an endless search.
    // A port taken by someone else is part of the search, not a link error.
    m_binding = true;
    for (int attempt = 0; attempt < kPortRange; ++attempt) {
        const int port = s_portCounter.load();
        if (m_socket->bind(QHostAddress::AnyIPv4, quint16(port), QAbstractSocket::DontShareAddress)) {
            m_binding = false;
            return true;
        }
        int expected = port;
        const int next = port >= 65535 ? FirstLocalPort : port + 1;
        s_portCounter.compare_exchange_strong(expected, next);
    }
    m_binding = false;
    return false;
}

int RWSocket::openLink()
{
    clearInFlight();
    if (m_socket->state() != QAbstractSocket::BoundState) {
        if (!bindLocalPort()) {
            qWarning() << "tunnel: no free local port from" << FirstLocalPort;
            handUpLinkNotice();
            return 0;
        }
    }
    if (!m_socket->isOpen())
        m_socket->open(QIODevice::ReadWrite);
    slot_connected();
    return 1;
}

int RWSocket::buildPacket(char *buf, quint16 function, const char *payload, int payloadLen, quint32 lengthField,
                          quint16 seq) const
{
    TunnelPacket h;
    h.function = function;
    h.typeCode = quint16(m_typeCode);
    if (m_typeCode == 12) {
        h.address4 = quint32(quint8(m_dest.address[0])) | (quint32(quint8(m_dest.address[1])) << 8)
            | (quint32(quint8(m_dest.address[2])) << 16) | (quint32(quint8(m_dest.address[3])) << 24);
        h.portField = m_dest.port;
    } else {
        h.portField = m_uart.port & 1;
    }
    h.length = lengthField;
    h.seq = seq;
    h.writeHeader(buf);
    if (payloadLen > 0)
        std::memcpy(buf + kHeaderSize, payload, size_t(payloadLen));
    return kHeaderSize + payloadLen;
}

qint64 RWSocket::sendDirect(const char *data, int size)
{
    if (m_remoteAddress.isNull())
        return -1;
    return m_socket->writeDatagram(data, size, m_remoteAddress, BoxPort);
}

void RWSocket::sendRelay(const char *data, int size)
{
    emit relayDatagram(QByteArray(data, size));
}

void RWSocket::slot_connected()
{
    m_heartbeatTimer->stop();
    qDebug() << "connect to " << m_remoteAddress.toString() << " success!" << QThread::currentThread();
    char buf[PacketBufferSize];
    char payload[TunnelDestination::WireSize];
    int payloadLen;
    if (m_typeCode == 12) {
        m_dest.toWire(payload);
        payloadLen = TunnelDestination::WireSize;
    } else {
        UartCfg c = m_uart;
        c.port = m_uart.port & 1;
        c.toWire(payload);
        payloadLen = UartCfg::WireSize;
    }
    const int n = buildPacket(buf, FC_OPENDEV, payload, payloadLen, quint32(payloadLen), nextSeq());
    qDebug() << "send FC_OPENDEV remoteUdpAddr" << m_remoteAddress.toString();
    const Path p = choosePath();
    if (!p.pageRunning || p.sceneKind >= 2) {
        if (!m_remoteAddress.isNull())
            sendDirect(buf, n);
    } else if (p.deviceId != 0 && m_channel) {
        sendRelay(buf, n);
    }
    m_heartbeatTimer->start(heartbeatPeriod());
}

int RWSocket::writeDev(char *message, int length)
{
    if (!message || length < 0 || m_messageSize == 0) {
        qWarning() << "<writeDev> bad request of length" << length;
        return length;
    }
    const int payloadLen = length > int(TunnelPacket::LengthBias) ? length - int(TunnelPacket::LengthBias) : length;
    if (payloadLen + kHeaderSize > InFlightSlot::PacketCapacity) {
        // Could never be kept for a resend: refuse it at once.
        qWarning() << "<writeDev> message too long" << length;
        handUpFailure(message, payloadLen, StatusFailed);
        return length;
    }
    if (m_socket->state() != QAbstractSocket::BoundState) {
        openLink();
        handUpLinkNotice();
        return length;
    }
    const Path p = choosePath();
    if (p.relayed && p.deviceId != 0 && m_linkPhase < 2) {
        ++m_linkPhase;
        openLink();
        handUpLinkNotice();
        return length;
    }
    char buf[PacketBufferSize];
    const quint16 seq = nextSeq();
    const int n = buildPacket(buf, FC_DATA, message, payloadLen, quint32(length), seq);
    m_heartbeatTimer->stop();

    qint64 sent = -1;
    if (p.relayed) {
        sendRelay(buf, n);
        sent = n;
    } else if (p.pageRunning && p.sceneKind < 2) {
        handUpLinkNotice();
    } else if (m_remoteAddress.isNull()) {
        handUpLinkNotice();
    } else {
        sent = sendDirect(buf, n);
        if (sent < 0) {
            QMutexLocker lock(&m_socketMutex);
            QUdpSocket *old = m_socket;
            old->disconnect(this);
            qWarning() << "new QUdpSocket retry count:" << 1;
            createSocket();
            old->close();
            delete old;
            sent = sendDirect(buf, n);
        }
    }
    if (!m_heartbeatTimer->isActive())
        m_heartbeatTimer->start(heartbeatPeriod());

    if (sent < n || m_typeCode == 11) {
        qDebug() << "<writeDev> wlen sndLen " << sent << n;
        handUpFailure(message, payloadLen, StatusFailed);
        return length;
    }

    QMutexLocker lock(&m_slotMutex);
    for (InFlightSlot &s : m_slots) {
        if (s.state != 0)
            continue;
        s.state = 1;
        s.sentLength = n;
        s.ticksLeft = m_supervised + 1;
        s.resendsLeft = 2;
        std::memset(s.packet, 0, sizeof(s.packet));
        std::memcpy(s.packet, buf, size_t(n));
        s.seq = seq;
        return length;
    }
    lock.unlock();
    // All slots busy: report it now rather than leave the driver waiting.
    qDebug() << "<writeDev> msgCache == NULL ";
    handUpFailure(message, payloadLen, StatusFailed);
    return length;
}

QByteArray RWSocket::recordFromPayload(const char *payload, quint32 size) const
{
    QByteArray rec(m_messageSize, '\0');
    const quint32 n = qMin(size, quint32(m_messageSize));
    if (n > 0)
        std::memcpy(rec.data(), payload, n);
    return rec;
}

void RWSocket::handUp(const QByteArray &record)
{
    {
        QMutexLocker lock(&m_rxMutex);
        m_rxList.append(record);
    }
    emit readyRead();
}

void RWSocket::handUpFailure(const char *message, int size, quint8 status)
{
    if (m_messageSize == 0)
        return;
    QByteArray rec = recordFromPayload(message, quint32(qMax(0, size)));
    markFailure(m_typeCode, rec.data(), status);
    handUp(rec);
}

void RWSocket::handUpLinkNotice()
{
    if (m_messageSize == 0)
        return;
    QByteArray rec(m_messageSize, '\0');
    markFailure(m_typeCode, rec.data(), StatusLinkNotice);
    handUp(rec);
}

int RWSocket::takeMessage(char *dest)
{
    QMutexLocker lock(&m_rxMutex);
    if (m_rxList.isEmpty())
        return 0;
    const QByteArray rec = m_rxList.takeFirst();
    std::memcpy(dest, rec.constData(), size_t(m_messageSize));
    return m_messageSize;
}

void RWSocket::setLinkTimeout(int seconds)
{
    if (seconds > 0) {
        m_supervised = 1;
        m_checkTimer->start((seconds + 2) * s_checkUnitMs);
    } else {
        m_supervised = 0;
    }
}

void RWSocket::clearInFlight()
{
    QList<QByteArray> failed;
    {
        QMutexLocker lock(&m_slotMutex);
        for (InFlightSlot &s : m_slots) {
            if (s.state == 1) {
                QByteArray rec = recordFromPayload(s.packet + kHeaderSize,
                                                   quint32(qMax(0, s.sentLength - kHeaderSize)));
                markFailure(m_typeCode, rec.data(), StatusFailed);
                failed.append(rec);
            }
            s.state = 0;
        }
    }
    for (const QByteArray &rec : qAsConst(failed))
        handUp(rec);
}

void RWSocket::slot_heartBeat()
{
    char buf[kHeaderSize];
    TunnelPacket h;
    h.function = FC_HEARTBEAT;
    h.typeCode = quint16(m_typeCode);
    h.writeHeader(buf);
    const Path p = choosePath();
    if (p.relayed) {
        if (m_linkPhase == 0 || m_linkPhase == 1) {
            ++m_linkPhase;
            openLink();
            handUpLinkNotice();
        } else {
            sendRelay(buf, kHeaderSize);
        }
    } else {
        sendDirect(buf, kHeaderSize);
    }
}

void RWSocket::slot_checkTimeout()
{
    const Path p = SceneRelayDirectory::instance().scene().running ? choosePath() : Path();
    QList<QByteArray> failed;
    {
        QMutexLocker lock(&m_slotMutex);
        for (int i = 0; i < SlotCount; ++i) {
            InFlightSlot &s = m_slots[i];
            if (s.state != 1)
                continue;
            if (--s.ticksLeft > 0)
                continue;
            if (s.resendsLeft > 0) {
                --s.resendsLeft;
                s.ticksLeft = m_supervised + 1;
                if (p.relayed) {
                    if (m_typeCode == 12) {
                        s.seq = nextSeq();
                        s.packet[16] = char(s.seq & 0xFF);
                        s.packet[17] = char(s.seq >> 8);
                    }
                    sendRelay(s.packet, s.sentLength);
                } else {
                    qDebug() << "send retry" << s.sentLength << m_remoteAddress.toString();
                    if (sendDirect(s.packet, s.sentLength) <= 0)
                        qDebug() << "<checkTimeout> m_socket->writeDatagram <= 0";
                }
            } else {
                if (m_typeCode != 12)
                    ++m_timeoutCount;
                qDebug() << "return timeout msg to up layer " << i << "netstate:" << m_linkPhase;
                QByteArray rec = recordFromPayload(s.packet + kHeaderSize,
                                                   quint32(qMax(0, s.sentLength - kHeaderSize)));
                markFailure(m_typeCode, rec.data(), StatusFailed);
                failed.append(rec);
                s.state = 0;
            }
        }
    }
    for (const QByteArray &rec : qAsConst(failed))
        handUp(rec);

    if (m_timeoutCount > m_supervised + 1) {
        m_timeoutCount = 0;
        if (m_linkPhase > 2) {
            m_linkPhase = 2;
            openLink();
            emit stateChanged(portState(1));
        } else {
            emit stateChanged(portState(0));
        }
        handUpLinkNotice();
    }
}

void RWSocket::slot_readData()
{
    if (!m_socket || !m_socket->hasPendingDatagrams())
        return;
    char buf[PacketBufferSize];
    QHostAddress from;
    quint16 fromPort = 0;
    const qint64 n = m_socket->readDatagram(buf, sizeof(buf), &from, &fromPort);
    if (n < 0)
        return;
    // Only the box this tunnel talks to may answer it.
    if (fromPort != BoxPort || !sameHost(from, m_remoteAddress)) {
        qDebug() << "tunnel: datagram from" << from.toString() << fromPort << "ignored";
        return;
    }
    handleReply(buf, int(n), false);
}

void RWSocket::slot_readData(const QByteArray &datagram)
{
    if (!m_channel || sender() != m_channel.data())
        return;
    const SceneRelayDirectory::View scene = SceneRelayDirectory::instance().scene();
    if (!scene.running || scene.sceneKind >= 2)
        return;
    handleReply(datagram.constData(), datagram.size(), true);
}

void RWSocket::handleReply(const char *data, int size, bool viaRelay)
{
    TunnelPacket h;
    if (!TunnelPacket::readHeader(data, size, &h))
        return;
    m_linkPhase = 3;
    const quint32 payloadLen = h.payloadLength();
    const bool complete = quint64(size) >= quint64(kHeaderSize) + quint64(payloadLen);

    if (complete && h.status == TunnelPacket::Ok) {
        emit stateChanged(portState(3));
        // A reply shorter than a whole record carries no value: the request
        // failed, however much of it arrived.
        const bool whole = payloadLen >= quint32(m_messageSize);
        QByteArray rec;
        bool found = false;
        {
            QMutexLocker lock(&m_slotMutex);
            for (InFlightSlot &s : m_slots) {
                if (s.state != 1 || s.seq != h.seq)
                    continue;
                TunnelPacket sent;
                TunnelPacket::readHeader(s.packet, kHeaderSize, &sent);
                if (sent.function != h.function || sent.typeCode != h.typeCode)
                    continue;
                if (whole) {
                    rec = recordFromPayload(data + kHeaderSize, payloadLen);
                } else {
                    rec = recordFromPayload(s.packet + kHeaderSize, quint32(qMax(0, s.sentLength - kHeaderSize)));
                    markFailure(m_typeCode, rec.data(), StatusFailed);
                }
                s.state = 0;
                found = true;
                break;
            }
        }
        if (found) {
            if (whole)
                m_timeoutCount = 0;
            else
                qDebug() << "short reply" << payloadLen << "of" << m_messageSize << "for sn" << h.seq;
            handUp(rec);
        } else if (viaRelay && m_typeCode == 11 && h.function == FC_DATA && h.typeCode == 11) {
            if (whole)
                handUp(recordFromPayload(data + kHeaderSize, payloadLen));
            else
                qDebug() << "short record" << payloadLen << "dropped";
        } else if (viaRelay) {
            qDebug() << "can find sn " << h.seq;
        }
        return;
    }

    if (!viaRelay) {
        qDebug() << "udp conn rcv errCode " << h.status;
        if (h.status == TunnelPacket::DeviceOpened) {
            qDebug() << "Open dev successfully: " << m_remoteAddress.toString();
            if (m_typeCode == 1 || m_typeCode == 10)
                handUpLinkNotice();
            emit stateChanged(portState(2));
        } else if (h.status == TunnelPacket::ReopenRequested) {
            openLink();
            emit stateChanged(portState(1));
            handUpLinkNotice();
        } else {
            emit stateChanged(portState(1));
            handUpLinkNotice();
        }
    } else {
        qDebug() << "udp conn rcv errCode from remote path" << h.status;
        if (h.status == TunnelPacket::DeviceOpened) {
            qDebug() << "Open dev successfully remote: " << m_remoteAddress.toString();
            handUpLinkNotice();
            emit stateChanged(portState(2));
        } else if (h.status == TunnelPacket::ReopenRequested) {
            openLink();
            emit stateChanged(portState(1));
            handUpLinkNotice();
        } else {
            handUpLinkNotice();
        }
    }
}

void RWSocket::slot_error(QAbstractSocket::SocketError error)
{
    if (m_binding)
        return;
    qDebug() << "connect err " << error;
    handUpLinkNotice();
}

void RWSocket::slot_statChanged(QAbstractSocket::SocketState state)
{
    qDebug() << "connect changeed " << state;
}

RWSocket::~RWSocket()
{
    for (QTimer *t : {m_heartbeatTimer, m_readTimer, m_checkTimer}) {
        if (t) {
            t->stop();
            delete t;
        }
    }
    m_heartbeatTimer = m_readTimer = m_checkTimer = nullptr;

    const SceneRelayDirectory::View scene = SceneRelayDirectory::instance().scene();
    char buf[kHeaderSize];
    buildPacket(buf, FC_CLOSE, nullptr, 0, 0, nextSeq());
    const bool channelHeld = !m_channel.isNull();
    if (!scene.running || scene.sceneKind >= 2 || !channelHeld) {
        if (m_socket && m_socket->state() == QAbstractSocket::BoundState)
            sendDirect(buf, kHeaderSize);
    } else if (m_linkPhase >= 2) {
        sendRelay(buf, kHeaderSize);
    }
    disconnect(m_relayIn);
    disconnect(m_relayOut);
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
}
