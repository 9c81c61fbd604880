/*
 * Relays frames between clients and devices over UDP. open() makes a channel for each requested
 * device with its own token and key. The client then sends either a punch with the masked token or
 * a frame, and both record the address that answers go to. An incoming frame is matched to its
 * channel by the ids in its header, deciphered and logged; a data frame may then go on to a box or
 * be echoed. Channels are keyed by device id, so a device has one at most. controlLine() reads the
 * log and sends frames on demand.
 */
#include "ChannelRelay.h"

#include "PayloadReader.h"
#include "PayloadWriter.h"
#include "StandinRequest.h"
#include "StandinSession.h"

#include <InputPacket.h>
#include <OutputPacket.h>
#include <PayloadCipher.h>

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QtEndian>

namespace {
const quint8 ResultOk = 1;
const quint8 ResultFailed = 22;
const quint16 CmdData = 0x1000;
const quint16 CmdKeyRefused = 0x1007;
const int TokenSize = 8;
const int KeySize = 16;
const int MaxLogEntries = 10000;

QString err(const QString &why) { return QStringLiteral("err ") + why; }
}

ChannelRelay::ChannelRelay(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &ChannelRelay::onReadyRead);
    connect(&m_other, &QUdpSocket::readyRead, this, &ChannelRelay::onOtherReadyRead);
}

bool ChannelRelay::start(const QHostAddress &address, quint16 port, const QByteArray &mask, QString *error)
{
    m_mask = mask;
    // The main socket takes the port asked for, and open() tells clients about it. The second one
    // binds to port 0, which lets the system pick a free port, so that frames can also come from a
    // port the client was not given.
    if (!m_socket.bind(address, port)) {
        *error = m_socket.errorString();
        return false;
    }
    if (!m_other.bind(address, 0)) {
        *error = m_other.errorString();
        return false;
    }
    return true;
}

QByteArray ChannelRelay::randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Opening a device that already has a channel replaces it, whoever opened it. The old key and
// token stop working, and the client's address is unknown again until it punches or sends a frame.
void ChannelRelay::open(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint16 n = in.u16();
    QList<quint64> ids;
    for (int i = 0; i < n; ++i)
        ids.append(in.u64());
    in.u64();  // context id
    // Tested once after all reads, and before any channel is made, so a payload cut short opens
    // nothing.
    if (!in.ok() || n == 0) {
        r.reply(ResultFailed);
        return;
    }
    PayloadWriter w;
    w.u16(n);
    const quint32 address = m_socket.localAddress().toIPv4Address();
    for (quint64 id : ids) {
        Channel c;
        c.device = id;
        c.account = me;
        c.key = randomBytes(KeySize);
        // The cipher is set up from the key here and again in freshKey(). Changing one without the
        // other would make relaykey report a key that the frames do not use.
        c.cipher.setBytes(c.key.constData());
        c.token = randomBytes(TokenSize);
        m_channels.insert(id, c);
        uchar where[6];
        // The address block is big-endian, unlike the frame header: port 5000 goes out as the
        // bytes 13 88.
        qToBigEndian<quint32>(address, where);
        qToBigEndian<quint16>(m_socket.localPort(), where + 4);
        // The byte after the constant 1 tells whether the device is usable: 0 if relayunusable
        // marked it, otherwise 1. The channel is created in both cases.
        w.bytes(c.token).u64(id).u8(1).u8(m_unusable.contains(id) ? 0 : 1).bytes(QByteArray(reinterpret_cast<const char *>(where), 6))
            .bytes(c.key).u8(0);
        m_log.append(QStringLiteral("open:%1").arg(id));
    }
    r.reply(ResultOk, w.data());
}

void ChannelRelay::close(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint16 n = in.u16();
    for (int i = 0; i < n && in.ok(); ++i) {
        const quint64 id = in.u64();
        // Only channels of the calling account are removed. Ids without a channel or belonging to
        // someone else are skipped, and the reply is still ResultOk. If the payload ends early,
        // channels closed up to that point stay closed although the reply is ResultFailed.
        if (in.ok() && m_channels.value(id).account == me && m_channels.remove(id))
            m_log.append(QStringLiteral("close:%1").arg(id));
    }
    r.reply(in.ok() ? ResultOk : ResultFailed);
}

void ChannelRelay::freshKey(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    auto it = m_channels.find(id);
    if (!in.ok() || it == m_channels.end() || it->account != me) {
        r.reply(ResultFailed);
        return;
    }
    // Token and client address are kept, so the client need not punch again. From here on a frame
    // under the old key no longer deciphers and is answered with 0x1007.
    it->key = randomBytes(KeySize);
    it->cipher.setBytes(it->key.constData());
    m_log.append(QStringLiteral("newkey:%1").arg(id));
    // The key follows eight zero bytes, so it starts at offset 8 of the reply data.
    r.reply(ResultOk, QByteArray(8, '\0') + it->key);
}

void ChannelRelay::onReadyRead()
{
    // The signal means a datagram is there: one read into the reused
    // buffer, without asking first; Qt signals again while more wait.
    if (m_readBuffer.size() != 65536)
        m_readBuffer.resize(65536);
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 n = m_socket.readDatagram(m_readBuffer.data(), m_readBuffer.size(), &sender, &senderPort);
    // The bytes are copied out because the next read overwrites the buffer. A negative length is a
    // failed read and is ignored; an empty datagram goes on and is logged as stray.
    if (n >= 0)
        takeDatagram(QByteArray(m_readBuffer.constData(), int(n)), sender, senderPort);
}

// A punch is exactly ten bytes, FF C0 and the masked token; anything else is treated as a frame.
void ChannelRelay::takeDatagram(const QByteArray &data, const QHostAddress &sender, quint16 senderPort)
{
    if (data.size() == 2 + TokenSize && quint8(data.at(0)) == 0xFF && quint8(data.at(1)) == 0xC0) {
        // XOR undoes itself: a token byte 5A under mask byte 0F arrives as 55, and 55 XOR 0F gives
        // 5A again. If the mask is shorter than the token, the remaining bytes are compared as
        // they came.
        QByteArray token = data.mid(2);
        for (int i = 0; i < TokenSize && i < m_mask.size(); ++i)
            token[i] = char(token.at(i) ^ m_mask.at(i));
        bool found = false;
        for (Channel &c : m_channels) {
            if (c.token == token) {
                c.peer = sender;
                c.peerPort = senderPort;
                m_log.append(QStringLiteral("punch:%1").arg(c.device));
                found = true;
                break;
            }
        }
        if (!found)
            m_log.append(QStringLiteral("badpunch"));
        return;
    }
    takeFrame(data, sender, senderPort);
}

void ChannelRelay::takeFrame(const QByteArray &data, const QHostAddress &sender, quint16 senderPort)
{
    // The empty test must come first, since the other two read the first and last byte.
    if (data.isEmpty() || quint8(data.at(0)) != 0xD0 || quint8(data.at(data.size() - 1)) != 0xD1) {
        m_log.append(QStringLiteral("stray"));
        return;
    }
    // The header is read on its own first because it is in the clear and names the channel; only
    // then is it known which key parse() needs.
    InputPacket header;
    if (!header.readHeader(data.constData(), data.size())) {
        m_log.append(QStringLiteral("stray"));
        return;
    }
    auto it = m_channels.find(header.getDestID());
    // The destination is the device and the source the account, and both must fit the channel, so
    // one account cannot use a channel opened by another.
    if (it == m_channels.end() || it->account != header.getSrcID()) {
        m_log.append(QStringLiteral("unknown:%1").arg(header.getDestID()));
        return;
    }
    // Recorded before deciphering, because the refusal below is sent to this address. It also
    // follows a client whose address or port has changed.
    it->peer = sender;
    it->peerPort = senderPort;
    InputPacket packet;
    if (packet.parse(data.constData(), data.size(), &it->cipher) < 0) {
        m_log.append(QStringLiteral("undecipherable:%1").arg(it->device));
        sendFrame(*it, CmdKeyRefused, QByteArray(1, '\1'));
        return;
    }
    const QByteArray payload = packet.rawData();
    // A long echo run keeps the latest entries only, so its memory is used
    // again rather than grown without end.
    if (m_log.size() >= MaxLogEntries)
        m_log.removeFirst();
    m_log.append(LogEntry(it->device, packet.getCmd(), packet.getSeq(), payload));
    // Two-byte payloads that begin with FF are logged but go neither to the box nor into the echo.
    const bool control = payload.size() == 2 && quint8(payload.at(0)) == 0xFF;
    if (packet.getCmd() == CmdData && !control) {
        const auto box = m_boxes.constFind(it->device);
        // A box takes precedence: a device that has one is not echoed even while echo is on.
        if (box != m_boxes.constEnd())
            box->socket->writeDatagram(payload, box->address, box->port);
        else if (m_echo)
            echoFrame(*it, data, header.getPayloadLength());
    }
}

// Each device gets a socket of its own, so a datagram from the box can be traced back to the
// device by the socket it arrives on. A second call for the same device keeps the socket and only
// changes the target.
bool ChannelRelay::carryToBox(quint64 device, const QHostAddress &box, quint16 port)
{
    // The stand-in only ever reaches peers on this machine.
    if (!box.isLoopback() || port == 0)
        return false;
    Box &b = m_boxes[device];
    if (!b.socket) {
        b.socket = new QUdpSocket(this);
        if (!b.socket->bind(QHostAddress(box.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::LocalHostIPv6
                                                                                         : QHostAddress::LocalHost),
                            0)) {
            delete b.socket;
            // Takes out the entry that the lookup above created. Left in place, it would make
            // takeFrame() write through a deleted socket.
            m_boxes.remove(device);
            return false;
        }
        // Captures the device id and not the entry, which onBoxReadyRead() looks up afresh, so the
        // handler sees the target as it is at that time.
        connect(b.socket, &QUdpSocket::readyRead, this, [this, device] { onBoxReadyRead(device); });
    }
    b.address = box;
    b.port = port;
    return true;
}

void ChannelRelay::onBoxReadyRead(quint64 device)
{
    const Box b = m_boxes.value(device);
    // Reads until nothing is pending, including datagrams it then drops, because Qt does not
    // signal again while one is left unread.
    while (b.socket && b.socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = b.socket->receiveDatagram();
        // Only the box's own answers speak for the device.
        if (d.senderAddress().isEqual(b.address, QHostAddress::TolerantConversion) && d.senderPort() == b.port) {
            const auto it = m_channels.constFind(device);
            if (it != m_channels.constEnd())
                sendFrame(*it, CmdData, d.data());
        }
    }
}

bool ChannelRelay::echoFrame(const Channel &c, const QByteArray &frame, int cipherLength)
{
    // The header is in the clear and the cipher text depends on the key
    // alone, so the frame goes back re-addressed, without enciphering the
    // payload a second time.
    if (c.peer.isNull() || c.peerPort == 0)
        return false;
    QByteArray echo;
    echo.reserve(InputPacket::FrameOverhead + cipherLength);
    // Copies everything up to the end byte, which is then appended anew. The pointer is taken only
    // after the last append, since an append may move the buffer.
    echo.append(frame.constData(), InputPacket::HeaderSize + cipherLength);
    echo.append(char(InputPacket::ChannelEndByte));
    uchar *p = reinterpret_cast<uchar *>(echo.data());
    // These fields are little-endian and follow the start byte: sequence number at 1, command at
    // 3, version at 5, sender at 7 and receiver at 15. The ids trade places, so the frame appears
    // to come from the device.
    qToLittleEndian<quint16>(nextSequenceNumber(), p + 1);
    qToLittleEndian<quint16>(CmdData, p + 3);
    qToLittleEndian<quint16>(protocolVersionForCommand(CmdData), p + 5);
    qToLittleEndian<quint64>(c.device, p + 7);
    qToLittleEndian<quint64>(c.account, p + 15);
    return m_socket.writeDatagram(echo, c.peer, c.peerPort) == echo.size();
}

// False means that the client's address is not known yet, that packing failed or that the socket
// did not take the whole frame. True says only that it was sent, not that it arrived.
bool ChannelRelay::sendFrame(const Channel &c, quint16 command, const QByteArray &payload)
{
    if (c.peer.isNull() || c.peerPort == 0)
        return false;
    OutputPacket packet(c.device, command, c.account);
    if (packet.pack(payload.constData(), payload.size(), &c.cipher) < 0)
        return false;
    return m_socket.writeDatagram(packet.frame(), c.peer, c.peerPort) == packet.frame().size();
}

void ChannelRelay::onOtherReadyRead()
{
    while (m_other.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_other.receiveDatagram();
        // The marker comes before whatever takeFrame() logs, which shows in the log that this
        // frame used the second port. Punches are not recognised here: they begin with FF, not D0,
        // and end up as stray.
        m_log.append(QStringLiteral("other"));
        takeFrame(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

// Differs from sendFrame() only in the socket, and so in the port the client sees as the sender.
bool ChannelRelay::sendFrameFromOther(const Channel &c, quint16 command, const QByteArray &payload)
{
    if (c.peer.isNull() || c.peerPort == 0)
        return false;
    OutputPacket packet(c.device, command, c.account);
    if (packet.pack(payload.constData(), payload.size(), &c.cipher) < 0)
        return false;
    return m_other.writeDatagram(packet.frame(), c.peer, c.peerPort) == packet.frame().size();
}

QString ChannelRelay::LogEntry::toString() const
{
    if (!isFrame)
        return text;
    // Device 7, command 0x1000, sequence number 3 and payload 01 FF give "7:1000:3:01ff". The
    // command is in hexadecimal, the device and sequence number in decimal.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(device)
        .arg(command, 4, 16, QLatin1Char('0'))
        .arg(seq)
        .arg(QString::fromLatin1(payload.toHex()));
}

// A new verb needs an entry here, a branch in controlLine() and a line in controlSummary().
QStringList ChannelRelay::verbs()
{
    return {QStringLiteral("relaylog"), QStringLiteral("relaysend"), QStringLiteral("refusekey"),
            QStringLiteral("relayecho"), QStringLiteral("relayport"), QStringLiteral("relaykey"),
            QStringLiteral("relayannounce"), QStringLiteral("relayunusable"), QStringLiteral("relayotherport"),
            QStringLiteral("relaybox")};
}

QString ChannelRelay::controlSummary()
{
    return QStringLiteral(
        "  relaylog                      ok <entry> ...   open:<dev> punch:<dev> <dev>:<cmd>:<seq>:<hex> ...\n"
        "                                (the latest 10000 once data frames pass that)\n"
        "  relaysend <device> <hex>      ok   a 0x1000 frame with that payload to the device's client\n"
        "  refusekey <device>            ok   a 0x1007 frame (key refused) to the device's client\n"
        "  relayecho on|off              ok   send data frames back as they came\n"
        "  relayport                     ok <port>\n"
        "  relaykey <device>             ok <hex>   the channel's current key\n"
        "  refusekey <device> other      ok   the refusal from the device's other port\n"
        "  relayannounce <device> <hex>  ok   a 0x1000 frame with that payload from the other port\n"
        "  relayunusable <device> on|off ok   later opens mark the device unusable (or usable)\n"
        "  relayotherport                ok <port>\n"
        "  relaybox <device> <host> <port> ok  the device's data frames go to that box (loopback), its\n"
        "                                datagrams come back as the device's 0x1000 frames\n");
}

// The list must hold at least the verb. Missing arguments are read with value(), which yields an
// empty string that then fails to parse as a number, whereas at() is used only once the count has
// been checked.
QString ChannelRelay::controlLine(const QStringList &a)
{
    const QString &verb = a.first();
    if (verb == QLatin1String("relaylog"))
    {
        QStringList words;
        words.reserve(m_log.size());
        for (const LogEntry &e : qAsConst(m_log))
            words << e.toString();
        // Entries are separated by single spaces, so an entry must not contain one. Reading the
        // log does not clear it.
        return words.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + words.join(QLatin1Char(' '));
    }
    if (verb == QLatin1String("relayport"))
        return QStringLiteral("ok %1").arg(port());
    if (verb == QLatin1String("relayotherport"))
        return QStringLiteral("ok %1").arg(m_other.localPort());
    if (verb == QLatin1String("relayunusable")) {
        bool idOk = false;
        const quint64 id = a.value(1).toULongLong(&idOk);
        if (a.size() != 3 || !idOk || (a.at(2) != QLatin1String("on") && a.at(2) != QLatin1String("off")))
            return err(QStringLiteral("usage: relayunusable <device> on|off"));
        // The mark is consulted only in open(), so channels that are already open are not
        // affected.
        if (a.at(2) == QLatin1String("on"))
            m_unusable.insert(id);
        else
            m_unusable.remove(id);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("relaybox")) {
        bool idOk = false, portOk = false;
        const quint64 id = a.value(1).toULongLong(&idOk);
        const uint port = a.value(3).toUInt(&portOk);
        // The range is checked before narrowing to 16 bits; otherwise 65537 would turn into port
        // 1.
        if (a.size() != 4 || !idOk || !portOk || port > 65535)
            return err(QStringLiteral("usage: relaybox <device> <host> <port>"));
        // QHostAddress parses numeric addresses and does not look up names, so "localhost" is
        // refused.
        return carryToBox(id, QHostAddress(a.at(2)), quint16(port)) ? QStringLiteral("ok")
                                                                    : err(QStringLiteral("loopback boxes only"));
    }
    if (verb == QLatin1String("relayecho")) {
        if (a.size() != 2 || (a.at(1) != QLatin1String("on") && a.at(1) != QLatin1String("off")))
            return err(QStringLiteral("usage: relayecho on|off"));
        m_echo = a.at(1) == QLatin1String("on");
        return QStringLiteral("ok");
    }
    // The verbs below act on an open channel and share this lookup. One that works without a
    // channel has to be handled above it.
    bool ok = false;
    const quint64 device = a.value(1).toULongLong(&ok);
    const auto it = m_channels.constFind(device);
    if (!ok || it == m_channels.constEnd())
        return err(QStringLiteral("no channel of that device"));
    if (verb == QLatin1String("relaykey"))
        return QStringLiteral("ok ") + QString::fromLatin1(it->key.toHex());
    if (verb == QLatin1String("refusekey")) {
        // The word "other" is optional; with anything else in its place, or nothing, the refusal
        // leaves from the main port.
        const bool other = a.value(2) == QLatin1String("other");
        const bool sent = other ? sendFrameFromOther(*it, CmdKeyRefused, QByteArray(1, '\1'))
                                : sendFrame(*it, CmdKeyRefused, QByteArray(1, '\1'));
        return sent ? QStringLiteral("ok") : err(QStringLiteral("no client"));
    }
    if (verb == QLatin1String("relayannounce")) {
        const QByteArray payload = QByteArray::fromHex(a.value(2).toLatin1());
        if (a.size() != 3 || payload.isEmpty())
            return err(QStringLiteral("usage: relayannounce <device> <hex>"));
        return sendFrameFromOther(*it, CmdData, payload) ? QStringLiteral("ok") : err(QStringLiteral("no client"));
    }
    if (verb == QLatin1String("relaysend")) {
        if (a.size() != 3)
            return err(QStringLiteral("usage: relaysend <device> <hex>"));
        // fromHex() skips characters that are not hex digits, so text without a single digit
        // becomes an empty payload and is caught by the next test.
        const QByteArray payload = QByteArray::fromHex(a.at(2).toLatin1());
        if (payload.isEmpty())
            return err(QStringLiteral("empty payload"));
        return sendFrame(*it, CmdData, payload) ? QStringLiteral("ok") : err(QStringLiteral("no client"));
    }
    return QString();
}
