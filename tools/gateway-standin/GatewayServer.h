#pragma once

#include "S7PlcSimulator.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QUdpSocket;

// A stand-in for the maker's LAN gateway: takes the link's datagrams
// (0x06, sequence number, S7 job PDU, station) on its UDP port and answers
// each with (0x06, the same sequence number, 0, ack PDU, station) from the
// PLC simulator behind it, or from a test's own responder.
class GatewayServer : public QObject
{
    Q_OBJECT
public:
    using Responder = std::function<QByteArray(const QByteArray &pdu, quint8 station)>;

    explicit GatewayServer(QObject *parent = nullptr);
    ~GatewayServer() override;

    bool listen(const QHostAddress &host, quint16 port);
    quint16 port() const;
    S7PlcSimulator &plc() { return m_plc; }

    // Datagrams received, oldest first.
    QList<QByteArray> received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    void setSilent(bool on) { m_silent = on; }
    // Leave this many requests unanswered before answering again.
    void dropNext(int n) { m_drop = n; }
    // Keep requests unanswered until release() answers them in order.
    void hold() { m_holding = true; }
    void release();
    int held() const { return m_held.size(); }
    // Replace the answer PDU (the station byte is appended after it).
    void setResponder(const Responder &r) { m_responder = r; }
    // Send this datagram to the last client as it stands.
    qint64 sendRaw(const QByteArray &datagram);
    qint64 sendRawFrom(QUdpSocket *other, const QByteArray &datagram);

signals:
    void requestReceived(const QByteArray &datagram);

private:
    void onDatagram();
    void answer(const QByteArray &dg, const QHostAddress &to, quint16 toPort);

    QUdpSocket *m_socket = nullptr;
    S7PlcSimulator m_plc;
    QList<QByteArray> m_received;
    bool m_silent = false;
    int m_drop = 0;
    Responder m_responder;
    bool m_holding = false;
    QList<QByteArray> m_held;
    QHostAddress m_client;
    quint16 m_clientPort = 0;
};
