#pragma once

#include "L2ProcessorBase.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <map>
#include <queue>
#include <utility>
#include <vector>

class TcpL1Processor;

// Frame layer of the TCP link: pending requests with a 10 s time-out each,
// reassembly of the byte stream into frames, reply matching.
class TcpL2Processor : public L2ProcessorBase
{
    Q_OBJECT
public:
    explicit TcpL2Processor(QObject* parent = nullptr);
    ~TcpL2Processor() override;

    void useServer(const QString& host, quint16 port);
    void connectConfigured();
    // Ownership passes; returns the sequence number the frame went out with.
    quint16 send(OutputPacket* packet);
    void writeAndArm(quint16 seq, OutputPacket* packet);
    void resendAll();

    TcpL1Processor* l1() const { return m_l1; }
    // Received bytes that may still become part of a frame.
    int bufferedBytes() const { return int(m_base + m_buffer.size() - m_keepFrom); }

public slots:
    void on_readyRead(QByteArray& data);

protected:
    bool wantsTimeoutReply(quint16 command) const override;

protected slots:
    void on_timeout() override;

private:
    void processBuffer();
    void deliver(qint64 start, qint64 end);
    void falseStartAt(qint64 offset);
    void countFalseStart(qint64 offset);
    void settleFalseStarts();
    void logResyncs(const char* why);

    TcpL1Processor* m_l1;
    // Positions below are offsets in the whole received stream; m_base is
    // the offset of the buffer's first byte.
    QByteArray m_buffer;
    qint64 m_base = 0;
    qint64 m_next = 0;     // everything before it is delivered or dropped
    qint64 m_scan = 0;     // next byte to look at as a frame start
    qint64 m_keepFrom = 0; // first byte still needed
    // Starts whose header holds up but whose end byte has not arrived yet:
    // start -> one past the announced end, and the same ordered by end.
    std::map<qint64, qint64> m_open;
    using Span = std::pair<qint64, qint64>;
    std::priority_queue<Span, std::vector<Span>, std::greater<Span>> m_openByEnd;
    // False starts seen after a start that is still open: they count only
    // if they do not turn out to lie inside that frame.
    std::deque<qint64> m_tentative;
    qint64 m_falseStarts = 0;
    qint64 m_runFrom = -1;
    bool m_processing = false;
    bool m_arrivedMeanwhile = false;
};
