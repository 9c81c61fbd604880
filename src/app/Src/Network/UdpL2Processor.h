#pragma once

#include "L2ProcessorBase.h"

#include <QHostAddress>
#include <QList>

class UdpL1Processor;

// Frame layer of the UDP link: resends unanswered requests with growing
// waits, and splits incoming datagrams into service frames and device
// traffic.
class UdpL2Processor : public L2ProcessorBase
{
    Q_OBJECT
public:
    explicit UdpL2Processor(QObject* parent = nullptr);
    ~UdpL2Processor() override;

    // A host name is looked up in the background; requests sent meanwhile
    // go out, each with its first wait, once the address is known.
    void setServerFromConfig();
    quint16 send(OutputPacket* packet);
    void writeAndArm(quint16 seq, OutputPacket* packet);
    void resendAll();

    // Result of a request while the name server says the service's name
    // does not exist (the service's own codes end below it; 255 is the
    // time-out).
    static constexpr quint8 kNameNotFoundResult = 254;

    // Transmissions in all for a command.
    static int transmissionsFor(quint16 command);
    // Unit of the growing part of each later wait (1000 ms); tests shorten it.
    static void setRetryStepMs(int ms);

    UdpL1Processor* l1() const { return m_l1; }
    QString serverHost() const { return m_serverHost; }
    quint16 serverPort() const { return m_serverPort; }

signals:
    void readyReadFromDvc(QByteArray& data, QHostAddress& sender, quint16 port);

public slots:
    void on_readyRead(QByteArray& data, QHostAddress& sender, quint16 port);

protected slots:
    void on_timeout() override;

private:
    // Sets the address and sends what waited for it.
    void serverKnown();
    bool isServiceSender(const QHostAddress& sender, quint16 port) const;
    int firstWait() const;
    void setServerHost(const QString& host);
    // Every pending request ends at once with kNameNotFoundResult.
    void failForUnknownName();

    UdpL1Processor* m_l1;
    QString m_serverHost;
    // m_serverHost read as an address once, not for every datagram.
    QHostAddress m_serverHostAddress;
    quint16 m_serverPort = 8888;
    // Pending requests not sent yet because the address is being looked up.
    QList<quint16> m_waitingForAddress;
    // The name server said the configured name does not exist.
    bool m_nameNotFound = false;
};
