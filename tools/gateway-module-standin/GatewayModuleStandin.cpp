/*
 * Speaks a framed settings protocol over TCP and answers search, tunnel and PLC information
 * datagrams over UDP. Bytes from a TCP client collect in a buffer per connection until a whole
 * message is there, which handle() then acts on; answers pass through writeOut(), where they can
 * be suppressed or cut into timed pieces. Settings, staged values and logs are shared by all
 * connections, so a commit from one client also applies what another has staged. control() changes
 * the same state from outside the protocol, and reset() restores it without closing the listening
 * sockets.
 */
#include "GatewayModuleStandin.h"

#include "ModbusRtuBridge.h"
#include "ModbusTcpRecordBridge.h"
#include "RemoteBoxServer.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QtEndian>

namespace {
// Type codes in the message header. Where a request is answered, the answer carries the same code.
enum : quint16 {
    WifiList = 1,
    CmdShell = 2,
    CmdStaStat = 4,
    CmdRamGet = 5,
    CmdRamSet = 6,
    CmdRamCommit = 7,
    CmdVersion = 10,
    CmdPassword = 12
};
// Largest payload accepted from a client; a longer or negative length ends the connection.
const int kMaxPayload = 2040;
// Text bytes per scan message. With the 8 bytes that chunk() puts in front, a full payload is 708
// bytes.
const int kChunk = 700;

// Builds the 8-byte little-endian header: type at 0, status at 2, length at 4. The length leaves
// out the header itself, so a version answer of 6 characters starts 0A 00 00 00 06 00 00 00.
QByteArray head(quint16 type, quint16 status, qint32 len)
{
    QByteArray b(8, '\0');
    qToLittleEndian<quint16>(type, b.data());
    qToLittleEndian<quint16>(status, b.data() + 2);
    qToLittleEndian<qint32>(len, b.data() + 4);
    return b;
}

// Drops trailing spaces only, so a password field padded with spaces compares equal to the
// unpadded one. Leading and inner spaces count.
QByteArray trimmedPassword(QByteArray b)
{
    while (b.endsWith(' '))
        b.chop(1);
    return b;
}
} // namespace

QStringList GatewayModuleStandin::settingKeys()
{
    // The order matters: setFactorySettings() pairs this list with its values by position, so a
    // key added here needs a value at the same place there.
    return {QStringLiteral("WiFiOff"),        QStringLiteral("OperationMode"),   QStringLiteral("wanConnectionMode"),
            QStringLiteral("wan_ipaddr"),     QStringLiteral("wan_netmask"),     QStringLiteral("wan_gateway"),
            QStringLiteral("wan_primary_dns"), QStringLiteral("wan_secondary_dns"), QStringLiteral("SSID1"),
            QStringLiteral("AuthMode"),       QStringLiteral("WPAPSK1"),         QStringLiteral("deviceName"),
            QStringLiteral("domain"),         QStringLiteral("altDomain"),       QStringLiteral("companyID"),
            QStringLiteral("password"),       QStringLiteral("serverPort"),      QStringLiteral("MTCP"),
            QStringLiteral("Mport"),          QStringLiteral("Mbaud"),           QStringLiteral("Mstop"),
            QStringLiteral("Mparity")};
}

GatewayModuleStandin::GatewayModuleStandin(const Options& options, QObject* parent)
    : QObject(parent), m_options(options)
{
    setFactorySettings();
    m_pacer = new QTimer(this);
    m_pacer->setInterval(1);
    // Each tick writes at most one piece per connection and flushes it, so that the pieces tend to
    // leave as separate segments. The timer stops once no connection has a piece left; writeOut()
    // starts it again.
    connect(m_pacer, &QTimer::timeout, this, [this] {
        bool more = false;
        for (auto it = m_outbox.begin(); it != m_outbox.end(); ++it) {
            if (it.value().isEmpty())
                continue;
            it.key()->write(it.value().takeFirst());
            it.key()->flush();
            more = more || !it.value().isEmpty();
        }
        if (!more)
            m_pacer->stop();
    });

    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &GatewayModuleStandin::onConnection);
    // A failed listen is not reported here; the caller learns of it from isListening().
    m_server->listen(options.host, options.tcpPort);
    m_search = new QUdpSocket(this);
    if (options.searchPort && m_search->bind(options.host, options.searchPort))
        connect(m_search, &QUdpSocket::readyRead, this, &GatewayModuleStandin::onSearchDatagram);
    // The tunnel shares the search socket, so it needs a search port as well as something behind
    // it. onSearchDatagram() reads that socket and passes on what is not a search request.
    if ((options.plcTcpPort || !options.rtuLine[0].isEmpty() || !options.rtuLine[1].isEmpty()) && options.searchPort) {
        m_box = new RemoteBoxServer(this);
        m_box->serveOn(m_search);
        if (options.plcTcpPort)
            (new ModbusTcpRecordBridge(options.plc, options.plcTcpPort, m_box))->attachTo(*m_box);
        for (int bit = 0; bit < 2; ++bit) {
            if (options.rtuLine[bit].isEmpty())
                continue;
            auto* line = new ModbusRtuBridge(ModbusRtuBridge::Modbus, m_box);
            // A serial line that does not open only gives a warning; the other port and the rest
            // of the module still work.
            if (line->open(options.rtuLine[bit]))
                line->attachTo(*m_box, bit);
            else
                qWarning("cannot open %s", qPrintable(options.rtuLine[bit]));
        }
    }
    m_plc = new QUdpSocket(this);
    if (options.plcPort && m_plc->bind(options.host, options.plcPort))
        connect(m_plc, &QUdpSocket::readyRead, this, &GatewayModuleStandin::onPlcDatagram);
}

GatewayModuleStandin::~GatewayModuleStandin() = default;

void GatewayModuleStandin::setFactorySettings()
{
    const QStringList values = {"0",           "1",       "DHCP",       "192.168.1.10", "255.255.255.0",
                                "192.168.1.1", "8.8.8.8", "8.8.4.4",    "GX7105",       "WPA2PSK",
                                "12345678",    "GX7105",  "cloud.example", "alt.example", "group1",
                                "",            "3636",    "1",          "502",          "9600",
                                "1",           "0"};
    // Clearing first also removes keys that a client or a control line has added beyond the
    // factory list.
    m_nvram.clear();
    const QStringList keys = settingKeys();
    for (int i = 0; i < keys.size(); ++i)
        m_nvram.insert(keys.at(i), values.at(i));
}

// Back to the state it started in, its connections dropped: one process can
// serve test after test.
void GatewayModuleStandin::reset()
{
    // Accepted sockets are children of the server, which is how they are found here. They are
    // disconnected from this object before abort(), since abort() emits disconnected() at once and
    // would run the cleanup of onConnection() in the middle of the loop. The buffers are therefore
    // cleared by hand below.
    for (QTcpSocket* s : m_server->findChildren<QTcpSocket*>()) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    m_inbox.clear();
    m_outbox.clear();
    m_pacer->stop();
    setFactorySettings();
    m_staged.clear();
    // This text and the status text repeat the initial values in the class and must change
    // together with them.
    m_version = QStringLiteral("V1.0.3");
    m_status = QStringLiteral("Connected SSID: lab net");
    m_scanText.clear();
    m_shellLog.clear();
    m_received.clear();
    m_split = 0;
    m_silent = false;
    m_connections = 0;
    m_answerFrom = QHostAddress();
}

bool GatewayModuleStandin::isListening() const
{
    return m_server->isListening();
}

quint16 GatewayModuleStandin::tcpPort() const
{
    // The port really in use, which matters when port 0 asked for any free one.
    return m_server->serverPort();
}

void GatewayModuleStandin::onConnection()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        ++m_connections;
        // Turns off the delay that joins small writes, which would otherwise undo the splitting.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        // Both maps are keyed by the socket pointer. An entry left in m_outbox would make the
        // pacer write to a deleted socket.
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_inbox.remove(s);
            m_outbox.remove(s);
            s->deleteLater();
        });
    }
}

// TCP keeps no message borders: one read may bring part of a message or several. A message is
// taken out only when its 8 header bytes and len payload bytes are all there; the rest waits for
// the next read.
void GatewayModuleStandin::onReadyRead(QTcpSocket* socket)
{
    QByteArray& in = m_inbox[socket];
    in += socket->readAll();
    while (in.size() >= 8) {
        const quint16 type = qFromLittleEndian<quint16>(in.constData());
        const qint32 len = qFromLittleEndian<qint32>(in.constData() + 4);
        // Checked before the length is used in any sum. abort() runs the disconnected handler,
        // which removes this connection's buffer, so the reference in is dead afterwards and the
        // method must return at once.
        if (len < 0 || len > kMaxPayload) {
            socket->abort();
            return;
        }
        if (in.size() < 8 + len)
            return;
        const QByteArray payload = in.mid(8, len);
        in.remove(0, 8 + len);
        handle(socket, type, payload);
        // A reboot command may have closed the connection inside handle() and removed the buffer
        // that in refers to. The socket itself still exists, as it is deleted later from the event
        // loop, so its state is tested before in is touched again.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void GatewayModuleStandin::handle(QTcpSocket* socket, quint16 type, const QByteArray& payload)
{
    switch (type) {
    case CmdRamGet: {
        // The payload is a length byte and the key. The cast keeps lengths above 127 positive, and
        // mid() stops at the end of a payload that is too short.
        const int n = payload.isEmpty() ? 0 : quint8(payload[0]);
        const QString key = QString::fromLatin1(payload.mid(1, n));
        m_received << QStringLiteral("get ") + key;
        // An unknown key is answered with a value of length 0. The cut at 255 is needed because
        // the length has to fit in one byte.
        const QByteArray value = m_nvram.value(key).toLatin1().left(255);
        QByteArray p;
        p.append(char(key.size()));
        p.append(key.toLatin1());
        p.append(char(value.size()));
        p.append(value);
        reply(socket, CmdRamGet, 0, p);
        break;
    }
    case CmdRamSet: {
        // Key and value each follow their length byte. For 5 "Mport" 3 "502" the second length is
        // at index 6 and the value starts at 7. The value is only staged and nothing is sent back,
        // so a get still returns the old one until a commit.
        const int n = payload.isEmpty() ? 0 : quint8(payload[0]);
        const QString key = QString::fromLatin1(payload.mid(1, n));
        const int m = payload.size() > n + 1 ? quint8(payload[n + 1]) : 0;
        m_staged.insert(key, QString::fromLatin1(payload.mid(n + 2, m)));
        m_received << QStringLiteral("set %1 %2").arg(key, m_staged.value(key));
        break;
    }
    case CmdRamCommit:
        m_received << QStringLiteral("commit");
        for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it)
            m_nvram.insert(it.key(), it.value());
        m_staged.clear();
        break;
    case CmdVersion:
        m_received << QStringLiteral("version");
        reply(socket, CmdVersion, 0, m_version.toLatin1());
        break;
    case CmdStaStat:
        reply(socket, CmdStaStat, 0, m_status.toLatin1());
        break;
    case WifiList:
        m_received << QStringLiteral("scan");
        sendScan(socket);
        break;
    // Command lines are logged, not run; "reboot" alone has an effect.
    case CmdShell: {
        const QString line = QString::fromLatin1(payload);
        m_shellLog << line;
        m_received << QStringLiteral("shell ") + line;
        if (line == QLatin1String("reboot")) {
            // Staged values do not survive a restart.
            m_staged.clear();
            socket->disconnectFromHost();
        }
        break;
    }
    // Old and new password, each after its length byte. Status 1 means the old one did not match
    // and nothing changed; status 0 means the new one is in force at once, without a commit.
    case CmdPassword: {
        const int oldLen = payload.isEmpty() ? 0 : quint8(payload[0]);
        const QByteArray oldPw = trimmedPassword(payload.mid(1, oldLen));
        const int newLen = payload.size() > oldLen + 1 ? quint8(payload[oldLen + 1]) : 0;
        const QByteArray newPw = trimmedPassword(payload.mid(oldLen + 2, newLen));
        m_received << QStringLiteral("password");
        if (oldPw != m_nvram.value(QStringLiteral("password")).toLatin1()) {
            reply(socket, CmdPassword, 1, QByteArray());
        } else {
            m_nvram.insert(QStringLiteral("password"), QString::fromLatin1(newPw));
            reply(socket, CmdPassword, 0, QByteArray());
        }
        break;
    }
    // An unknown type gets no answer. Its bytes are already out of the buffer, so the next message
    // is still read correctly.
    default:
        break;
    }
}

void GatewayModuleStandin::reply(QTcpSocket* socket, quint16 type, quint16 status, const QByteArray& payload)
{
    writeOut(socket, head(type, status, payload.size()) + payload);
}

// When silent, the bytes are dropped rather than kept for later. With a split of 3, a 14-byte
// version answer is queued as pieces of 3, 3, 3, 3 and 2 bytes, sent one per tick.
void GatewayModuleStandin::writeOut(QTcpSocket* socket, const QByteArray& bytes)
{
    if (m_silent)
        return;
    if (m_split <= 0) {
        socket->write(bytes);
        return;
    }
    QList<QByteArray>& pieces = m_outbox[socket];
    for (int i = 0; i < bytes.size(); i += m_split)
        pieces << bytes.mid(i, m_split);
    if (!m_pacer->isActive())
        m_pacer->start();
}

// Sends a start mark (FFEE), the text in pieces (EEEE) and an end mark (FFFF), each as a message
// with its own header. A text of 1500 bytes gives pieces of 700, 700 and 100, five messages in
// all; with no text only the two marks go out.
void GatewayModuleStandin::sendScan(QTcpSocket* socket)
{
    auto chunk = [](quint16 code, const QByteArray& text) {
        QByteArray p(4, '\0');
        p.append(char(code & 0xFF));
        p.append(char(code >> 8));
        p.append(char(text.size() & 0xFF));
        p.append(char(text.size() >> 8));
        return p + text;
    };
    QByteArray all = head(WifiList, 0, 8) + chunk(0xFFEE, QByteArray());
    for (int i = 0; i < m_scanText.size(); i += kChunk) {
        const QByteArray c = chunk(0xEEEE, m_scanText.mid(i, kChunk));
        all += head(WifiList, 0, c.size()) + c;
    }
    all += head(WifiList, 0, 8) + chunk(0xFFFF, QByteArray());
    writeOut(socket, all);
}

void GatewayModuleStandin::onSearchDatagram()
{
    while (m_search->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        // pendingDatagramSize() can return -1, which must not become an array size.
        QByteArray d(int(qMax<qint64>(0, m_search->pendingDatagramSize())), '\0');
        const qint64 n = m_search->readDatagram(d.data(), d.size(), &from, &port);
        // The datagram is read before this test, so a silent module still empties its queue.
        if (m_silent || n < 2)
            continue;
        if (quint8(d[0]) != 0xFF || quint8(d[1]) != 0xD0) {
            if (m_box) {
                d.resize(int(n));
                m_received << QStringLiteral("tunnel");
                m_box->take(d, from, port);
            }
            continue;
        }
        // Offset 6 is the module's port, little-endian: the UDP port it
        // serves the search and the PLC tunnel on, where a scene bound to it
        // sends its requests.
        const quint16 modulePort = m_search->localPort();
        // The answer holds FF D1, four zero bytes, the port at 6, the MAC at 8, the name length at
        // 14 and the name from 15. Port 3636 is sent as 34 0E.
        QByteArray a("\xFF\xD1", 2);
        a.append(QByteArray(4, '\0'));
        a.append(char(modulePort & 0xFF));
        a.append(char(modulePort >> 8));
        a.append(m_options.mac.left(6).leftJustified(6, '\0'));
        const QByteArray name = m_options.name.toLatin1().left(63);
        a.append(char(name.size()));
        a.append(name);
        // The extra answer leaves from a temporary socket on any free port of that address. If the
        // address cannot be bound, only the usual answer goes out.
        if (!m_answerFrom.isNull()) {
            QUdpSocket other;
            if (other.bind(m_answerFrom, 0))
                other.writeDatagram(a, from, port);
        }
        m_search->writeDatagram(a, from, port);
    }
}

void GatewayModuleStandin::onPlcDatagram()
{
    while (m_plc->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        QByteArray d(int(qMax<qint64>(0, m_plc->pendingDatagramSize())), '\0');
        const qint64 n = m_plc->readDatagram(d.data(), d.size(), &from, &port);
        if (n < 2 || quint8(d[0]) != 0xFF || quint8(d[1]) != 0xEA || m_silent)
            continue;
        // The answer has a fixed size of 133 bytes. Each replace() puts in exactly as many bytes
        // as it takes out, which keeps the later offsets in place; hence the padding to 6 and 24.
        QByteArray block(133, '\0');
        qToBigEndian<quint32>(m_options.value, block.data() + 71);
        block.replace(83, 6, m_options.mac.left(6).leftJustified(6, '\0'));
        block.replace(89, 24, QByteArray("6ES7 214-1AD23-0XB0").leftJustified(24, '\0'));
        m_plc->writeDatagram(block, from, port);
    }
}

QString GatewayModuleStandin::control(const QString& line)
{
    // Only the first space separates the command, so the rest may hold spaces: "set SSID1 lab net"
    // stores "lab net". This set writes to the settings directly, without staging.
    const QString cmd = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    if (cmd == QLatin1String("get"))
        return QStringLiteral("ok ") + m_nvram.value(rest);
    if (cmd == QLatin1String("set") && !rest.isEmpty()) {
        m_nvram.insert(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1));
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("shelllog")) {
        QStringList encoded;
        // Encoding hides the spaces inside an entry, so a space in the answer always separates two
        // entries.
        for (const QString& l : qAsConst(m_shellLog))
            encoded << QString::fromLatin1(QUrl::toPercentEncoding(l));
        return (QStringLiteral("ok ") + encoded.join(QLatin1Char(' '))).trimmed();
    }
    if (cmd == QLatin1String("received")) {
        QStringList encoded;
        for (const QString& l : qAsConst(m_received))
            encoded << QString::fromLatin1(QUrl::toPercentEncoding(l));
        // The entries are encoded before the clearing, so the answer still lists what was removed.
        if (rest == QLatin1String("clear"))
            m_received.clear();
        return (QStringLiteral("ok ") + encoded.join(QLatin1Char(' '))).trimmed();
    }
    if (cmd == QLatin1String("scanfile")) {
        QFile f(rest);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("err cannot read ") + rest;
        m_scanText = f.readAll();
        return QStringLiteral("ok %1").arg(m_scanText.size());
    }
    if (cmd == QLatin1String("split")) {
        // Text that is not a number gives 0, which turns splitting off.
        m_split = rest.toInt();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("silent")) {
        m_silent = rest != QLatin1String("off");
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("version")) {
        m_version = rest;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("status")) {
        m_status = rest;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("answerfrom")) {
        // Text that is not an address gives a null one, which ends the extra answers.
        m_answerFrom = QHostAddress(rest);
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("reset")) {
        reset();
        return QStringLiteral("ok");
    }
    // Counts connections accepted since the start or the last reset, not those open now.
    if (cmd == QLatin1String("connections"))
        return QStringLiteral("ok %1").arg(m_connections);
    if (cmd == QLatin1String("raw")) {
        // The bytes go out without an added header, so malformed messages can be sent too. They
        // still obey the silent and split settings.
        const QByteArray bytes = QByteArray::fromHex(rest.toLatin1());
        for (QTcpSocket* s : m_server->findChildren<QTcpSocket*>())
            if (s->state() == QAbstractSocket::ConnectedState)
                writeOut(s, bytes);
        return QStringLiteral("ok");
    }
    return QStringLiteral("err unknown control line");
}
