#pragma once

#include "FrameScanner.h"
#include "L2ProcessorBase.h"

#include <QByteArray>

class TcpL1Processor;
class QHostInfo;

// Frame layer of the TCP link: pending requests with a 10 s time-out each,
// the byte stream cut into frames, reply matching.
class TcpL2Processor : public L2ProcessorBase
{
    Q_OBJECT
public:
    explicit TcpL2Processor(QObject* parent = nullptr);
    ~TcpL2Processor() override;

    void useServer(const QString& host, quint16 port);
    // A host name is looked up in the background; frames sent meanwhile
    // wait in the link's queue for the address it resolves to.
    void connectConfigured();
    // Ownership passes; returns the sequence number the frame went out with.
    quint16 send(OutputPacket* packet);
    void writeAndArm(quint16 seq, OutputPacket* packet);
    void resendAll();

    TcpL1Processor* l1() const { return m_l1; }
    // Received bytes that may still become part of a frame.
    int bufferedBytes() const { return m_scanner.bufferedBytes(); }

public slots:
    void on_readyRead(QByteArray& data);

protected:
    bool wantsTimeoutReply(quint16 command) const override;

protected slots:
    void on_timeout() override;

private:
    void onServerLookedUp(const QHostInfo& info, QString host, quint16 port);
    void deliver(const char* frame, int size);

    TcpL1Processor* m_l1;
    FrameScanner m_scanner;
    bool m_processing = false;
};
