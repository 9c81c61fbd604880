#pragma once

#include <QByteArray>
#include <QHostAddress>

// A non-blocking UDP socket of the system's socket interface, bound without
// address sharing. It has no notifier of its own: its descriptor is watched
// by SocketReadyWatch, so that hundreds of them cost the event loop one wait.
class NativeUdpSocket
{
public:
    NativeUdpSocket();
    ~NativeUdpSocket();
    NativeUdpSocket(const NativeUdpSocket&) = delete;
    NativeUdpSocket& operator=(const NativeUdpSocket&) = delete;

    // QHostAddress::Any binds both IPv6 and IPv4 where the system allows it.
    // False (and closed) when the address or port cannot be had.
    bool bind(const QHostAddress& address, quint16 port);
    bool isBound() const;
    void close();
    qintptr descriptor() const;
    quint16 localPort() const { return m_port; }

    // The bytes sent, or -1; after -1, sendRefusedForNow() tells whether
    // only a full send buffer refused it.
    qint64 writeDatagram(const char* data, qint64 size, const QHostAddress& to, quint16 port);
    qint64 writeDatagram(const QByteArray& data, const QHostAddress& to, quint16 port)
    {
        return writeDatagram(data.constData(), data.size(), to, port);
    }
    bool sendRefusedForNow() const { return m_refusedForNow; }
    // One pending datagram, its sender given as IPv4 where it is one; false
    // when none could be read.
    bool readDatagram(QByteArray* data, QHostAddress* sender, quint16* senderPort);

private:
    qintptr m_fd;
    bool m_v6 = false;
    quint16 m_port = 0;
    bool m_refusedForNow = false;
    // The last sender as the system gave it, and as it was given out: a
    // peer that keeps sending is not turned into an address every time.
    unsigned char m_lastFrom[28] = {};
    int m_lastFromLength = 0;
    QHostAddress m_lastSender;
    quint16 m_lastSenderPort = 0;
};
