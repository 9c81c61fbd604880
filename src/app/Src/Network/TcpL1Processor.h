#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpSocket;
class InputPacket;

// Owns the TCP socket to the service: blocking connect, resumable session
// id, and a queue of frames written while the link was down.
class TcpL1Processor : public QObject
{
    Q_OBJECT
public:
    explicit TcpL1Processor(QObject* parent = nullptr);
    ~TcpL1Processor() override;

    // The one instance (null before the cloud session creates it).
    static TcpL1Processor* instance();

    void setServer(const QString& host, quint16 port);
    void connectSocket();
    qint64 write(const char* data, quint16 length);
    void resetSocket();

    void createSocket();
    void disconnectSocket();
    void sendSessionId();
    void flushSendQueue();
    void onSessionReply(InputPacket& packet);

    QHostAddress serverAddress() const { return m_address; }
    quint16 serverPort() const { return m_port; }
    QByteArray sessionId() const { return m_sessionId; }
    int queuedFrames() const { return m_sendQueue.size(); }
    QTcpSocket* socket() const { return m_socket; }

    // Blocking connect limit; 30 s in the product.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

signals:
    void readyRead(QByteArray& data);

public slots:
    void on_processPendingData();

private:
    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_sessionId;
    QList<QByteArray> m_sendQueue;
    int m_connectTimeoutMs = 30000;
};
