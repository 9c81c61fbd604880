#include "RemoteBoxServer.h"

#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {

constexpr int kHeader = 20;
constexpr int kTcpLineKey = RemoteBoxServer::TcpRecordKey;

quint16 get16(const QByteArray &b, int at)
{
    return quint16(quint8(b.at(at)) | (quint16(quint8(b.at(at + 1))) << 8));
}

quint32 get32(const QByteArray &b, int at)
{
    return quint32(quint8(b.at(at))) | (quint32(quint8(b.at(at + 1))) << 8)
        | (quint32(quint8(b.at(at + 2))) << 16) | (quint32(quint8(b.at(at + 3))) << 24);
}

void put32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

RemoteBoxServer::RemoteBoxServer(QObject *parent) : QObject(parent) {}

RemoteBoxServer::~RemoteBoxServer()
{
    for (Line *l : qAsConst(m_lines)) {
        if (l->device)
            l->device->close();
        delete l->device.data();
        delete l;
    }
}

bool RemoteBoxServer::listen(const QHostAddress &host, quint16 port)
{
    if (!m_sharedSocket)
        delete m_socket;
    m_sharedSocket = false;
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(host, port, QAbstractSocket::DontShareAddress))
        return false;
    connect(m_socket, &QUdpSocket::readyRead, this, &RemoteBoxServer::onDatagram);
    return true;
}

void RemoteBoxServer::serveOn(QUdpSocket *shared)
{
    if (!m_sharedSocket)
        delete m_socket;
    m_socket = shared;
    m_sharedSocket = true;
}

void RemoteBoxServer::take(const QByteArray &datagram, const QHostAddress &from, quint16 fromPort)
{
    handle(datagram, from, fromPort);
}

QHostAddress RemoteBoxServer::address() const
{
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

quint16 RemoteBoxServer::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

QList<QByteArray> RemoteBoxServer::receivedOf(quint16 function) const
{
    QList<QByteArray> out;
    for (const QByteArray &dg : m_received) {
        if (dg.size() >= kHeader && get16(dg, 0) == function)
            out.append(dg);
    }
    return out;
}

qint64 RemoteBoxServer::sendToClient(const QByteArray &datagram)
{
    if (!m_socket || m_clientPort == 0)
        return -1;
    return m_socket->writeDatagram(datagram, m_clientAddress, m_clientPort);
}

void RemoteBoxServer::onDatagram()
{
    while (m_socket->hasPendingDatagrams()) {
        QByteArray dg(int(m_socket->pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = m_socket->readDatagram(dg.data(), dg.size(), &from, &fromPort);
        if (n < 0)
            continue;
        dg.resize(int(n));
        handle(dg, from, fromPort);
    }
}

void RemoteBoxServer::reply(const QByteArray &requestHeader, quint8 status, quint8 version,
                            const QByteArray &payload, const QHostAddress &to, quint16 toPort)
{
    QByteArray out = requestHeader.left(kHeader);
    out[2] = char(status);
    out[3] = char(version);
    put32(out.data() + 12, quint32(payload.size()));
    out.append(payload);
    m_socket->writeDatagram(out, to, toPort);
}

void RemoteBoxServer::handle(const QByteArray &dg, const QHostAddress &from, quint16 fromPort)
{
    m_received.append(dg);
    m_clientAddress = from;
    m_clientPort = fromPort;
    emit packetReceived(dg);
    if (dg.size() < kHeader)
        return;
    const quint16 function = get16(dg, 0);
    const quint16 type = get16(dg, 4);
    const quint32 length = get32(dg, 12);
    const quint32 payloadLen = length > 1024 ? length - 1024 : length;
    if (quint64(dg.size()) < quint64(kHeader) + payloadLen)
        return;
    const QByteArray header = dg.left(kHeader);
    const QByteArray payload = dg.mid(kHeader, int(payloadLen));

    switch (function) {
    case 1: // open
        if (type == 12 && payload.size() >= 22) {
            const QHostAddress dest(QString::fromLatin1(payload.left(20).constData()));
            const quint16 destPort = quint16(quint8(payload.at(20)) | (quint8(payload.at(21)) << 8));
            // A box with a PLC of its own never reaches the named destination.
            if (dest.isLoopback() && !m_lines.contains(kTcpLineKey) && !m_recordHandlers.contains(kTcpLineKey))
                attachTcp(kTcpLineKey, dest, destPort);
        }
        if (m_answerOpens)
            reply(header, 5, 1, QByteArray(), from, fromPort);
        break;
    case 4:
        if (m_answerHeartbeats)
            reply(header, 0, 0, QByteArray(), from, fromPort);
        break;
    case 2: {
        if (m_dataMode == Silent)
            break;
        if (m_dataStatus != 0) {
            reply(header, m_dataStatus, 0, QByteArray(), from, fromPort);
            break;
        }
        const int key = type == 12 ? kTcpLineKey : int(get16(dg, 10) & 1);
        if (m_recordHandlers.contains(key)) {
            QPointer<RemoteBoxServer> self(this);
            m_recordHandlers.value(key)(payload, [self, header, from, fromPort](const QByteArray &answer) {
                if (self)
                    self->reply(header, 0, 0, answer, from, fromPort);
            });
            break;
        }
        Line *line = m_lines.value(key, nullptr);
        if (!line || !line->device) {
            reply(header, 0, 0, payload, from, fromPort);
            break;
        }
        Pending p;
        p.header = header;
        p.payloadSize = payload.size();
        p.peer = from;
        p.peerPort = fromPort;
        line->queue.append(p);
        line->payloads.append(payload);
        startNext(key);
        break;
    }
    default:
        break;
    }
}

RemoteBoxServer::Line *RemoteBoxServer::addLine(int key, QIODevice *dev)
{
    auto *line = new Line;
    line->device = dev;
    line->timer = new QTimer(this);
    line->timer->setSingleShot(true);
    connect(line->timer, &QTimer::timeout, this, [this, key] { finishLine(key); });
    connect(dev, &QIODevice::readyRead, this, [this, key] {
        Line *l = m_lines.value(key, nullptr);
        if (!l || !l->device)
            return;
        l->answer.append(l->device->readAll());
        if (l->busy && !l->queue.isEmpty() && l->answer.size() >= l->queue.first().payloadSize)
            finishLine(key);
    });
    m_lines.insert(key, line);
    return line;
}

bool RemoteBoxServer::attachSerial(int portBit, const QString &devicePath, qint32 baud)
{
    auto *port = new QSerialPort(devicePath);
    port->setBaudRate(baud);
    if (!port->open(QIODevice::ReadWrite)) {
        delete port;
        return false;
    }
    addLine(portBit, port);
    return true;
}

bool RemoteBoxServer::attachTcp(int portBit, const QHostAddress &host, quint16 port)
{
    // The stand-in only ever reaches peers on this machine.
    if (!host.isLoopback())
        return false;
    auto *sock = new QTcpSocket;
    sock->connectToHost(host, port);
    if (!sock->waitForConnected(2000)) {
        delete sock;
        return false;
    }
    addLine(portBit, sock);
    return true;
}

void RemoteBoxServer::startNext(int key)
{
    Line *line = m_lines.value(key, nullptr);
    if (!line || line->busy || line->queue.isEmpty())
        return;
    line->busy = true;
    line->answer.clear();
    line->device->write(line->payloads.first());
    line->timer->start(m_lineTimeoutMs);
}

void RemoteBoxServer::finishLine(int key)
{
    Line *line = m_lines.value(key, nullptr);
    if (!line || !line->busy || line->queue.isEmpty())
        return;
    line->timer->stop();
    const Pending p = line->queue.takeFirst();
    line->payloads.removeFirst();
    QByteArray answer = line->answer.left(p.payloadSize);
    line->answer.remove(0, answer.size());
    answer.append(QByteArray(p.payloadSize - answer.size(), '\0'));
    line->busy = false;
    reply(p.header, 0, 0, answer, p.peer, p.peerPort);
    startNext(key);
}
