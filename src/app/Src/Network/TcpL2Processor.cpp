#include "TcpL2Processor.h"

#include "ClientSession.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "TcpL1Processor.h"

#include <QDebug>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QtEndian>

namespace {
const int kHeader = 25;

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
    const QString mapped = mapIpv4ToIpv6(host);
    setServerHostText(mapped);
    setServerHostPort(port);
    m_l1->setServer(mapped, port);
}

void TcpL2Processor::connectConfigured()
{
    NetworkConfig* cfg = NetworkConfig::getInstance();
    QString host = cfg->IsTestMode ? cfg->ServerNameTest : cfg->ServerName;
    const quint16 port = cfg->IsTestMode ? cfg->ServerPortTest : cfg->ServerPort;
    if (isNetworkValid() && !isIpv4Text(host)) {
        const QHostInfo info = QHostInfo::fromName(host);
        if (!info.addresses().isEmpty()) {
            const QHostAddress first = info.addresses().first();
            setServerHostProtocol(first.protocol() == QAbstractSocket::IPv6Protocol ? 1 : 0);
            host = first.toString();
        }
    }
    setServerHostText(host);
    setServerHostPort(port);
    m_l1->setServer(host, port);
}

quint16 TcpL2Processor::send(OutputPacket* packet)
{
    const quint16 seq = enter(packet);
    writeAndArm(seq, packet);
    return seq;
}

void TcpL2Processor::writeAndArm(quint16 seq, OutputPacket* packet)
{
    if (!packet) {
        removeEntry(seq);
        resendAll();
        return;
    }
    m_l1->write(packet->getData(), static_cast<quint16>(packet->getDataSize()));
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
    const quint16 cmd = p->getCmd();
    const quint64 src = p->getSrcID();
    removeEntry(static_cast<quint16>(seq));
    emitTimeoutReply(cmd, static_cast<quint16>(seq), src);
}

void TcpL2Processor::on_readyRead(QByteArray& data)
{
    m_buffer.append(data);
    // A receiver may turn the event loop (a modal message); the outer pass
    // then picks up what arrived meanwhile.
    if (m_processing)
        return;
    m_processing = true;
    processBuffer();
    m_processing = false;
}

void TcpL2Processor::processBuffer()
{
    int pos = 0;
    while (m_buffer.size() - pos > kHeader) {
        // Resynchronise on the start byte.
        while (pos < m_buffer.size() && static_cast<quint8>(m_buffer.at(pos)) != 0xF0)
            ++pos;
        if (m_buffer.size() - pos < kHeader + 1)
            break;
        const char* frame = m_buffer.constData() + pos;
        const int frameLength = qFromLittleEndian<quint16>(frame + 23) + kHeader + 1;
        if (m_buffer.size() - pos < frameLength)
            break;
        const quint8 last = static_cast<quint8>(frame[frameLength - 1]);
        if (last != 0xF1) {
            // A 0xF0 that starts no frame: its length is noise, so the
            // next frame start may lie anywhere after it.
            qDebug().noquote() << QString::asprintf("L2 frame without end at %d, resync", pos);
            ++pos;
            continue;
        }
        InputPacket packet(frame, frameLength, true);
        const quint16 cmd = packet.getCmd();
        pos += frameLength;
        if (cmd <= 0x0FFF) {
            qDebug().noquote() << QString::asprintf("L2 new frame error:0x%x,%d", cmd,
                                                    packet.getDataSize());
            continue;
        }
        if (cmd == 0x1208) {
            m_l1->onSessionReply(packet);
        } else if (cmd == 0xFFFE) {
            emit readyRead(packet);
        } else if (takeResponse(packet.getSeq())) {
            emit readyRead(packet);
        }
    }
    // Keep at most what may still become a frame.
    if (pos > 0)
        m_buffer.remove(0, qMin(pos, m_buffer.size()));
    if (m_buffer.size() > 0 && static_cast<quint8>(m_buffer.at(0)) != 0xF0) {
        int skip = 0;
        while (skip < m_buffer.size() && static_cast<quint8>(m_buffer.at(skip)) != 0xF0)
            ++skip;
        m_buffer.remove(0, skip);
    }
}
