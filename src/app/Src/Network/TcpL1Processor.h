#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpSocket;
class QTimer;
class InputPacket;

// Owns the TCP socket to the service: a connect in the background with a
// time limit, resumable session id, and a queue of frames written while
// the link was down or still connecting.
class TcpL1Processor : public QObject
{
    Q_OBJECT
public:
    explicit TcpL1Processor(QObject* parent = nullptr);
    ~TcpL1Processor() override;

    // The one instance (null before the cloud session creates it).
    static TcpL1Processor* instance();

    void setServer(const QString& host, quint16 port);
    // The server's address is still being looked up: no connection is made
    // meanwhile to an address held before, and frames written wait.
    void awaitServer();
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

    // Connect limit; 30 s in the product.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

signals:
    void readyRead(QByteArray& data);

public slots:
    void on_processPendingData();

private:
    bool isConnecting() const;
    void abortAttempt();
    void onConnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onConnectTimeout();
    void connectFailed(const QString& why);

    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_sessionId;
    QList<QByteArray> m_sendQueue;
    int m_connectTimeoutMs = 30000;
    QTimer* m_connectTimer;
    // The last attempt ran out of time: the next write starts afresh, as
    // after a socket's own time-out error.
    bool m_connectTimedOut = false;
};
