#pragma once

#include <QList>
#include <QObject>

#include "NotifyInfoIncludeHeader.h"

class InputPacket;
class OutputPacket;
class QTimer;
class TcpL2Processor;
class KeyObject;

// The cloud session over TCP: frames what the request operators hand it,
// follows the login key material, keeps the heartbeat and sends the
// acknowledgements of server pushes.
class TcpToServer : public QObject
{
    Q_OBJECT
public:
    static TcpToServer* getInstance();

    quint16 sendData(quint16 command, const char* payload, quint16 length);
    quint16 sendPacket(quint16 command, const char* payload, quint16 length);
    quint16 sendPacketTo(quint16 command, quint64 srcId, quint64 destId, const char* payload,
                         quint16 length);
    quint16 sendPacketWithKey(quint16 command, quint64 srcId, quint64 destId,
                              const char* payload, quint16 length, const KeyObject* key);
    void stopHeartBeat();
    void exitReconnect();
    // The acknowledgements of pushes this session handed on, in order; the
    // push intake sends them once the pushes are stored. The service sends
    // no push again that was acknowledged.
    void acknowledgePushes(const QList<NotifyInfoIncludeHeader>& pushes);
    void acknowledgePush(const NotifyInfoIncludeHeader& notify) { acknowledgePushes({notify}); }

    TcpL2Processor* l2() const { return m_l2; }
    quint32 heartBeatNoReplyTimes() const { return m_heartBeatNoReplyTimes; }
    bool heartBeatRunning() const { return m_heartBeatTimer != nullptr; }
    quint64 loginToken() const { return m_loginToken; }

    static bool mayBeSent(quint16 command, quint64 srcId);
    // The 16 ASCII characters that key the acknowledgement of a sign-in
    // elsewhere; a setting ("push ack key"), default shared with the service.
    static QByteArray ackKeyText();

signals:
    void readyReadBlock(InputPacket& packet);
    void readyRead(InputPacket& packet);
    void readyRcvNotify(NotifyInfoIncludeHeader& notify);
    void cannotConnectServer();
    void offlineForTimeout();
    void reconnectServer();
    void offlineErr();

public slots:
    void on_readyRead(InputPacket& packet);
    void on_sendHeartBeat();
    void on_sendHeartBeatForThirtySecs();

private:
    explicit TcpToServer(QObject* parent = nullptr);
    void noteServerAlive();
    void restartHeartBeat();
    void sendHeartBeat();
    void handlePush(InputPacket& packet);

    quint64 m_loginToken = 0;
    QTimer* m_heartBeatTimer = nullptr;
    TcpL2Processor* m_l2;
    quint32 m_heartBeatNoReplyTimes = 0;
    int m_maxHeartBeatNoReplyTimes = 6;
};
