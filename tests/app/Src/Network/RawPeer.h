#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// A bare test peer on loopback for the link tests: records what the client
// writes and sends whatever bytes a test gives it.
class RawTcpPeer : public QObject
{
    Q_OBJECT
public:
    explicit RawTcpPeer(QObject* parent = nullptr) : QObject(parent)
    {
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                client = s;
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    received.append(s->readAll());
                    emit gotData();
                });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    void send(const QByteArray& bytes)
    {
        if (client) {
            client->write(bytes);
            client->flush();
        }
    }
    void dropClient()
    {
        if (client) {
            client->disconnectFromHost();
            client->abort();
            client = nullptr;
        }
    }

    QTcpServer server;
    QTcpSocket* client = nullptr;
    QByteArray received;
    int connections = 0;

signals:
    void gotData();
};
