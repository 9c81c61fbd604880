/*
 * Plays the far end of an S7 box: onData cuts the stream into 260-byte records, logs each one and
 * passes it to handle, which picks the answer. Records with 0xAA at offset 6 are init or link
 * records; the others carry an S7 PDU, which goes to the simulator or, once connectIso has made a
 * socket, over ISO-on-TCP. That exchange blocks until the server answers or a wait times out.
 * While holding, data records queue up in m_held and are handled only by release().
 */
#include "S7BoxLine.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr int kRecord = 260;

// The TPKT length counts its own 4 header bytes: an 18-byte body gives 22, sent as 00 16.
QByteArray tpkt(const QByteArray &body)
{
    QByteArray b;
    const int n = 4 + body.size();
    b.append(char(3));
    b.append(char(0));
    b.append(char(n >> 8));
    b.append(char(n & 0xFF));
    b.append(body);
    return b;
}

// Blocks until one packet is complete and returns it without its header, or empty when 3 seconds
// pass with no new bytes. It reads no more than the packet needs, so bytes of a following one stay
// in the socket.
QByteArray readTpkt(QTcpSocket *s)
{
    QByteArray head;
    while (head.size() < 4) {
        if (s->bytesAvailable() == 0 && !s->waitForReadyRead(3000))
            return QByteArray();
        head.append(s->read(4 - head.size()));
    }
    const int n = (quint8(head.at(2)) << 8) | quint8(head.at(3));
    QByteArray body;
    while (body.size() < n - 4) {
        if (s->bytesAvailable() == 0 && !s->waitForReadyRead(3000))
            return QByteArray();
        body.append(s->read(n - 4 - body.size()));
    }
    return body;
}

} // namespace

S7BoxLine::S7BoxLine(QObject *parent) : QObject(parent) {}

S7BoxLine::~S7BoxLine()
{
    // Created without a parent, unlike the server and the peer sockets, so it is deleted by hand.
    delete m_iso;
}

bool S7BoxLine::listen(const QHostAddress &host)
{
    m_server = new QTcpServer(this);
    // Port 0 lets the system pick a free port; port() tells which.
    if (!m_server->listen(host, 0))
        return false;
    connect(m_server, &QTcpServer::newConnection, this, &S7BoxLine::onConnection);
    return true;
}

QHostAddress S7BoxLine::address() const
{
    return m_server ? m_server->serverAddress() : QHostAddress();
}

quint16 S7BoxLine::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

bool S7BoxLine::connectIso(const QHostAddress &host, quint16 port)
{
    delete m_iso;
    m_iso = new QTcpSocket;
    m_iso->connectToHost(host, port);
    if (!m_iso->waitForConnected(3000))
        return false;
    // Connection request: TSAPs 0x0100 and 0x0102 (rack 0, slot 2).
    const QByteArray cr = QByteArray::fromHex("11e00000000100c0010ac1020100c2020102");
    m_iso->write(tpkt(cr));
    const QByteArray cc = readTpkt(m_iso);
    // Byte 0 is the header length, byte 1 the type; 0xD0 is the connection confirm.
    if (cc.size() < 2 || quint8(cc.at(1)) != 0xD0)
        return false;
    // Set-up communication with a 480-byte PDU.
    const QByteArray setup = isoExchange(QByteArray::fromHex("32010000000000080000f0000001000101e0"));
    // The S7 header starts with 0x32, then the message type; 3 is an acknowledgement with data.
    return setup.size() >= 2 && quint8(setup.at(1)) == 3;
}

QByteArray S7BoxLine::isoExchange(const QByteArray &pdu)
{
    if (!m_iso)
        return QByteArray();
    // 02 f0 80 is the ISO data header. The answer carries one of the same length, which mid(3)
    // takes off.
    m_iso->write(tpkt(QByteArray::fromHex("02f080") + pdu));
    m_iso->flush();
    const QByteArray body = readTpkt(m_iso);
    return body.size() > 3 ? body.mid(3) : QByteArray();
}

QList<QByteArray> S7BoxLine::recordsOfKind(int kind) const
{
    QList<QByteArray> out;
    for (const QByteArray &r : m_records) {
        if (quint8(r.at(6)) != 0xAA && r.at(10) == kind)
            out.append(r);
    }
    return out;
}

QList<QByteArray> S7BoxLine::initRecords() const
{
    QList<QByteArray> out;
    for (const QByteArray &r : m_records) {
        if (quint8(r.at(6)) == 0xAA && r.at(8) == 6)
            out.append(r);
    }
    return out;
}

QList<QByteArray> S7BoxLine::linkRecords() const
{
    QList<QByteArray> out;
    for (const QByteArray &r : m_records) {
        if (quint8(r.at(6)) == 0xAA && r.at(8) == 0)
            out.append(r);
    }
    return out;
}

// Answer layout: record size at 0 (260 as 04 01), message type at 4, both low byte first, err at
// 14, PDU length at 15, PDU from 16, saddr at 257.
QByteArray S7BoxLine::answerRecord(quint8 saddr, quint8 err, const QByteArray &pdu, quint32 msgType)
{
    QByteArray r(kRecord, '\0');
    r[0] = char(kRecord & 0xFF);
    r[1] = char(kRecord >> 8);
    for (int i = 0; i < 4; ++i)
        r[4 + i] = char((msgType >> (8 * i)) & 0xFF);
    r[14] = char(err);
    // 16 + 241 is 257, so the longest PDU ends just before the saddr byte.
    const int n = qMin(pdu.size(), 241);
    r[15] = char(n);
    r.replace(16, n, pdu.left(n));
    r[257] = char(saddr);
    return r;
}

void S7BoxLine::onConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        // The newest connection becomes the peer: onData reads from it alone, and answers go
        // there.
        m_peer = s;
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, &S7BoxLine::onData);
    }
}

void S7BoxLine::onData()
{
    m_buffer.append(m_peer->readAll());
    while (m_buffer.size() >= kRecord) {
        const QByteArray rec = m_buffer.left(kRecord);
        m_buffer.remove(0, kRecord);
        m_records.append(rec);
        // Init and link records are answered even while holding. Held records are already in
        // m_records by now.
        if (m_holding && quint8(rec.at(6)) != 0xAA) {
            m_held.append(rec);
            continue;
        }
        const QByteArray answer = handle(rec);
        if (!answer.isEmpty())
            m_peer->write(answer);
    }
}

// An empty result means that nothing is sent back. For data records a responder takes precedence
// over m_dataErr, and both over the PLC.
QByteArray S7BoxLine::handle(const QByteArray &rec)
{
    if (quint8(rec.at(6)) == 0xAA) {
        if (rec.at(8) == 6)
            return answerRecord(m_initSaddr, 0, QByteArray(), 6);
        if (!m_answerLinks)
            return QByteArray();
        // The MPI link record names its station at offset 5.
        return answerRecord(quint8(rec.at(5)), m_linkErr, QByteArray(), 4);
    }
    const quint8 station = quint8(rec.at(9));
    if (m_responder)
        return m_responder(rec);
    if (m_dataErr != 0)
        return answerRecord(station, m_dataErr, QByteArray());
    const QByteArray pdu = rec.mid(12, quint8(rec.at(11)));
    const QByteArray ack = m_iso ? isoExchange(pdu) : m_plc.answer(pdu);
    return answerRecord(station, 0, ack, quint8(rec.at(10)));
}

// Held records are handled in the order they came, with the settings in force now rather than
// those at their arrival.
void S7BoxLine::release()
{
    m_holding = false;
    const QList<QByteArray> held = m_held;
    m_held.clear();
    for (const QByteArray &rec : held) {
        const QByteArray answer = handle(rec);
        if (!answer.isEmpty() && m_peer)
            m_peer->write(answer);
    }
}
