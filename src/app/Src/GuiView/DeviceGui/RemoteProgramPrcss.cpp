#include "RemoteProgramPrcss.h"

#include "NetworkState.h"
#include "ClientSession.h"
#include "Data/MyDeviceInfo.h"
#include "InputPacket.h"
#include "LocalAddresses.h"
#include "NativeUdpSocket.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "SceneProcessor.h"
#include "SocketReadyWatch.h"
#include "UdpL1Processor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTime>
#include <QtDebug>
#include <QtEndian>

#include <cstring>

#define log(text) logAt(__LINE__, text)

namespace {

const quint16 kCmdData = 0x1000;
const quint16 kCmdKeyRefused = 0x1007;
const quint16 kSerialOpen = 1;
const quint16 kSerialStop = 5;
const int kMaxOpenAttempts = 3;
const int kMaxHeartbeats = 3;
const int kStopRepeats = 3;
const int kNameField = 64;
const int kMacField = 17;

RemoteProgramPrcss::Timing g_timing;
QHostAddress g_bindAddress(QHostAddress::Any);
// Shared by every session of the process; frames carry its low 16 bits.
quint32 g_frameCounter = 0;

QByteArray heartbeatPayload() { return QByteArray("\xFF\xC1", 2); }
QByteArray stopNoticePayload() { return QByteArray("\xFF\xCD", 2); }

bool sameEndpoint(const QHostAddress& a, const QHostAddress& b)
{
    bool okA = false, okB = false;
    const quint32 va = a.toIPv4Address(&okA);
    const quint32 vb = b.toIPv4Address(&okB);
    if (okA && okB)
        return va == vb;
    return a == b;
}

// UTF-8 of the text, at most max bytes, never ending inside a character.
QByteArray utf8Cut(const QString& text, int max)
{
    QByteArray b = text.toUtf8();
    if (b.size() <= max)
        return b;
    int n = max;
    while (n > 0 && (quint8(b.at(n)) & 0xC0) == 0x80)
        --n;
    return b.left(n);
}

} // namespace

void RemoteProgramPrcss::setTiming(const Timing& timing) { g_timing = timing; }
RemoteProgramPrcss::Timing RemoteProgramPrcss::timing() { return g_timing; }
void RemoteProgramPrcss::setBindAddress(const QHostAddress& address) { g_bindAddress = address; }
QHostAddress RemoteProgramPrcss::bindAddress() { return g_bindAddress; }

RemoteProgramPrcss::RemoteProgramPrcss(MyDeviceInfo* device)
    : QObject(nullptr),
      m_device(device),
      m_processor(new SceneProcessor),
      m_heartbeatTimer(new QTimer(this)),
      m_openTimer(new QTimer(this)),
      m_keyDelayTimer(new QTimer(this)),
      m_refusedTimer(new QTimer(this)),
      m_queueTimer(new QTimer(this)),
      m_deviceId(device ? device->deviceId : 0),
      m_serialPort(new QSerialPort(this)),
      m_toSoftware(
          [this](const QByteArray& data, const QHostAddress& to, quint16 port) {
              if (!m_socket)
                  return HeldDatagrams::Failed;
              if (m_socket->writeDatagram(data, to, port) >= 0)
                  return HeldDatagrams::Sent;
              return m_socket->sendRefusedForNow() ? HeldDatagrams::RefusedForNow : HeldDatagrams::Failed;
          },
          QStringLiteral("to the software"))
{
    m_toSoftware.setLog([this](const QString& line) { log(line); });
    m_refusedTimer->setSingleShot(true);
    m_queueTimer->setSingleShot(true);
    m_clock.start();
    connect(m_heartbeatTimer, &QTimer::timeout, this, &RemoteProgramPrcss::on_heartbeatTimer);
    connect(m_openTimer, &QTimer::timeout, this, &RemoteProgramPrcss::sendOpenChannel);
    connect(m_keyDelayTimer, &QTimer::timeout, this, &RemoteProgramPrcss::on_delayFetchNewKey);
    connect(m_refusedTimer, &QTimer::timeout, this, &RemoteProgramPrcss::on_fetchNewKey);
    connect(m_queueTimer, &QTimer::timeout, this, &RemoteProgramPrcss::runQueue);
    connect(m_serialPort, &QSerialPort::readyRead, this, &RemoteProgramPrcss::on_readyReadSerialPort);
    connect(m_processor, &SceneProcessor::readyRsltOpenChannel, this, &RemoteProgramPrcss::prcssRsltOpenChannel);
    createLocalSocket();
}

RemoteProgramPrcss::~RemoteProgramPrcss()
{
    // Stop messages still waiting for their pauses go out now rather than
    // never.
    m_queueTimer->stop();
    while (!m_queue.isEmpty())
        m_queue.takeFirst().first();
    m_serialPort->close();
    closeLocalSocket();
    delete m_socket;
    delete m_processor;
}

bool RemoteProgramPrcss::isListening() const
{
    return m_socket && m_socket->isBound();
}

void RemoteProgramPrcss::createLocalSocket()
{
    m_socket = new NativeUdpSocket;
}

void RemoteProgramPrcss::closeLocalSocket()
{
    // What waited for the closed socket's buffer goes with it.
    m_toSoftware.clear();
    if (!m_socket || !m_socket->isBound())
        return;
    SocketReadyWatch::instance()->remove(m_socket->descriptor());
    m_socket->close();
}

void RemoteProgramPrcss::logAt(int line, const QString& text) const
{
    qDebug().noquote() << netDebugPrefix(__FILE__, line) << text << m_localPort;
}

// --- starting and stopping -----------------------------------------------------

quint16 RemoteProgramPrcss::startOnPort(quint16 port)
{
    if (!m_socket)
        createLocalSocket();
    // A socket still bound is not bound again: the start fails, as it does
    // for a port in use.
    if (port == 0 || m_socket->isBound() || !m_socket->bind(g_bindAddress, port)) {
        closeLocalSocket();
        m_localPort = 0;
        return 0;
    }
    // Every session's socket is read through one shared wait, so the event
    // loop's pass does not grow with the number of sessions.
    SocketReadyWatch::instance()->add(m_socket->descriptor(), [this]() { rcvDataFromPrg(); });
    m_localPort = port;
    m_openAttempts = 0;
    // After a stop the close-channel request goes first.
    enqueue([this]() { openChannel(); }, 0);
    return port;
}

bool RemoteProgramPrcss::openSerialPort(const QString& name, quint32 settings, int baud)
{
    m_serialSettings = settings;
    m_baudRate = baud;
    m_serialPort->close();
    m_serialPort->setPortName(name);
    const quint8 parity = quint8(settings >> 24);
    m_serialPort->setParity(parity == 1 ? QSerialPort::OddParity
                                        : parity == 2 ? QSerialPort::EvenParity : QSerialPort::NoParity);
    m_serialPort->setDataBits(QSerialPort::DataBits(quint8(settings >> 8)));
    m_serialPort->setFlowControl(QSerialPort::NoFlowControl);
    m_serialPort->setBaudRate(baud, QSerialPort::AllDirections);
    m_serialPort->setStopBits(QSerialPort::StopBits(quint8(settings >> 16)));
    if (m_serialPort->isOpen())
        return false;
    if (!m_serialPort->open(QIODevice::ReadWrite))
        return false;
    // Settings made before opening are applied by open; repeat them so a
    // port that ignored one reports it.
    m_serialPort->setBaudRate(baud, QSerialPort::AllDirections);
    mode = SerialBridge;
    return true;
}

void RemoteProgramPrcss::stopRemoteProgram()
{
    m_openTimer->stop();
    m_heartbeatTimer->stop();
    if (mode == SerialBridge) {
        m_wasSerial = true;
        for (int i = 0; i < kStopRepeats; ++i)
            enqueue([this]() { sendSerialControl(kSerialStop); }, g_timing.stopPause);
        mode = UdpRelay;
    }
    sendStopNotice();
    enqueue([this]() { closeChannel(); }, 0);
    closeLocalSocket();
}

quint16 RemoteProgramPrcss::restart()
{
    stopRemoteProgram();
    closeLocalSocket();
    delete m_socket;
    m_socket = nullptr;
    createLocalSocket();
    // A serial bridge comes back as one; its open message follows the
    // channel's opening.
    if (m_wasSerial && m_serialPort->isOpen())
        mode = SerialBridge;
    return startOnPort(m_localPort);
}

void RemoteProgramPrcss::closeChannel()
{
    m_processor->sendCloseChannelAsync(QList<quint64>{m_deviceId});
}

void RemoteProgramPrcss::sendStopNotice()
{
    if (!m_device || m_device->deviceType != 2)
        return;
    for (int i = 0; i < kStopRepeats; ++i)
        enqueue([this]() { sendToRelay(stopNoticePayload()); }, g_timing.stopPause);
}

void RemoteProgramPrcss::enqueue(const std::function<void()>& action, int pauseAfter)
{
    m_queue.append(qMakePair(action, pauseAfter));
    if (m_queue.size() == 1 && !m_queueTimer->isActive())
        runQueue();
}

void RemoteProgramPrcss::runQueue()
{
    while (!m_queue.isEmpty()) {
        const auto step = m_queue.first();
        step.first();
        m_queue.removeFirst();
        if (step.second > 0) {
            m_queueTimer->start(step.second);
            return;
        }
    }
    if (m_deleteWhenStopped)
        deleteLater();
}

void RemoteProgramPrcss::deleteWhenStopped()
{
    m_deleteWhenStopped = true;
    if (!isStopping()) {
        deleteLater();
        return;
    }
    // A session still pausing between its stop notices when the program
    // ends goes with the application object; its destructor sends the rest.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QObject::destroyed, this, [this]() { delete this; });
}

// --- channel ----------------------------------------------------------------

void RemoteProgramPrcss::openChannel()
{
    m_openTimer->start(g_timing.openChannel);
    sendOpenChannel();
}

void RemoteProgramPrcss::sendOpenChannel()
{
    if (m_openAttempts < kMaxOpenAttempts) {
        ++m_openAttempts;
        m_processor->sendOpenChannelAsync(1, QList<quint64>{m_deviceId}, 0);
        return;
    }
    log(QStringLiteral("open channel failed 3 times"));
    m_openTimer->stop();
}

void RemoteProgramPrcss::prcssRsltOpenChannel(quint8 result, QList<DeviceChannelInfo>& channels)
{
    if (result != 1) {
        log(QStringLiteral("open channel failed %1").arg(result));
        return;
    }
    if (channels.isEmpty())
        return;
    const DeviceChannelInfo& c = channels.first();
    if (c.deviceId != m_deviceId || c.sessionKey.size() != KeyObject::Size)
        return;
    m_relayAddress = c.relayAddress;
    m_relayPort = c.relayPort;
    m_sessionKey = c.sessionKey;
    m_key.setBytes(m_sessionKey.constData());
    log(QStringLiteral("open channel ok"));
    m_openTimer->stop();
    m_openAttempts = 0;
    startHeartbeat();
    m_heartbeatMisses = 0;
    if (mode == SerialBridge)
        sendSerialControl(kSerialOpen);
}

void RemoteProgramPrcss::reopenSeries(const char* why)
{
    log(QString::fromLatin1(why));
    m_heartbeatTimer->stop();
    m_openAttempts = 0;
    m_openTimer->start(g_timing.openChannel);
}

void RemoteProgramPrcss::startHeartbeat()
{
    m_heartbeatFrom = m_clock.elapsed();
    m_heartbeatTimer->start(g_timing.heartbeat);
}

void RemoteProgramPrcss::on_heartbeatTimer()
{
    // A frame that counted since moves the heartbeat to a full interval
    // after it. Coarse timers fire a little early at times: only more
    // than that defers.
    const qint64 left = m_heartbeatFrom + g_timing.heartbeat - m_clock.elapsed();
    if (left > g_timing.heartbeat / 20) {
        m_heartbeatTimer->start(int(left));
        return;
    }
    m_heartbeatFrom = m_clock.elapsed();
    if (m_heartbeatTimer->interval() != g_timing.heartbeat)
        m_heartbeatTimer->start(g_timing.heartbeat);
    sendHeartBeat();
}

void RemoteProgramPrcss::sendHeartBeat()
{
    ++m_heartbeatMisses;
    if (m_heartbeatMisses <= kMaxHeartbeats) {
        sendToRelay(heartbeatPayload());
        return;
    }
    reopenSeries("retry open channel");
}

qint64 RemoteProgramPrcss::sendToRelay(const QByteArray& payload)
{
    UdpL1Processor* link = UdpL1Processor::instance();
    if (!link || m_relayAddress.isNull() || m_relayPort == 0 || m_sessionKey.size() != KeyObject::Size)
        return 0;
    OutputPacket packet(currentUserId(), kCmdData, m_deviceId);
    if (packet.pack(payload.constData(), payload.size(), &m_key) < 0)
        return 0;
    ++g_frameCounter;
    packet.renumber(quint16(g_frameCounter & 0xFFFF));
    return link->writeDatagram(packet.frame(), m_relayAddress, m_relayPort);
}

// --- traffic ----------------------------------------------------------------

void RemoteProgramPrcss::writeToSoftware(const QByteArray& data)
{
    if (!m_socket || m_softwareAddress.isNull() || m_softwarePort == 0)
        return;
    m_toSoftware.write(data, m_softwareAddress, m_softwarePort);
}

void RemoteProgramPrcss::rcvDataFromPrg()
{
    // One datagram per call: the shared wait calls again while more are
    // there, so a lone datagram costs one read, not a second that finds
    // nothing.
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
    if (!m_socket || !m_socket->readDatagram(&data, &sender, &senderPort))
        return;
    // Only programs on this PC may use the session.
    if (!LocalAddresses::contains(sender))
        return;
    m_softwareAddress = sender;
    m_softwarePort = senderPort;
    if (m_openAttempts > kMaxOpenAttempts - 1) {
        reopenSeries("retry open channel");
        return;
    }
    if (m_localPort == FirmwarePort && isProbe(data)) {
        const QString name = m_device ? m_device->deviceName : QString();
        writeToSoftware(probeAnswer(m_device ? m_device->macAddr : QString(), name,
                                    m_device ? m_device->groupName : QString()));
        return;
    }
    sendToRelay(data);
}

void RemoteProgramPrcss::on_readyReadSerialPort()
{
    const QByteArray data = m_serialPort->readAll();
    if (m_openAttempts > kMaxOpenAttempts - 1) {
        reopenSeries("retry open channel on_readyReadSerialPort");
        return;
    }
    for (int at = 0; at < data.size(); at += MaxSerialData)
        sendToRelay(serialDataMessage(data.mid(at, MaxSerialData)));
}

void RemoteProgramPrcss::processRelayDatagram(const QByteArray& data, const QHostAddress& sender,
                                              quint16 senderPort)
{
    if (data.isEmpty() || quint8(data.at(0)) != 0xD0 || quint8(data.at(data.size() - 1)) != 0xD1)
        return;
    // Every session sees every relay datagram: only its own relay's frames
    // of its device, addressed to this account, count.
    if (m_relayPort == 0 || senderPort != m_relayPort || !sameEndpoint(sender, m_relayAddress))
        return;
    if (m_sessionKey.size() != KeyObject::Size)
        return;
    InputPacket packet;
    if (!packet.readHeader(data.constData(), data.size()))
        return;
    if (packet.getSrcID() != m_deviceId || packet.getDestID() != currentUserId())
        return;
    if (packet.parse(data.constData(), data.size(), &m_key) < 0) {
        if (!m_refusedTimer->isActive())
            m_refusedTimer->start(0);
        return;
    }
    // The heartbeat restarts. The running timer is left as it is and moves
    // when it fires: restarting a timer for every frame cost, with hundreds
    // of sessions, more than reading the frame.
    m_heartbeatFrom = m_clock.elapsed();
    if (!m_heartbeatTimer->isActive())
        m_heartbeatTimer->start(g_timing.heartbeat);
    m_heartbeatMisses = 0;

    if (packet.getCmd() == kCmdKeyRefused) {
        // One renewal for a burst of refusals.
        if (!m_refusedTimer->isActive())
            m_refusedTimer->start(int(QRandomGenerator::global()->generate() % quint32(qMax(1, g_timing.refusedKeySpread))));
        return;
    }
    if (packet.getCmd() != kCmdData)
        return;
    const QByteArray p = packet.rawData();
    const bool control = quint8(p.at(0)) == 0xFF && p.size() != 4;
    if (control && mode != FirmwareUpdate)
        return;
    if (mode == SerialBridge)
        toSerial(p);
    else
        writeToSoftware(p);
}

void RemoteProgramPrcss::toSerial(const QByteArray& message)
{
    if (message.size() < SerialHeaderSize)
        return;
    const quint8 kind = quint8(message.at(2));
    if (kind == 3) {
        sendSerialControl(kSerialOpen);
        return;
    }
    if (kind != 0 || message.size() < 26)
        return;
    const int length = qFromLittleEndian<quint16>(message.constData() + 24);
    if (length > MaxSerialData || message.size() < 26 + length) {
        log(QStringLiteral("dropped a serial message of length %1 in %2 bytes").arg(length).arg(message.size()));
        return;
    }
    if (length > 0)
        m_serialPort->write(message.constData() + 26, length);
}

void RemoteProgramPrcss::sendSerialControl(quint16 code)
{
    sendToRelay(serialControlMessage(code, m_serialSettings, quint32(m_baudRate)));
}

// --- key renewal ----------------------------------------------------------------

void RemoteProgramPrcss::on_fetchNewKey()
{
    if (!m_keyFetchIdle)
        return;
    m_keyDelayTimer->start(g_timing.keyDelay);
}

void RemoteProgramPrcss::on_delayFetchNewKey()
{
    m_keyDelayTimer->stop();
    m_keyFetchIdle = false;
    QPointer<RemoteProgramPrcss> self(this);
    const QByteArray key = fetchNewKey(m_deviceId);
    if (!self)
        return;
    // No key, or a short one, keeps the key in use.
    const bool taken = key.size() == KeyObject::Size;
    if (taken) {
        m_sessionKey = key;
        m_key.setBytes(m_sessionKey.constData());
    }
    m_keyDelayTimer->stop();
    m_keyFetchIdle = true;
    emit keyRenewed(taken);
}

// --- messages ----------------------------------------------------------------

QByteArray RemoteProgramPrcss::serialDataMessage(const QByteArray& data)
{
    QByteArray m(SerialDataMessageSize, '\0');
    uchar* p = reinterpret_cast<uchar*>(m.data());
    const int n = qMin(data.size(), MaxSerialData);
    qToLittleEndian<quint16>(2, p);
    qToLittleEndian<quint16>(11, p + 4);
    qToLittleEndian<quint32>(264, p + 12);
    qToLittleEndian<quint16>(quint16(n), p + 24);
    memcpy(p + 26, data.constData(), size_t(n));
    return m;
}

QByteArray RemoteProgramPrcss::serialControlMessage(quint16 code, quint32 settings, quint32 baud)
{
    QByteArray m(SerialControlMessageSize, '\0');
    uchar* p = reinterpret_cast<uchar*>(m.data());
    qToLittleEndian<quint16>(code, p);
    qToLittleEndian<quint16>(11, p + 4);
    qToLittleEndian<quint32>(8, p + 12);
    qToLittleEndian<quint32>(settings & 0xFFFFFF00u, p + 20);
    qToLittleEndian<quint32>(baud, p + 24);
    return m;
}

bool RemoteProgramPrcss::isProbe(const QByteArray& d)
{
    return d.size() == 10 && d.startsWith(QByteArray("\xFF\xD1\xD6\xD8", 4));
}

QByteArray RemoteProgramPrcss::probeAnswer(const QString& mac, const QString& name, const QString& groupName)
{
    QByteArray m(ProbeAnswerSize, '\0');
    m[0] = 0x06;
    m[1] = 0x08;
    m[2] = 0x09;
    const QByteArray macText = mac.toLatin1().left(kMacField);
    m.replace(3, macText.size(), macText);
    QString shown = name;
    const int mark = shown.indexOf(QLatin1String("(rp:"));
    if (mark >= 0)
        shown.truncate(mark);
    const QByteArray n = utf8Cut(shown, kNameField);
    m[20] = char(n.size());
    m.replace(21, n.size(), n);
    const QByteArray g = utf8Cut(groupName, kNameField);
    m[85] = char(g.size());
    m.replace(86, g.size(), g);
    return m;
}
