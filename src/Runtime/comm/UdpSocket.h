#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

// One UDP socket of the gateway link. It lives in the driver service's
// thread, so datagrams arrive there without a receive thread of its own.
class UdpSocket : public QObject
{
    Q_OBJECT
public:
    explicit UdpSocket(QObject *parent = nullptr);
    ~UdpSocket() override;

    // Binds all local IPv4 addresses at the port; false changes nothing.
    bool bindPort(quint16 port);
    quint16 localPort() const { return m_localPort; }
    void sendData(const QByteArray &bytes, const QHostAddress &address, quint16 port);

signals:
    void readyRead(const QByteArray &data, const QHostAddress &from, quint16 fromPort);

private:
    void onReadyRead();

    QUdpSocket *m_socket = nullptr;
    quint16 m_localPort = 0;
};
