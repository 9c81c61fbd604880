#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>

class InputPacket;
class KeyObject;

// A bare client for driving the stand-in: frames are built and read with the
// protocol classes, every key passed explicitly.
class RawCloudClient
{
public:
    RawCloudClient();
    ~RawCloudClient();

    bool connectTcp(const QHostAddress &host, quint16 port, int timeoutMs = 3000);
    void disconnectTcp();
    bool bindUdp();

    // Returns the sequence number of the sent frame.
    quint16 send(quint16 command, const QByteArray &payload, const QByteArray &key = QByteArray(),
                 quint64 srcId = 0, quint64 dstId = 0);
    void sendRaw(const QByteArray &bytes);
    quint16 sendUdp(const QHostAddress &host, quint16 port, quint16 command, const QByteArray &payload,
                    quint64 srcId = 0);

    // Next whole frame from TCP (or UDP); empty on time-out.
    QByteArray nextFrame(int timeoutMs = 3000);
    QByteArray nextDatagram(int timeoutMs = 3000);

    // Parses a frame and deciphers it with exactly this key (plain when empty).
    static std::unique_ptr<InputPacket> decode(const QByteArray &frame, const QByteArray &key = QByteArray());

    static QByteArray frame(quint16 command, const QByteArray &payload, const QByteArray &key,
                            quint64 srcId, quint64 dstId, quint16 *seq = nullptr);

private:
    QTcpSocket m_tcp;
    QUdpSocket m_udp;
    QByteArray m_buffer;
};
