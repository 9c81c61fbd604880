#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpSocket;
class QTimer;

// The plain TCP link to a local HMI program that started the client; the
// HMI program listens, the client connects.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    explicit TcpClient(QObject* parent = nullptr);
    ~TcpClient() override;

    // Only a loopback host is connected to: the link serves a program on
    // this PC.
    void setServer(const QString& host, const QString& port);
    qint64 write(const char* data, qint64 length);

    // Bound of a connect attempt; the attempt itself never blocks.
    static void setConnectTimeout(int ms);
    bool isConnected() const;
    bool isConnecting() const;
    int queuedCount() const { return m_sendQueue.size(); }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

signals:
    void readyRead(QByteArray& byte);

public slots:
    void on_processPendingData();

private:
    void createSocket();
    void connectSocket();
    void disconnectSocket();
    void resetSocket();
    void flushSendQueue();
    void onConnected();
    void onConnectFailed();
    void onConnectTimedOut();

    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpSocket* m_socket = nullptr;
    QList<QByteArray> m_sendQueue;
    bool m_flushing = false;
    QTimer* m_connectBound = nullptr;
    bool m_timedOut = false;
};
