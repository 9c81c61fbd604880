/*
 * Sits between the byte stream of the link and the packets the rest of the client works with. An
 * outgoing packet is entered in the table of pending requests, written to the link and given a
 * timer; a reply or the time-out settles it. Incoming bytes collect in the scanner, and each whole
 * frame is routed by its command. The server is either set directly or looked up by name first,
 * and a newer choice cancels a lookup still running.
 */
#include "TcpL2Processor.h"

#include "ClientSession.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "TcpL1Processor.h"

#include <QHostAddress>
#include <QHostInfo>

namespace {
bool isIpv4Text(const QString& host)
{
    QHostAddress a;
    return a.setAddress(host) && a.protocol() == QAbstractSocket::IPv4Protocol;
}
}

TcpL2Processor::TcpL2Processor(QObject* parent)
    : L2ProcessorBase(parent), m_l1(new TcpL1Processor(this))
{
    connect(m_l1, &TcpL1Processor::readyRead, this, &TcpL2Processor::on_readyRead);
}

TcpL2Processor::~TcpL2Processor() = default;

void TcpL2Processor::useServer(const QString& host, quint16 port)
{
    // The latest choice of server wins over a name still being looked up.
    abortLookup();
    const QString mapped = mapIpv4ToIpv6(host);
    setServerHostText(mapped);
    setServerHostPort(port);
    m_l1->setServer(mapped, port);
}

void TcpL2Processor::connectConfigured()
{
    NetworkConfig* cfg = NetworkConfig::getInstance();
    const QString host = cfg->IsTestMode ? cfg->ServerNameTest : cfg->ServerName;
    const quint16 port = cfg->IsTestMode ? cfg->ServerPortTest : cfg->ServerPort;
    abortLookup();
    setServerHostText(host);
    setServerHostPort(port);
    // An IPv6 literal also fails the IPv4 test and takes the lookup path, like a name. With no
    // valid network the lookup is skipped and the text is handed on as it stands.
    if (isNetworkValid() && !isIpv4Text(host)) {
        // Frames written while the name is looked up wait in the queue.
        m_l1->awaitServer();
        // Host and port are captured by value because the answer comes after this method has
        // returned.
        lookUp(host, [this, host, port](const QHostInfo& info) { onServerLookedUp(info, host, port); });
        return;
    }
    m_l1->setServer(host, port);
}

void TcpL2Processor::onServerLookedUp(const QHostInfo& info, QString host, quint16 port)
{
    // With no address found, host keeps the name. TcpL1Processor parses literals only, so it then
    // holds a null address and starts no connect.
    if (!info.addresses().isEmpty()) {
        const QHostAddress first = info.addresses().first();
        setServerHostProtocol(first.protocol() == QAbstractSocket::IPv6Protocol ? 1 : 0);
        host = first.toString();
    }
    setServerHostText(host);
    setServerHostPort(port);
    m_l1->setServer(host, port);
}

quint16 TcpL2Processor::send(OutputPacket* packet)
{
    // The sequence number comes first, since both the timer and the matching of the reply depend
    // on it.
    const quint16 seq = enter(packet);
    writeAndArm(seq, packet);
    return seq;
}

void TcpL2Processor::writeAndArm(quint16 seq, OutputPacket* packet)
{
    // A null packet means that its entry is dropped and all requests still pending are written
    // again.
    if (!packet) {
        removeEntry(seq);
        resendAll();
        return;
    }
    m_l1->write(packet->getData(), static_cast<quint16>(packet->getDataSize()));
    // The timer starts even if the link only queued the frame, so time spent waiting for a
    // connection counts against the request.
    armTimer(seq, requestTimeoutFor(packet->getCmd()));
}

void TcpL2Processor::resendAll()
{
    const auto seqs = m_pending.keys();
    for (quint16 seq : seqs) {
        OutputPacket* p = m_pending.value(seq);
        m_l1->write(p->getData(), static_cast<quint16>(p->getDataSize()));
        armTimer(seq, requestTimeoutFor(p->getCmd()));
    }
}

bool TcpL2Processor::wantsTimeoutReply(quint16 command) const
{
    // The heartbeat counts its missed beats instead.
    return command != 0xFFFF;
}

void TcpL2Processor::on_timeout()
{
    const int seq = seqOfTimer(sender());
    if (seq < 0)
        return;
    OutputPacket* p = m_pending.value(static_cast<quint16>(seq));
    if (!p) {
        removeEntry(static_cast<quint16>(seq));
        return;
    }
    // Copied out before the entry goes, as p is not used after that. The entry is gone before the
    // reply is emitted, so a receiver that sends again finds the old request settled.
    const quint16 cmd = p->getCmd();
    const quint64 src = p->getSrcID();
    removeEntry(static_cast<quint16>(seq));
    emitTimeoutReply(cmd, static_cast<quint16>(seq), src);
}

void TcpL2Processor::on_readyRead(QByteArray& data)
{
    m_scanner.append(data.constData(), data.size());
    // A receiver may turn the event loop (a modal message); the outer pass
    // then takes what arrived meanwhile.
    if (m_processing)
        return;
    m_processing = true;
    FrameScanner::Frame frame;
    while (m_scanner.next(&frame))
        deliver(frame.data, frame.size);
    m_processing = false;
}

void TcpL2Processor::deliver(const char* frame, int size)
{
    // The packet holds its own copy: what a receiver does next may move
    // the scanner's bytes.
    InputPacket packet(frame, size, true);
    // Session replies stay inside the link layer. A push (0xFFFE) answers no request and passes
    // unmatched; other frames pass only if takeResponse() accepts their sequence number.
    const quint16 cmd = packet.getCmd();
    if (cmd == 0x1208) {
        m_l1->onSessionReply(packet);
    } else if (cmd == 0xFFFE) {
        emit readyRead(packet);
    } else if (takeResponse(packet.getSeq())) {
        emit readyRead(packet);
    }
}
