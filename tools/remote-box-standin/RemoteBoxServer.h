#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QIODevice;
class QTimer;
class QUdpSocket;

// A stand-in for the remote box: answers the tunnel's open, heartbeat and
// data packets on its UDP port. Data records go to the line attached for
// the packet's port (a serial device such as a pseudo-terminal, or a TCP
// peer) and the line's answer comes back as the reply; with no line the
// record is echoed. For the TCP path the box connects to the destination
// named in the open packet, when that is a loopback address.
class RemoteBoxServer : public QObject
{
    Q_OBJECT
public:
    enum DataMode { Echo, Silent };
    // The record handler key of the Modbus TCP records (type 12).
    static constexpr int TcpRecordKey = 100;

    explicit RemoteBoxServer(QObject *parent = nullptr);
    ~RemoteBoxServer() override;

    bool listen(const QHostAddress &host, quint16 port = 3636);
    // Serves on a socket another part of the program reads (a gateway
    // module's one UDP port): it hands the tunnel's datagrams to take(),
    // and the replies go out through that socket.
    void serveOn(QUdpSocket *shared);
    void take(const QByteArray &datagram, const QHostAddress &from, quint16 fromPort);
    QHostAddress address() const;
    quint16 port() const;

    void setDataMode(DataMode mode) { m_dataMode = mode; }
    void setAnswerOpens(bool on) { m_answerOpens = on; }
    void setAnswerHeartbeats(bool on) { m_answerHeartbeats = on; }
    // Status byte of data replies (0 success, 3 asks for a new open, ...).
    void setDataStatus(quint8 status) { m_dataStatus = status; }
    // How long the box waits for a line's answer before replying with what it has.
    void setLineTimeout(int ms) { m_lineTimeoutMs = ms; }

    bool attachSerial(int portBit, const QString &devicePath, qint32 baud = 9600);
    // Data records of a port answered by a protocol model instead of a raw
    // line: the handler calls `answer` once with the reply record.
    using RecordHandler = std::function<void(const QByteArray &record, std::function<void(const QByteArray &)> answer)>;
    void setRecordHandler(int portBit, RecordHandler handler) { m_recordHandlers.insert(portBit, std::move(handler)); }
    bool attachTcp(int portBit, const QHostAddress &host, quint16 port);

    // Every datagram received, oldest first.
    QList<QByteArray> received() const { return m_received; }
    QList<QByteArray> receivedOf(quint16 function) const;
    void clearReceived() { m_received.clear(); }

    // Where the last packet came from; tests craft replies to it.
    QHostAddress clientAddress() const { return m_clientAddress; }
    quint16 clientPort() const { return m_clientPort; }
    qint64 sendToClient(const QByteArray &datagram);

signals:
    void packetReceived(const QByteArray &datagram);

private:
    struct Pending
    {
        QByteArray header;
        int payloadSize = 0;
        QHostAddress peer;
        quint16 peerPort = 0;
    };
    struct Line
    {
        QPointer<QIODevice> device;
        QTimer *timer = nullptr;
        QList<Pending> queue;
        QList<QByteArray> payloads;
        QByteArray answer;
        bool busy = false;
    };

    void onDatagram();
    void handle(const QByteArray &dg, const QHostAddress &from, quint16 fromPort);
    void reply(const QByteArray &requestHeader, quint8 status, quint8 version, const QByteArray &payload,
               const QHostAddress &to, quint16 toPort);
    Line *addLine(int key, QIODevice *dev);
    void startNext(int key);
    void finishLine(int key);

    QUdpSocket *m_socket = nullptr;
    bool m_sharedSocket = false;
    DataMode m_dataMode = Echo;
    bool m_answerOpens = true;
    bool m_answerHeartbeats = true;
    quint8 m_dataStatus = 0;
    int m_lineTimeoutMs = 300;
    QList<QByteArray> m_received;
    QHostAddress m_clientAddress;
    quint16 m_clientPort = 0;
    QHash<int, Line *> m_lines;
    QHash<int, RecordHandler> m_recordHandlers;
};
