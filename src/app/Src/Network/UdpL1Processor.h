#pragma once

#include <QHostAddress>
#include <QMutex>
#include <QNetworkProxy>
#include <QObject>

#include <memory>

class HeldDatagrams;

class QTimer;
class QUdpSocket;

// Owns the client's one UDP socket, shared by the service frames and the
// device-channel traffic.
class UdpL1Processor : public QObject
{
    Q_OBJECT
public:
    explicit UdpL1Processor(QObject* parent = nullptr);
    ~UdpL1Processor() override;

    static UdpL1Processor* instance();

    qint64 writeToServer(const char* data, quint16 length);
    qint64 writeDatagram(const char* data, quint16 length, const QHostAddress& address,
                         quint16 port);
    qint64 writeDatagram(const QByteArray& data, const QHostAddress& address, quint16 port);
    void setServerAddress(const QString& host, quint16 port);
    void recreateSocket();
    void setProxy(QNetworkProxy::ProxyType type, const QString& host, quint16 port,
                  const QString& user, const QString& password);

    QHostAddress serverAddress() const { return m_serverAddress; }
    quint16 serverPort() const { return m_serverPort; }
    quint16 localPort() const;
    bool isBound() const;
    // Datagrams a full send buffer refused for now, waiting to go out again,
    // and those dropped because too many waited.
    int heldDatagrams() const;
    int droppedDatagrams() const;

signals:
    void readyRead(QByteArray& data, QHostAddress& sender, quint16 port);

public slots:
    void on_processPendingData();

private:
    bool bindFirstFreePort(QUdpSocket* socket);
    void startPolling();
    // One datagram into the reused buffer, then out on readyRead; false
    // when none could be read.
    bool readOneDatagram();
    // Sends now or behind what a full send buffer holds back; the length,
    // or -1 when it cannot go.
    qint64 send(const QByteArray& data, const QHostAddress& address, quint16 port);

    QHostAddress m_serverAddress;
    quint16 m_serverPort = 0;
    QUdpSocket* m_socket = nullptr;
    int m_lastSocketError = -1;
    QTimer* m_pollTimer = nullptr;
    QMutex m_mutex;
    QByteArray m_readBuffer;
    std::unique_ptr<HeldDatagrams> m_held;
};
