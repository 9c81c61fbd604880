#pragma once

#include "InFlightSlot.h"
#include "TunnelDestination.h"
#include "UartCfg.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

class QTimer;
class QUdpSocket;

// UDP tunnel to the remote box next to a PLC. Carries one driver's request
// records, keeps up to 64 in flight with resends, supervises the link and
// reports every request back once through the receive list. Lives in its
// driver's thread.
class RWSocket : public QObject
{
    Q_OBJECT
public:
    enum FunctionCode : quint16 { FC_OPENDEV = 1, FC_DATA = 2, FC_HEARTBEAT = 4, FC_CLOSE = 5 };
    static constexpr int SlotCount = 64;
    static constexpr quint16 BoxPort = 3636;
    static constexpr quint16 FirstLocalPort = 35350;
    static constexpr int PacketBufferSize = 2048;
    static constexpr int MaxRecordSize = 292;
    static constexpr quint8 StatusFailed = 1;
    static constexpr quint8 StatusLinkNotice = 4;
    // Text of the box's address as the scene's "connect.ini" keys use it.
    static const char *const DefaultBoxAddressText;

    RWSocket(int typeCode, const UartCfg *cfg, QObject *parent = nullptr);
    RWSocket(int typeCode, const TunnelDestination *dest, QObject *parent = nullptr);
    ~RWSocket() override;

    int openLink();
    int writeDev(char *message, int length);
    int takeMessage(char *dest);
    void setLinkTimeout(int seconds);
    void clearInFlight();

    int typeCode() const { return m_typeCode; }
    int messageSize() const { return m_messageSize; }
    int linkPhase() const { return m_linkPhase; }
    QHostAddress remoteAddress() const { return m_remoteAddress; }
    quint16 localPort() const;
    int checkInterval() const;

    static int messageSizeOfType(int typeCode);
    // Writes a failure status into a record of the type's size.
    static void markFailure(int typeCode, char *record, quint8 status);
    // Where packets go when the scene names no replacement address.
    static void setDefaultRemoteAddress(const QHostAddress &address);
    // The second the in-flight check counts in (1000 ms); for sockets made
    // afterwards. Tests shorten it instead of waiting out real retries.
    static void setCheckUnit(int ms);
    // Time between heartbeats on an idle link; for heartbeats started
    // afterwards. Tests shorten it.
    static constexpr int HeartbeatPeriodMs = 2000;
    static void setHeartbeatPeriod(int ms);
    static int heartbeatPeriod();
    static QHostAddress defaultRemoteAddress();

signals:
    void readyRead();
    void stateChanged(quint16 state);
    // Carries a packet to the held relay channel (queued).
    void relayDatagram(const QByteArray &datagram);

public slots:
    void slot_connected();
    void slot_error(QAbstractSocket::SocketError error);
    void slot_statChanged(QAbstractSocket::SocketState state);
    void slot_readData();
    void slot_readData(const QByteArray &datagram);
    void slot_heartBeat();
    void slot_checkTimeout();

private:
    struct Path
    {
        bool pageRunning = false;
        quint8 sceneKind = 0;
        quint64 deviceId = 0;
        bool relayed = false; // page running, kind below 2, channel held
    };

    void init(int typeCode);
    void createSocket();
    QString addressKey() const;
    void applyAddressReplacement();
    // Says once, as the tunnel starts, where its records go.
    void logRoute() const;
    Path choosePath();
    bool bindLocalPort();
    int buildPacket(char *buf, quint16 function, const char *payload, int payloadLen, quint32 lengthField,
                    quint16 seq) const;
    qint64 sendDirect(const char *data, int size);
    void sendRelay(const char *data, int size);
    quint16 nextSeq() { return ++m_seq; }
    void handUp(const QByteArray &record);
    void handUpFailure(const char *message, int size, quint8 status);
    void handUpLinkNotice();
    void handleReply(const char *data, int size, bool viaRelay);
    QByteArray recordFromPayload(const char *payload, quint32 size) const;
    quint16 portState(int code) const { return quint16((m_uart.port << 8) + code); }

    QPointer<QObject> m_channel;
    QMetaObject::Connection m_relayIn;
    QMetaObject::Connection m_relayOut;
    QUdpSocket *m_socket = nullptr;
    QTimer *m_readTimer = nullptr;
    quint16 m_seq = 0;
    QTimer *m_heartbeatTimer = nullptr;
    QTimer *m_checkTimer = nullptr;
    int m_timeoutCount = 0;
    static int s_checkUnitMs;
    QMutex m_slotMutex;
    QMutex m_rxMutex;
    QMutex m_socketMutex;
    int m_typeCode = 0;
    QList<QByteArray> m_rxList;
    InFlightSlot m_slots[SlotCount];
    UartCfg m_uart;
    TunnelDestination m_dest;
    int m_messageSize = 0;
    int m_linkPhase = 0;
    int m_supervised = 0;
    QHostAddress m_remoteAddress;
    QPointer<QObject> m_page;
    bool m_binding = false;
};
