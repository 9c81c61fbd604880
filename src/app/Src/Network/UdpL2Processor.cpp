/*
 * Sends requests to the service over UDP, repeats those that stay unanswered and hands matching
 * replies on. send() enters a packet in m_pending under a sequence number, writeAndArm() transmits
 * it and starts its timer, and on_timeout() repeats it or gives up. While the server's name is
 * being looked up, requests collect in m_waitingForAddress until serverKnown() releases them. A
 * request that runs out of tries, or whose server name does not exist, can end with a reply built
 * here, so its sender hears of the failure the same way as of an answer.
 */
#include "UdpL2Processor.h"

#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "UdpL1Processor.h"

#include <QHostInfo>
#include <QtDebug>
#include <QTimer>

namespace {
int g_retryStepMs = 1000;

bool sameIpv4(const QHostAddress& a, const QHostAddress& b)
{
    bool okA = false, okB = false;
    const quint32 x = a.toIPv4Address(&okA);
    const quint32 y = b.toIPv4Address(&okB);
    if (okA && okB)
        return x == y;
    return !a.isNull() && a.isEqual(b, QHostAddress::TolerantConversion);
}
}

UdpL2Processor::UdpL2Processor(QObject* parent)
    : L2ProcessorBase(parent), m_l1(new UdpL1Processor(this))
{
    setServerHost(NetworkConfig::getInstance()->ServerName);
    connect(m_l1, &UdpL1Processor::readyRead, this, &UdpL2Processor::on_readyRead);
    checkNetworkValid();
}

UdpL2Processor::~UdpL2Processor() = default;

int UdpL2Processor::transmissionsFor(quint16 command)
{
    // This command goes out once and is not repeated.
    if (command == 0x1C01)
        return 1;
    return NetworkConfig::getInstance()->MaxPacketRetryTimes;
}

void UdpL2Processor::setRetryStepMs(int ms) { g_retryStepMs = qMax(1, ms); }

int UdpL2Processor::firstWait() const
{
    // Only the low 16 bits of the setting count: 70000 would give a wait of 4464 ms.
    return static_cast<quint16>(NetworkConfig::getInstance()->MaxPacketRetryTimeInterval & 0xFFFF);
}

void UdpL2Processor::setServerFromConfig()
{
    NetworkConfig* cfg = NetworkConfig::getInstance();
    setServerHost(cfg->IsTestMode ? cfg->ServerNameTest : cfg->ServerName);
    m_serverPort = cfg->IsTestMode ? cfg->ServerPortTest : cfg->ServerPort;
    m_l1->setServerAddress(m_serverHost, m_serverPort);
    if (!isNetworkValid())
        checkNetworkValid();
    abortLookup();
    m_nameNotFound = false;
    QHostAddress probe;
    // An IPv4 literal needs no look-up, so waiting requests can go at once.
    if (probe.setAddress(m_serverHost) && probe.protocol() == QAbstractSocket::IPv4Protocol) {
        serverKnown();
        return;
    }
    lookUp(m_serverHost, [this](const QHostInfo& info) {
        // A name the name server says does not exist is no slow network:
        // what waits is told so now, not by its time-out.
        if (info.error() == QHostInfo::HostNotFound && info.addresses().isEmpty()) {
            qWarning().noquote() << "the service's name was not found:" << m_serverHost << info.errorString();
            m_nameNotFound = true;
            m_waitingForAddress.clear();
            failForUnknownName();
            return;
        }
        // Other look-up failures leave the name in place and still release the requests. With no
        // numeric address their writes return -1, but their timers run, so they end by time-out.
        if (!info.addresses().isEmpty())
            setServerHost(info.addresses().first().toString());
        serverKnown();
    });
}

void UdpL2Processor::failForUnknownName()
{
    // Works on a copy of the keys, because removeEntry() and the receivers of readyRead can change
    // m_pending during the loop.
    const auto seqs = m_pending.keys();
    for (quint16 seq : seqs) {
        OutputPacket* p = m_pending.value(seq);
        const quint16 cmd = p ? p->getCmd() : 0;
        const quint64 src = p ? p->getSrcID() : 0;
        removeEntry(seq);
        if (!p || !wantsTimeoutReply(cmd))
            continue;
        InputPacket reply(nullptr, 0, false);
        reply.setCmd(cmd);
        reply.setSeq(seq);
        // The reply goes back to the user who sent the request; UdpToServer filters replies by
        // this destination id.
        reply.setDestID(src);
        reply.setResult(kNameNotFoundResult);
        emit readyRead(reply);
    }
}

void UdpL2Processor::serverKnown()
{
    m_l1->setServerAddress(m_serverHost, m_serverPort);
    // The list is emptied before the loop, so writeAndArm() can add to m_waitingForAddress without
    // disturbing it. Requests that are no longer pending are skipped.
    QList<quint16> waiting;
    waiting.swap(m_waitingForAddress);
    for (quint16 seq : waiting) {
        if (OutputPacket* p = m_pending.value(seq))
            writeAndArm(seq, p);
    }
}

quint16 UdpL2Processor::send(OutputPacket* packet)
{
    const quint16 seq = enter(packet);
    writeAndArm(seq, packet);
    return seq;
}

void UdpL2Processor::writeAndArm(quint16 seq, OutputPacket* packet)
{
    if (!packet) {
        removeEntry(seq);
        resendAll();
        return;
    }
    if (m_nameNotFound) {
        // After send() has handed its sequence number to the caller.
        QTimer::singleShot(0, this, &UdpL2Processor::failForUnknownName);
        return;
    }
    // Sent as a blocking look-up would have sent it: once the address is in.
    if (isLookingUp()) {
        // resendAll() can bring the same request here again during a look-up; listed twice, it
        // would be sent twice.
        if (!m_waitingForAddress.contains(seq))
            m_waitingForAddress.append(seq);
        return;
    }
    packet->setRetryCount(packet->retryCount() + 1);
    m_l1->writeToServer(packet->getData(), static_cast<quint16>(packet->getDataSize()));
    armTimer(seq, firstWait());
}

void UdpL2Processor::resendAll()
{
    // A copy of the keys, since writeAndArm() removes entries that have no packet.
    const auto seqs = m_pending.keys();
    for (quint16 seq : seqs)
        writeAndArm(seq, m_pending.value(seq));
}

void UdpL2Processor::on_timeout()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    const int s = seqOfTimer(timer);
    if (s < 0)
        return;
    const quint16 seq = static_cast<quint16>(s);
    OutputPacket* p = m_pending.value(seq);
    if (!p) {
        removeEntry(seq);
        return;
    }
    const int n = p->retryCount();
    if (n < transmissionsFor(p->getCmd())) {
        // The wait doubles up to a cap. With a step of 1000 ms, retry counts 1, 2 and 3 add 2000,
        // 4000 and 8000 ms to the first wait, and higher counts stay at 8000.
        const int wait = (1 << qMin(n, 3)) * g_retryStepMs + firstWait();
        timer->start(wait);
        m_l1->writeToServer(p->getData(), static_cast<quint16>(p->getDataSize()));
        p->setRetryCount(p->retryCount() + 1);
        return;
    }
    // Command and source are copied out first, as the packet must not be used once its entry is
    // removed.
    const quint16 cmd = p->getCmd();
    const quint64 src = p->getSrcID();
    removeEntry(seq);
    emitTimeoutReply(cmd, seq, src);
}

void UdpL2Processor::setServerHost(const QString& host)
{
    m_serverHost = host;
    // Stays null while the host is a name, so no sender matches it until the look-up has put a
    // numeric address in.
    m_serverHostAddress = QHostAddress(host);
}

bool UdpL2Processor::isServiceSender(const QHostAddress& sender, quint16 port) const
{
    if (port == m_serverPort && sameIpv4(sender, m_serverHostAddress))
        return true;
    // Requests go to the address the TCP link set (a discovered server);
    // its replies are the service's too.
    return port == m_l1->serverPort() && sameIpv4(sender, m_l1->serverAddress());
}

void UdpL2Processor::on_readyRead(QByteArray& data, QHostAddress& sender, quint16 port)
{
    // Datagrams from elsewhere are passed on unread, even empty ones; the frame checks below apply
    // to the service's address only.
    if (!isServiceSender(sender, port)) {
        emit readyReadFromDvc(data, sender, port);
        return;
    }
    if (data.isEmpty())
        return;
    const quint8 first = static_cast<quint8>(data.at(0));
    const quint8 last = static_cast<quint8>(data.at(data.size() - 1));
    // Device traffic can also arrive from the service's address and is told apart by its first and
    // last byte, 0xD0 and 0xD1.
    if (first == 0xD0) {
        if (last == 0xD1)
            emit readyReadFromDvc(data, sender, port);
        return;
    }
    if (first != 0xF0 || last != 0xF1)
        return;
    InputPacket packet(data.constData(), data.size(), true);
    if (!packet.isFrameValid())
        return;
    // Commands up to 0x0FFF are dropped here. Above that, takeResponse() must accept the sequence
    // number, so a frame that answers no request goes no further.
    if (packet.getCmd() > 0x0FFF && takeResponse(packet.getSeq()))
        emit readyRead(packet);
}
