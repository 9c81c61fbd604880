#pragma once

#include "MBUSDATA.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>

class QTcpSocket;
class QTimer;

// One client connection of the Modbus TCP hub: a TCP socket to one
// destination and a timer bounding the connect (1000 ms) and the reply
// (3000 ms). Every outcome is reported through dataReady with the record.
class TcpModbusMSG : public QObject
{
    Q_OBJECT
public:
    static constexpr int ConnectTimeoutMs = 1000;
    static constexpr int ReplyTimeoutMs = 3000;
    // The reply bound of requests sent from now on (0: ReplyTimeoutMs);
    // tests shorten it instead of waiting out a silent slave.
    static void setReplyTimeout(int ms);
    static int replyTimeout();

    explicit TcpModbusMSG(MBUSDATA *record, QObject *parent = nullptr);
    ~TcpModbusMSG() override;

    void connectToAddr(const QHostAddress &address, int port);
    int writeMSG();
    void closeTcpConnect();

    MBUSDATA *record() const { return m_record; }
    QTcpSocket *socket() const { return m_socket; }

signals:
    void dataReady(MBUSDATA *record);
    void s_connectToAddr(QHostAddress address, int port);
    void s_closeTcpConnect();
    void s_writeMSG();

public slots:
    void slot_run();
    void slot_conneted();
    void slot_disConnected();
    void slot_error(QAbstractSocket::SocketError error);
    void slot_readyRead();
    void slot_timerConnHook();
    void slot_connectToAddr(QHostAddress address, int port);
    void slot_closeTcpConnect();
    void slot_writeMSG();

private:
    void report();
    void closeSocket();

    MBUSDATA *m_record = nullptr;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    // A reply may arrive in several reads; it is complete when the MBAP
    // length says so.
    quint8 m_rx[MBUSDATA::MaxAdu];
    int m_rxLength = 0;
};
