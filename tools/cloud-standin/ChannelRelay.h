#pragma once

#include <PayloadCipher.h>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QUdpSocket>

class StandinRequest;

// Device channels (open 0x1C01/0x1C03, close 0x1C04, fresh key 0x1C22) and
// the relay endpoint they name: a second UDP socket on the server's address
// that checks punches and deciphers the client's 0xD0..0xD1 frames with the
// channel's key. A device's channel may be carried on to a box stand-in
// (relaybox), which then answers for the device.
class ChannelRelay : public QObject
{
public:
    explicit ChannelRelay(QObject *parent = nullptr);

    // mask: the 8 bytes the client masks punch tokens with.
    bool start(const QHostAddress &address, quint16 port, const QByteArray &mask, QString *error);
    quint16 port() const { return m_socket.localPort(); }

    void open(StandinRequest &r, quint64 me);
    void close(StandinRequest &r, quint64 me);
    void freshKey(StandinRequest &r, quint64 me);

    static QStringList verbs();
    static QString controlSummary();
    QString controlLine(const QStringList &args);

private:
    struct Channel {
        quint64 device = 0;
        quint64 account = 0;
        QByteArray key;
        // The cipher key of key, worked out once per key.
        KeyObject cipher;
        QByteArray token;
        QHostAddress peer;
        quint16 peerPort = 0;
    };

    void onReadyRead();
    void takeDatagram(const QByteArray &data, const QHostAddress &sender, quint16 senderPort);
    void takeFrame(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);
    bool sendFrame(const Channel &c, quint16 command, const QByteArray &payload);
    // A data frame from the client back to it as the device's, its cipher
    // text as it came.
    bool echoFrame(const Channel &c, const QByteArray &frame, int cipherLength);
    // The device's own endpoint beside the relay: announcements and refusals
    // from a port the client has not opened a channel to.
    void onOtherReadyRead();
    bool sendFrameFromOther(const Channel &c, quint16 command, const QByteArray &payload);
    static QByteArray randomBytes(int n);
    // A bound device's box: the data frames of its channel go to the box
    // as datagrams, and what the box sends back returns as the device's.
    bool carryToBox(quint64 device, const QHostAddress &box, quint16 port);
    void onBoxReadyRead(quint64 device);

    // A relaylog entry. A data frame's entry keeps its payload and is put
    // into words only when the log is asked for: formatting (and keeping)
    // hex text for every frame slowed the relay down with the frame's size.
    struct LogEntry {
        LogEntry(const QString &text) : text(text) {}
        LogEntry(quint64 device, quint16 command, quint16 seq, const QByteArray &payload)
            : device(device), command(command), seq(seq), payload(payload), isFrame(true)
        {
        }
        QString toString() const;

        QString text;
        quint64 device = 0;
        quint16 command = 0;
        quint16 seq = 0;
        QByteArray payload;
        bool isFrame = false;
    };

    QUdpSocket m_socket;
    QByteArray m_readBuffer;
    QUdpSocket m_other;
    QSet<quint64> m_unusable;
    QByteArray m_mask;
    QHash<quint64, Channel> m_channels;
    QList<LogEntry> m_log;
    bool m_echo = false;
    struct Box {
        QUdpSocket *socket = nullptr;
        QHostAddress address;
        quint16 port = 0;
    };
    QHash<quint64, Box> m_boxes;
};
