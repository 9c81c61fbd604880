#pragma once

#include "L2ProcessorBase.h"

#include <QByteArray>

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
    int bufferedBytes() const { return m_buffer.size(); }

public slots:
    void on_readyRead(QByteArray& data);

protected:
    bool wantsTimeoutReply(quint16 command) const override;

protected slots:
    void on_timeout() override;

private:
    void processBuffer();

    TcpL1Processor* m_l1;
    QByteArray m_buffer;
    bool m_processing = false;
};
