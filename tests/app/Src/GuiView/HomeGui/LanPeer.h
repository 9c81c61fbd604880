#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

// A raw UDP end on loopback for the LAN transfer tests: sends bytes and
// reads whatever comes back, with bounded waits.
class LanPeer
{
public:
    explicit LanPeer(const QHostAddress& address, quint16 port = 0)
    {
        bound = socket.bind(address, port, QUdpSocket::DontShareAddress);
    }

    void send(const QByteArray& bytes, const QHostAddress& to, quint16 port)
    {
        socket.writeDatagram(bytes, to, port);
    }

    // Next datagram, or a null one after ten seconds.
    QNetworkDatagram next(int timeoutMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!socket.hasPendingDatagrams() && clock.elapsed() < timeoutMs)
            socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
        if (!socket.hasPendingDatagrams())
            return QNetworkDatagram();
        return socket.receiveDatagram();
    }

    bool hasPending() { return socket.hasPendingDatagrams(); }

    QUdpSocket socket;
    bool bound = false;
};
