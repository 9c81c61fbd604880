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

#include <algorithm>
#include <cstring>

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
    if (m_processing) {
        m_arrivedMeanwhile = true;
        return;
    }
    m_processing = true;
    do {
        m_arrivedMeanwhile = false;
        processBuffer();
    } while (m_arrivedMeanwhile);
    m_processing = false;
}

void TcpL2Processor::logResyncs(const char* why)
{
    if (m_falseStarts == 0)
        return;
    qDebug().noquote() << QString::asprintf("L2 resync: %lld false frame starts from byte %lld, %s",
                                            m_falseStarts, m_runFrom, why);
    m_falseStarts = 0;
    m_runFrom = -1;
}

void TcpL2Processor::countFalseStart(qint64 offset)
{
    if (m_runFrom < 0)
        m_runFrom = offset;
    ++m_falseStarts;
}

void TcpL2Processor::falseStartAt(qint64 offset)
{
    if (!m_open.empty() && m_open.begin()->first < offset)
        m_tentative.push_back(offset);
    else
        countFalseStart(offset);
}

void TcpL2Processor::settleFalseStarts()
{
    const qint64 firstOpen = m_open.empty() ? m_base + m_buffer.size() + 1 : m_open.begin()->first;
    while (!m_tentative.empty() && m_tentative.front() < firstOpen) {
        countFalseStart(m_tentative.front());
        m_tentative.pop_front();
    }
}

void TcpL2Processor::deliver(qint64 start, qint64 end)
{
    // A whole frame lies here: starts before it that were still waiting
    // were false ones; starts inside it were payload bytes.
    while (!m_tentative.empty() && m_tentative.front() < start) {
        countFalseStart(m_tentative.front());
        m_tentative.pop_front();
    }
    m_tentative.clear();
    // Their entries in m_openByEnd go stale and are skipped when they come up.
    for (auto it = m_open.begin(); it != m_open.end() && it->first < end;) {
        if (it->first < start)
            countFalseStart(it->first);
        it = m_open.erase(it);
    }
    logResyncs("frame follows");
    m_next = end;
    m_scan = qMax(m_scan, end);
    InputPacket packet(m_buffer.constData() + (start - m_base), int(end - start), true);
    const quint16 cmd = packet.getCmd();
    if (cmd <= 0x0FFF) {
        qDebug().noquote() << QString::asprintf("L2 new frame error:0x%x,%d", cmd, packet.getDataSize());
        return;
    }
    if (cmd == 0x1208) {
        m_l1->onSessionReply(packet);
    } else if (cmd == 0xFFFE) {
        emit readyRead(packet);
    } else if (takeResponse(packet.getSeq())) {
        emit readyRead(packet);
    }
}

void TcpL2Processor::processBuffer()
{
    const auto at = [this](qint64 offset) { return static_cast<quint8>(m_buffer.at(int(offset - m_base))); };
    // Starts whose announced end the new bytes reach, earliest start first.
    std::vector<Span> reached;
    const qint64 have = m_base + m_buffer.size();
    while (!m_openByEnd.empty() && m_openByEnd.top().first <= have) {
        const Span top = m_openByEnd.top();
        m_openByEnd.pop();
        const auto it = m_open.find(top.second);
        if (it != m_open.end() && it->second == top.first)
            reached.emplace_back(top.second, top.first);
    }
    std::sort(reached.begin(), reached.end());
    for (const Span& s : reached) {
        // A frame delivered just before may have covered this start.
        const auto it = m_open.find(s.first);
        if (it == m_open.end())
            continue;
        m_open.erase(it);
        if (at(s.second - 1) == 0xF1)
            deliver(s.first, s.second);
        else
            falseStartAt(s.first);
    }
    settleFalseStarts();

    // Each byte is looked at once as a possible start. A start is judged by
    // its header as soon as that is in; one whose end is still to come waits
    // in m_open, and does not hold back a whole frame found after it.
    for (;;) {
        const qint64 end = m_base + m_buffer.size();
        qint64 pos = qMax(m_scan, m_next);
        if (pos >= end) {
            m_scan = pos;
            break;
        }
        const char* data = m_buffer.constData();
        const void* hit = memchr(data + (pos - m_base), 0xF0, size_t(end - pos));
        if (!hit) {
            m_scan = end;
            break;
        }
        pos = m_base + (static_cast<const char*>(hit) - data);
        if (end - pos < kHeader) {
            m_scan = pos;
            break;
        }
        const char* header = data + (pos - m_base);
        // The protocol version is 0x200 plus a small per-command step: a
        // start whose version byte says otherwise starts no frame.
        if (static_cast<quint8>(header[6]) != 0x02) {
            falseStartAt(pos);
            m_scan = pos + 1;
            continue;
        }
        const qint64 frameEnd = pos + qFromLittleEndian<quint16>(header + 23) + kHeader + 1;
        m_scan = pos + 1;
        if (frameEnd <= end) {
            if (at(frameEnd - 1) == 0xF1)
                deliver(pos, frameEnd);
            else
                falseStartAt(pos);
            continue;
        }
        m_open.emplace(pos, frameEnd);
        m_openByEnd.emplace(frameEnd, pos);
    }

    settleFalseStarts();
    // An endless run still shows in the log, once per mebibyte of it.
    if (m_falseStarts >= (1 << 20))
        logResyncs("still no frame");

    m_keepFrom = qMax(m_next, m_open.empty() ? m_scan : qMin(m_scan, m_open.begin()->first));
    const qint64 dead = m_keepFrom - m_base;
    // Moving the kept bytes costs their length: do it once half the buffer
    // is dead, so each byte is moved a bounded number of times.
    if (dead > 0 && (dead == m_buffer.size() || dead >= m_buffer.size() / 2)) {
        m_buffer.remove(0, int(dead));
        m_base = m_keepFrom;
    }
    if (m_buffer.isEmpty())
        m_buffer.clear();
}
