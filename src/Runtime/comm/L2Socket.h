#pragma once

#include "UdpL7Msg.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class UdpSocket;

// The gateway link to one destination (address and UDP port): a send queue
// with one request in flight, a 16-bit sequence number, resends on time-out
// and a failure notice once the retries are spent. Reaches the gateway
// directly or through the scene's hole-punching channel.
class L2Socket : public QObject
{
    Q_OBJECT
public:
    enum State { S_IDLE = 1, S_BUSY = 2, S_FREE = 3 };
    static constexpr quint16 FirstLocalPort = 10000;
    static constexpr int DirectTimeoutStepMs = 2000;
    static constexpr int ChannelTimeoutStepMs = 4000;

    explicit L2Socket(QObject *parent = nullptr);
    ~L2Socket() override;

    bool setDestination(const QString &address, quint16 port, int connectionId);
    void enqueue(const QByteArray &request) { m_queue.append(request); }
    void sendNext();

    int state() const { return m_socketStat; }
    quint16 sequenceNumber() const { return m_seq; }
    int retryLimit() const { return m_retryLimit; }
    int queued() const { return m_queue.size(); }
    quint16 localPort() const;
    QString address() const { return m_address; }
    quint16 port() const { return m_port; }

    // Multiplier of the retransmission steps; tests shorten the waits.
    static void setTimeoutScale(double scale);

signals:
    void socketReadyRead(const UdpL7Msg &msg);
    // Hands a datagram to the channel object (queued, its thread).
    void relayDatagram(const QByteArray &datagram);

public slots:
    void slot_readData(const QByteArray &data);
    void slot_timeOut();

private:
    void prepareRoute();
    // Says once per destination where this link's requests go.
    void logRoute(const QString &name, const QString &route);
    void ensureTimer();
    bool ensureOwnSocket();
    bool searchPort();
    void dropOwnSocket();
    void useChannel(QObject *channel);
    void onDirectDatagram(const QByteArray &data, const QHostAddress &from, quint16 fromPort);
    void handleDatagram(const QByteArray &data);
    void failHead();
    void endRequest();
    QByteArray datagramOfHead() const;
    int timeoutMs(int step) const;

    QString m_name;
    QString m_loggedRoute;
    UdpSocket *m_ownSocket = nullptr;
    int m_socketStat = S_FREE;
    QList<QByteArray> m_queue;
    QTimer *m_timer = nullptr;
    int m_retryCount = 0;
    QString m_address;
    QHostAddress m_destination;
    quint16 m_port = 0;
    quint16 m_seq = 1;
    QPointer<QObject> m_channel;
    int m_portCursor = FirstLocalPort;
    int m_retryLimit = 3;
};
