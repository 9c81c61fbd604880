/*
 * Checks RWSocket, the client end of the tunnel, from both sides: the datagrams it sends to a
 * RemoteBoxServer, and the records, states and notices it hands up. A new box is set up on its own
 * loopback address for each test and made the default remote address, so tunnels made afterwards
 * find it. Tests change the box's behaviour (silent, echoing, a given status) or forge replies
 * from the request it received. Scene tests also fill the shared SceneRelayDirectory, which can
 * replace the address or route the packets through a channel object, and this has to happen before
 * the tunnel is made.
 */
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SceneRelayDirectory.h"
#include "TunnelPacket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// Every test function gets its own loopback address for the box.
int s_hostIndex = 1;
// The index is shared by the whole run and moves on with each call, so an address tried once does
// not come back, whether it was free or busy.
QHostAddress nextHost()
{
    return QHostAddress(QStringLiteral("127.0.10.%1").arg(s_hostIndex++));
}

// The box's port is fixed, so a second run of this suite on the machine (an
// other build tree) holds the same addresses for a while: take the next
// address that is free rather than fail on the busy one. .250 and above are
// kept for the tests' own fixed addresses.
QHostAddress listenOnFreeHost(RemoteBoxServer &box)
{
    // The last address tried ends in .249. When all are busy the caller gets a null address and
    // has to check isNull() before using it.
    while (s_hostIndex < 250) {
        const QHostAddress host = nextHost();
        if (box.listen(host, RWSocket::BoxPort))
            return host;
    }
    return QHostAddress();
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The defaults show up in the expected open packets: 9600 is 0x2580 and travels as 80 25, parity
// as 02.
UartCfg uart(int port, quint32 baud = 9600, int parity = 2)
{
    UartCfg c;
    c.port = quint8(port);
    c.baud = baud;
    c.dataBits = 8;
    c.stopBits = 1;
    c.parity = quint8(parity);
    return c;
}

// The in-flight check counts in quarters of the real second, so the cases
// that wait out resends take a quarter of the time; the checks scale with it.
constexpr int kCheckUnitMs = 250;

// The guard resets the unit when it goes out of scope, also when a failed check returns early.
// Callers must keep it in a named variable: dropped, it would run at once and the test would go on
// with the normal unit.
auto shortCheckUnit()
{
    RWSocket::setCheckUnit(kCheckUnitMs);
    return qScopeGuard([] { RWSocket::setCheckUnit(0); });
}

// The sequence number sits in header bytes 16 and 17, low byte first: 02 00 is 2. The quint8 casts
// keep a byte of 0x80 or more from being sign-extended.
quint16 seqOf(const QByteArray &dg)
{
    return quint16(quint8(dg.at(16)) | (quint8(dg.at(17)) << 8));
}

// Starts from the request's own header, so function, type and sequence number match what the
// tunnel waits for. The length field is given apart from the payload so that a test can make the
// two disagree.
QByteArray replyFor(const QByteArray &request, const QByteArray &payload, quint32 lengthField, quint8 status = 0)
{
    TunnelPacket h;
    TunnelPacket::readHeader(request.constData(), request.size(), &h);
    h.status = status;
    h.length = lengthField;
    return h.encode(payload);
}

// Empties the tunnel's queue without waiting. Appended entries keep their bytes because data()
// detaches the buffer from them before the next message is written.
QList<QByteArray> drain(RWSocket &t)
{
    QList<QByteArray> out;
    QByteArray buf(t.messageSize(), '\0');
    while (t.takeMessage(buf.data()) > 0)
        out.append(buf);
    return out;
}

// A relay channel as the scene page would hold it: carries the tunnel's
// packets to the box over its own loopback socket and hands back replies.
class LoopbackChannel : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackChannel(const QHostAddress &box) : m_box(box)
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            // QUdpSocket does not signal again while a datagram is left unread, so the loop has to
            // empty the socket; otherwise later replies would stay stuck.
            while (m_socket.hasPendingDatagrams()) {
                QByteArray dg(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(dg.data(), dg.size());
                emit readyRead(dg);
            }
        });
    }
    int sent = 0;
public slots:
    // Reports the full size or 0, with no partial result. The counter goes up before the send, so
    // it counts attempts, failed ones included.
    int writeDatagram(const QByteArray datagram)
    {
        ++sent;
        return m_socket.writeDatagram(datagram, m_box, RWSocket::BoxPort) == datagram.size() ? datagram.size()
                                                                                              : 0;
    }
signals:
    // relayedPath connects to this signal by its text signature, so a changed name or parameter
    // would fail there at run time and not at compile time.
    void readyRead(const QByteArray &datagram);

private:
    QHostAddress m_box;
    QUdpSocket m_socket;
};

class StatePage : public QObject
{
    Q_OBJECT
public:
    QList<quint16> states;
public slots:
    // Codes are kept in order of arrival. The high byte is the tunnel's port and the low byte the
    // state: port 2 reporting state 2 gives 2 * 256 + 2 = 514.
    void slot_deviceStateChanged(quint16 s) { states.append(s); }
};

} // namespace

class TestRWSocket : public QObject
{
    Q_OBJECT
    QHostAddress m_host;
    std::unique_ptr<RemoteBoxServer> m_box;

    // The tunnel goes to the default remote address in force at this moment. A test that needs a
    // second box has to set that address before calling this again, as resendFailureAndLinkLoss
    // does.
    std::unique_ptr<RWSocket> openTunnel(int type, int port = 1)
    {
        const UartCfg c = uart(port);
        auto t = std::make_unique<RWSocket>(type, &c);
        t->openLink();
        return t;
    }

private slots:
    // The scene is cleared first so that nothing from an earlier test redirects the tunnel. If no
    // address is free, the failed check here keeps the test function from running without a box.
    void init()
    {
        SceneRelayDirectory::instance().clearScene();
        m_box = std::make_unique<RemoteBoxServer>();
        m_host = listenOnFreeHost(*m_box);
        QVERIFY(!m_host.isNull());
        RWSocket::setDefaultRemoteAddress(m_host);
    }
    // Tunnels held as locals in a test are gone by now, so their close packets were sent while the
    // box still existed.
    void cleanup()
    {
        m_box.reset();
        SceneRelayDirectory::instance().clearScene();
    }

    void openPacketBytes_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("port 2") << 2
                                << hex("0100 00 00 0000 00000000 0000 08000000 0100 0000"
                                       "00 08 01 02 80 25 00 00");
        QTest::newRow("port 3") << 3
                                << hex("0100 00 00 0000 00000000 0100 08000000 0100 0000"
                                       "01 08 01 02 80 25 00 00");
    }
    void openPacketBytes()
    {
        QFETCH(int, port);
        QFETCH(QByteArray, expected);
        auto t = openTunnel(0, port);
        QTRY_COMPARE(m_box->receivedOf(1).size(), 1);
        QCOMPARE(m_box->receivedOf(1).first(), expected);
        QVERIFY(t->localPort() >= RWSocket::FirstLocalPort);
    }

    void openPacketTcpDestination()
    {
        TunnelDestination d;
        d.setAddress("127.0.0.9");
        d.port = 502;
        RWSocket t(12, &d);
        t.openLink();
        QTRY_COMPARE(m_box->receivedOf(1).size(), 1);
        const QByteArray dg = m_box->receivedOf(1).first();
        // For a TCP destination the header holds the first four characters of the address as text
        // (3132372e is "127."), then the port, 502 = 0x01f6, low byte first. The length 0x16 is
        // 22: 20 bytes of address and 2 of port.
        QCOMPARE(dg.left(20), hex("0100 00 00 0c00 3132372e f601 16000000 0100 0000"));
        QCOMPARE(dg.size(), 42);
        // The explicit size of 10 takes in the zero that ends the address text; without it the
        // constructor would stop at the 9 characters.
        QCOMPARE(dg.mid(20, 10), QByteArray("127.0.0.9\0", 10));
        QCOMPARE(dg.mid(40, 2), hex("f601"));
    }

    // Heartbeats follow a period after the open packet (2 s unless shortened).
    void heartbeatPacket()
    {
        const int period = 300;
        RWSocket::setHeartbeatPeriod(period);
        // The period is shared by all tunnels, so it has to be put back even when a check fails;
        // supervisedInterval expects the normal 2000.
        auto restore = qScopeGuard([] { RWSocket::setHeartbeatPeriod(0); });
        QElapsedTimer clock;
        // Started before the tunnel exists, so the measured time can be longer than the real gap
        // but not shorter, and a slow machine cannot break the lower limit.
        clock.start();
        auto t = openTunnel(3, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_box->receivedOf(4).isEmpty(), 4000);
        // Timers may fire a little early, never a tenth of the period.
        QVERIFY2(clock.elapsed() >= period * 9 / 10, qPrintable(QString::number(clock.elapsed())));
        // A heartbeat is a bare 20-byte header: function 4 and the type are set, while line,
        // length and sequence number stay 0.
        QCOMPARE(m_box->receivedOf(4).first(), hex("0400 00 00 0300 00000000 0000 00000000 0000 0000"));
    }

    void dataPacketBytesAndEcho()
    {
        auto t = openTunnel(1, 1);
        QSignalSpy ready(t.get(), &RWSocket::readyRead);
        QTRY_VERIFY(t->linkPhase() == 3);
        drain(*t); // the open notice of an S7 line
        QByteArray rec(260, '\0');
        // The pattern makes shifted or swapped bytes show up in the comparison; values wrap at
        // 256, so index 37 gives 259 - 256 = 3.
        for (int i = 0; i < rec.size(); ++i)
            rec[i] = char(i * 7);
        rec[9] = 0;
        // The size passed is 1024 more than the buffer holds. It appears unchanged in the length
        // field, 1284 = 0x0504 as 04 05 00 00, but just the 260 bytes of the record may be read
        // and sent, which makes 20 + 260 = 280 below.
        t->writeDev(rec.data(), 1024 + 260);
        QTRY_COMPARE(m_box->receivedOf(2).size(), 1);
        const QByteArray dg = m_box->receivedOf(2).first();
        QCOMPARE(dg.size(), 280);
        QCOMPARE(dg.left(20), hex("0200 00 00 0100 00000000 0100 04050000 0200 0000"));
        QCOMPARE(dg.mid(20), rec);
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), !got.isEmpty()));
        QCOMPARE(got.first(), rec);
    }

    // The box echoes data by default. A Modbus tunnel opened directly queues no notice, so the one
    // message expected here is the echo, and a size of 1 rules out a duplicate.
    void echoedRecordHandedUp()
    {
        auto t = openTunnel(0, 0);
        QTRY_VERIFY(t->linkPhase() == 3);
        QByteArray rec(270, 'r');
        t->writeDev(rec.data(), rec.size());
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), !got.isEmpty()));
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first(), rec);
    }

    void completenessOfReplies_data()
    {
        QTest::addColumn<quint32>("lengthField");
        QTest::addColumn<int>("payloadBytes");
        QTest::addColumn<int>("outcome"); // 0: the data, else the status of the record handed up
        const int data = 0, failed = RWSocket::StatusFailed, notice = RWSocket::StatusLinkNotice;
        // Two conditions show in these rows. The payload must cover what the length field claims,
        // where 1300 counts as 1024 + 276; if not, a link notice results. A covered payload must
        // then fill a whole record of 260, or the request comes back failed.
        QTest::newRow("1300 with 276 bytes") << quint32(1300) << 276 << data;
        QTest::newRow("exactly one record") << quint32(260) << 260 << data;
        QTest::newRow("1300 with 275 bytes") << quint32(1300) << 275 << notice;
        QTest::newRow("260 with 259 bytes") << quint32(260) << 259 << notice;
        // Read as a signed number this length would be -1 and pass for smaller than any payload,
        // so the row holds the comparison to unsigned values.
        QTest::newRow("claims 4 GB") << quint32(0xFFFFFFFF) << 260 << notice;
        QTest::newRow("one byte short of a record") << quint32(259) << 259 << failed;
        QTest::newRow("short record") << quint32(10) << 10 << failed;
        QTest::newRow("zero-length reply") << quint32(0) << 0 << failed;
    }
    void completenessOfReplies()
    {
        QFETCH(quint32, lengthField);
        QFETCH(int, payloadBytes);
        QFETCH(int, outcome);
        // With data left unanswered, the forged reply below is the one reply the request can get.
        m_box->setDataMode(RemoteBoxServer::Silent);
        auto t = openTunnel(1, 1);
        QTRY_VERIFY(t->linkPhase() == 3);
        drain(*t);
        QByteArray rec(260, '\0');
        t->writeDev(rec.data(), 1024 + 260);
        QTRY_COMPARE(m_box->receivedOf(2).size(), 1);
        QByteArray payload(payloadBytes, 'p');
        m_box->sendToClient(replyFor(m_box->receivedOf(2).first(), payload, lengthField));
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), !got.isEmpty()));
        QCOMPARE(got.size(), 1);
        if (outcome != 0) {
            // A link notice, or the request handed back as failed: never the short data.
            QCOMPARE(got.first(), QByteArray(14, '\0') + char(outcome) + QByteArray(245, '\0'));
        } else {
            QCOMPARE(got.first().size(), 260);
            QCOMPARE(got.first(), payload.left(260));
        }
    }

    void repliesOnlyFromTheBox()
    {
        m_box->setDataMode(RemoteBoxServer::Silent);
        auto t = openTunnel(0, 1);
        QTRY_VERIFY(t->linkPhase() == 3);
        drain(*t);
        QByteArray rec(270, 'q');
        t->writeDev(rec.data(), rec.size());
        QTRY_COMPARE(m_box->receivedOf(2).size(), 1);
        const QByteArray req = m_box->receivedOf(2).first();
        const QByteArray good = replyFor(req, QByteArray(270, 'A'), 270);
        // The fakes need the tunnel's own port, which the box knows from the packets it received.
        const quint16 tunnelPort = m_box->clientPort();

        // Another host on the box's port, and the box's host on another port.
        const QHostAddress other(m_host.toIPv4Address() + 100);
        QUdpSocket fake1, fake2;
        // Adding 100 to the address turns a last byte of 7 into 107. Above 155 it carries into the
        // next byte, which still leaves a loopback address.
        QVERIFY(fake1.bind(other, RWSocket::BoxPort));
        QVERIFY(fake2.bind(m_host, 0));
        fake1.writeDatagram(good, QHostAddress::LocalHost, tunnelPort);
        fake2.writeDatagram(good, QHostAddress::LocalHost, tunnelPort);
        // The right sender but the wrong function or type code.
        QByteArray wrongFunction = good;
        // Byte 0 is the function and byte 4 the type code; the rest stays a valid reply, so each
        // forgery tests one condition.
        wrongFunction[0] = 4;
        QByteArray wrongType = good;
        wrongType[4] = 7;
        m_box->sendToClient(wrongFunction);
        m_box->sendToClient(wrongType);
        // Absence can be shown only by waiting. The pause gives the datagrams time to arrive and
        // stays below the 2-second check interval.
        QTest::qWait(300);
        QVERIFY(drain(*t).isEmpty());

        // The same bytes the fakes sent now come from the box and are accepted. That proves the
        // refusals were due to the sender and that the request was still waiting.
        m_box->sendToClient(good);
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), !got.isEmpty()));
        QCOMPARE(got.first(), QByteArray(270, 'A'));
    }

    void fullSlotsFailAtOnce()
    {
        m_box->setDataMode(RemoteBoxServer::Silent);
        auto t = openTunnel(0, 1);
        QTRY_VERIFY(t->linkPhase() == 3);
        drain(*t);
        QByteArray rec(270, '\0');
        for (int i = 0; i < RWSocket::SlotCount; ++i)
            t->writeDev(rec.data(), rec.size());
        // No request has failed yet: each took a slot and waits for an answer that the silent box
        // does not give.
        QVERIFY(drain(*t).isEmpty());
        t->writeDev(rec.data(), rec.size());
        // Drained without a wait, so the refusal must already be queued when writeDev returns.
        // Offset 268 is the status byte of a 270-byte Modbus record, and 1 there means failed.
        const QList<QByteArray> got = drain(*t);
        QCOMPARE(got.size(), 1);
        QCOMPARE(int(got.first().at(268)), 1);
    }

    // The request is refused inside writeDev, before the open can have been answered, and is not
    // left waiting for the link. The failed record still comes back in the type's normal layout,
    // with its status at 268.
    void oversizedRequestRefused()
    {
        auto t = openTunnel(0, 1);
        QByteArray rec(1010, '\0');
        t->writeDev(rec.data(), rec.size());
        const QList<QByteArray> got = drain(*t);
        QCOMPARE(got.size(), 1);
        QCOMPARE(int(got.first().at(268)), 1);
    }

    // Type 11 does not wait for the box: the record is back with byte 262 set to 1 as soon as
    // writeDev returns, while the packet is still sent. As no slot is held for it, a late reply
    // has nothing to match.
    void printerMessagesComeStraightBack()
    {
        auto t = openTunnel(11, 1);
        QTRY_VERIFY(t->linkPhase() == 3);
        drain(*t);
        QByteArray rec(264, 'm');
        t->writeDev(rec.data(), rec.size());
        const QList<QByteArray> got = drain(*t);
        QCOMPARE(got.size(), 1);
        QCOMPARE(int(got.first().at(262)), 1);
        QTRY_COMPARE(m_box->receivedOf(2).size(), 1);
        // The echo finds no slot and is dropped.
        QTest::qWait(200);
        QVERIFY(drain(*t).isEmpty());
    }

    void openedDeviceNotice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("statusByte");
        QTest::addColumn<bool>("notice");
        // The status byte's offset depends on the type's record layout, 14 for the S7 types and
        // 268 for Modbus. On a direct link a Modbus tunnel reports the opened device by its state
        // alone.
        QTest::newRow("S7-200") << 1 << 14 << true;
        QTest::newRow("S7-300") << 10 << 14 << true;
        QTest::newRow("Modbus") << 0 << 268 << false;
    }
    void openedDeviceNotice()
    {
        QFETCH(int, type);
        QFETCH(int, statusByte);
        QFETCH(bool, notice);
        const UartCfg c = uart(2);
        RWSocket t(type, &c);
        QSignalSpy states(&t, &RWSocket::stateChanged);
        t.openLink();
        QTRY_VERIFY(!states.isEmpty());
        QCOMPARE(states.first().first().value<quint16>(), quint16((2 << 8) + 2));
        const QList<QByteArray> got = drain(t);
        QCOMPARE(got.size(), notice ? 1 : 0);
        if (notice)
            QCOMPARE(int(got.first().at(statusByte)), 4);
    }

    void reopenRequested()
    {
        // The box now answers data requests with status 3, which makes the tunnel send a second
        // open packet on its own.
        m_box->setDataStatus(3);
        auto t = openTunnel(0, 1);
        QTRY_VERIFY(t->linkPhase() == 3);
        QSignalSpy states(t.get(), &RWSocket::stateChanged);
        QByteArray rec(270, '\0');
        t->writeDev(rec.data(), rec.size());
        QTRY_COMPARE(m_box->receivedOf(1).size(), 2);
        // The spy stores each emission as a list of QVariant, so the expected code is wrapped the
        // same way and in the signal's own type, quint16.
        QTRY_VERIFY(states.contains(QVariantList {QVariant::fromValue(quint16((1 << 8) + 1))}));
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), got.size() >= 2));
        // The request in flight comes back failed, then the link notice.
        QCOMPARE(int(got.at(0).at(268)), 1);
        QCOMPARE(int(got.at(1).at(268)), 4);
    }

    // Two boxes side by side, both silent for data: one has opened the
    // device, the other never answered. Each request is sent three times
    // and reported failed at the third check tick; two failures count as a
    // lost link.
    void resendFailureAndLinkLoss()
    {
        const int unit = kCheckUnitMs;
        auto restore = shortCheckUnit();
        RemoteBoxServer mute;
        const QHostAddress host2 = listenOnFreeHost(mute);
        QVERIFY(!host2.isNull());
        // This box receives packets but answers none, so its tunnel's open stays without a reply.
        // The box of init() still answers opens and goes quiet for data and heartbeats.
        mute.setAnswerOpens(false);
        mute.setAnswerHeartbeats(false);
        mute.setDataMode(RemoteBoxServer::Silent);
        m_box->setDataMode(RemoteBoxServer::Silent);
        m_box->setAnswerHeartbeats(false);

        // The check ticks count from the tunnel's making, so the failure's
        // time does too: the open's round trip does not shift it.
        QElapsedTimer clock;
        clock.start();
        auto t = openTunnel(0, 1);
        QTRY_VERIFY(t->linkPhase() == 3);
        // The first tunnel keeps the address it was made with; the change reaches just the one
        // made next.
        RWSocket::setDefaultRemoteAddress(host2);
        auto u = openTunnel(0, 1);
        drain(*t);
        QSignalSpy tStates(t.get(), &RWSocket::stateChanged);
        QSignalSpy uStates(u.get(), &RWSocket::stateChanged);

        QByteArray rec(270, '\0');
        for (int i = 0; i < 2; ++i) {
            t->writeDev(rec.data(), rec.size());
            u->writeDev(rec.data(), rec.size());
        }
        QList<QByteArray> got;
        QTRY_VERIFY_WITH_TIMEOUT((got += drain(*t), got.size() >= 3), 9000);
        const qint64 took = clock.elapsed();
        // The normal check interval of 2000 ms shrinks to 500 ms with a unit of 250, which puts
        // the third tick at 1500 ms. The limits, 1250 and 1875 ms, lie between the second and
        // fourth ticks and leave room for timer jitter.
        QVERIFY2(took >= 5 * unit && took <= 15 * unit / 2, qPrintable(QString::number(took)));
        // Two requests, each sent three times. The set below then holds two numbers, because a
        // resend repeats its request's number.
        QCOMPARE(m_box->receivedOf(2).size(), 6);
        // Direct resends keep the request's number.
        QSet<quint16> seqs;
        for (const QByteArray &dg : m_box->receivedOf(2))
            seqs.insert(seqOf(dg));
        QCOMPARE(seqs.size(), 2);
        QCOMPARE(int(got.at(0).at(268)), 1);
        QCOMPARE(int(got.at(1).at(268)), 1);
        QCOMPARE(int(got.at(2).at(268)), 4);
        // Lost after an answered open: reopened at once.
        QVERIFY(tStates.contains(QVariantList {QVariant::fromValue(quint16((1 << 8) + 1))}));
        // The box still answers opens, so the link comes back with state 2 although data stays
        // unanswered.
        QTRY_COMPARE(m_box->receivedOf(1).size(), 2);
        QTRY_VERIFY(tStates.contains(QVariantList {QVariant::fromValue(quint16((1 << 8) + 2))}));

        // Nothing ever received: reported as code 0.
        QTRY_VERIFY_WITH_TIMEOUT(uStates.contains(QVariantList {QVariant::fromValue(quint16(1 << 8))}), 3000);
        // The same three messages as for the other tunnel: two failed requests, then the link
        // notice. The two cases differ in the reported state, not in the records.
        const QList<QByteArray> ugot = drain(*u);
        QCOMPARE(ugot.size(), 3);
        QCOMPARE(int(ugot.at(2).at(268)), 4);

        // Recovery: the box answers again.
        m_box->setDataMode(RemoteBoxServer::Echo);
        t->writeDev(rec.data(), rec.size());
        // State 3 follows a data reply, so it can appear only after the box has been switched to
        // echoing.
        QTRY_VERIFY(tStates.contains(QVariantList {QVariant::fromValue(quint16((1 << 8) + 3))}));
    }

    void supervisedInterval()
    {
        auto t = openTunnel(0, 1);
        QCOMPARE(t->checkInterval(), 2000);
        t->setLinkTimeout(3);
        QCOMPARE(t->checkInterval(), 5000);
        // A timeout of 0 leaves the interval at 5000; it does not bring back the 2000 of a new
        // tunnel.
        t->setLinkTimeout(0);
        QCOMPARE(t->checkInterval(), 5000);
        QCOMPARE(RWSocket::heartbeatPeriod(), 2000);
    }

    // Both tunnels live at the same time, so each must hold a local port of its own, and a bound
    // port must be exclusive. Otherwise another socket could share it and take replies meant for
    // the tunnel.
    void tunnelsNeverShareAPort()
    {
        auto a = openTunnel(0, 0);
        auto b = openTunnel(0, 1);
        QVERIFY(a->localPort() != 0);
        QVERIFY(b->localPort() != 0);
        QVERIFY(a->localPort() != b->localPort());
        // A socket with address sharing on the same port cannot slip in.
        QUdpSocket intruder;
        QVERIFY(!intruder.bind(QHostAddress::AnyIPv4, a->localPort(), QAbstractSocket::ShareAddress));
    }

    void closeOnDestruction()
    {
        {
            auto t = openTunnel(0, 1);
            // The open has to reach the box before the block ends and destroys the tunnel; the
            // close packet, function 5 with no payload, is then the one thing left to wait for.
            QTRY_COMPARE(m_box->receivedOf(1).size(), 1);
        }
        QTRY_COMPARE(m_box->receivedOf(5).size(), 1);
        QCOMPARE(m_box->receivedOf(5).first().size(), 20);
    }

    void connectIniReplacesAddress_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("value"); // %1: the box's address
        QTest::addColumn<bool>("linkedOut");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("plain") << "Local/demo" << "%1" << false << true;
        // The address is the middle one of three parts separated by colons.
        QTest::newRow("three parts") << "Local/demo" << "x:%1:y" << false << true;
        // A scene name that leaves the projects folder must not supply an address, even though a
        // valid file is waiting there.
        QTest::newRow("scene folder climbs out") << "../x" << "%1" << false << false;
        QTest::newRow("file is a link out of the folder") << "Local/linked" << "%1" << true << false;
        QTest::newRow("IPv6 address") << "Local/demo" << "::1" << false << false;
        QTest::newRow("host name") << "Local/demo" << "host.example" << false << false;
        QTest::newRow("five numbers") << "Local/demo" << "1.2.3.4.5" << false << false;
    }
    void connectIniReplacesAddress()
    {
        QFETCH(QString, scene);
        QFETCH(QString, value);
        QFETCH(bool, linkedOut);
        QFETCH(bool, replaced);
        // Nothing listens at the default; the scene's file names the box.
        const QHostAddress fallback("127.0.10.250");
        // This address lies outside the range listenOnFreeHost hands out, so no box of this suite
        // can answer there by chance.
        RWSocket::setDefaultRemoteAddress(fallback);
        const QString dir = QDir::homePath() + "/Documents/Projects/" + scene;
        QVERIFY(QDir().mkpath(dir));
        const QString outside = QDir::homePath() + "/elsewhere";
        QVERIFY(QDir().mkpath(outside));
        const QString written = (linkedOut ? outside : dir) + "/connect.ini";
        // An earlier row may have left a file or a link here. QFile::link fails on an existing
        // name, and removing a link leaves its target alone.
        QFile::remove(dir + "/connect.ini");
        {
            // QSettings writes its file at the latest when it is destroyed, so the block makes
            // sure the file is complete before it is linked or read.
            QSettings ini(written, QSettings::IniFormat);
            ini.clear();
            // The key belongs to port 2, since the port number in it is 3636 plus the tunnel's
            // port. Rows without %1 skip arg(), which would warn about the missing marker.
            ini.setValue("192.168.125.1:3638new IP", value.contains("%1") ? value.arg(m_host.toString()) : value);
        }
        if (linkedOut)
            QVERIFY(QFile::link(written, dir + "/connect.ini"));
        StatePage page;
        SceneRelayDirectory::instance().setScene(&page, 2, scene);
        auto t = openTunnel(0, 2);
        // The refused rows end here: nothing listens at the fallback address, so no open packet
        // could be awaited.
        if (!replaced) {
            QCOMPARE(t->remoteAddress(), fallback);
            return;
        }
        QCOMPARE(t->remoteAddress(), m_host);
        QTRY_COMPARE(m_box->receivedOf(1).size(), 1);
        QTRY_VERIFY(page.states.contains(quint16((2 << 8) + 2)));
    }

    void relayedPath()
    {
        StatePage page;
        LoopbackChannel channel(m_host), stranger(m_host);
        SceneRelayDirectory &dir = SceneRelayDirectory::instance();
        dir.setScene(&page, 1, QStringLiteral("cloud"));
        // The directory finds the channel in two steps, from the device's address text to an id
        // and from the id to a channel. Port 1 looks under 3637, port 0 under 3636.
        dir.setDeviceId(QStringLiteral("192.168.125.1:3637"), 42);
        dir.setChannel(42, &channel);

        auto t = openTunnel(0, 1);
        QTRY_COMPARE(m_box->receivedOf(1).size(), 1);
        // The box got its one open packet through the channel and not straight from the tunnel.
        QCOMPARE(channel.sent, 1);
        // Status 5 through the relay gives every type its notice.
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), got.size() == 1));
        QCOMPARE(int(got.first().at(268)), 4);
        QCOMPARE(t->linkPhase(), 3);

        // Made silent after the open, so that the forged reply is the sole answer and can be
        // offered to both channels in turn.
        m_box->setDataMode(RemoteBoxServer::Silent);
        QByteArray rec(270, 'z');
        t->writeDev(rec.data(), rec.size());
        QTRY_COMPARE(m_box->receivedOf(2).size(), 1);
        const QByteArray good = replyFor(m_box->receivedOf(2).first(), QByteArray(270, 'R'), 270);
        // A channel the tunnel does not hold is not heard, even when connected.
        connect(&stranger, SIGNAL(readyRead(QByteArray)), t.get(), SLOT(slot_readData(QByteArray)));
        // The reply itself is valid; the emitting object is what must make the tunnel ignore it.
        // The same bytes from its own channel are accepted below.
        emit stranger.readyRead(good);
        QTest::qWait(100);
        QVERIFY(drain(*t).isEmpty());
        emit channel.readyRead(good);
        got.clear();
        QTRY_VERIFY((got += drain(*t), got.size() == 1));
        QCOMPARE(got.first(), QByteArray(270, 'R'));
        QTRY_VERIFY(page.states.contains(quint16((1 << 8) + 3)));
        // The close goes through the channel too.
        t.reset();
        QTRY_COMPARE(m_box->receivedOf(5).size(), 1);
        // The page and the channels are locals and die before cleanup() runs, so the directory has
        // to let go of them here.
        dir.clearScene();
    }

    // While the relayed link is still being opened, requests are not sent:
    // each one reopens and only a link notice comes back.
    void relayedLinkStillOpening()
    {
        StatePage page;
        LoopbackChannel channel(m_host);
        SceneRelayDirectory &dir = SceneRelayDirectory::instance();
        dir.setScene(&page, 1, QStringLiteral("cloud"));
        dir.setDeviceId(QStringLiteral("192.168.125.1:3636"), 7);
        dir.setChannel(7, &channel);
        // Without an answer to the open, the link phase can advance only through the requests
        // themselves.
        m_box->setAnswerOpens(false);

        auto t = openTunnel(0, 0);
        QTRY_COMPARE(m_box->receivedOf(1).size(), 1);
        QByteArray rec(270, 'o');
        for (int i = 0; i < 2; ++i) {
            t->writeDev(rec.data(), rec.size());
            const QList<QByteArray> got = drain(*t);
            QCOMPARE(got.size(), 1);
            QCOMPARE(int(got.first().at(268)), 4);
            // The phase goes up by one with each refused request, to 1 and then 2. Each one also
            // sends an open packet, which with the first open makes the three counted below.
            QCOMPARE(t->linkPhase(), i + 1);
        }
        QTRY_COMPARE(m_box->receivedOf(1).size(), 3);
        QCOMPARE(m_box->receivedOf(2).size(), 0);
        // The third request goes out as data although no open was ever answered: after two
        // refusals the tunnel stops holding requests back.
        t->writeDev(rec.data(), rec.size());
        QTRY_COMPARE(m_box->receivedOf(2).size(), 1);
        QList<QByteArray> got;
        QTRY_VERIFY((got += drain(*t), !got.isEmpty()));
        QCOMPARE(got.first(), rec); // the box's echo
        dir.clearScene();
    }

    // Resends of the TCP path through the relay take a fresh number.
    void relayedTcpResendTakesFreshSeq()
    {
        auto restore = shortCheckUnit();
        StatePage page;
        LoopbackChannel channel(m_host);
        SceneRelayDirectory &dir = SceneRelayDirectory::instance();
        dir.setScene(&page, 1, QStringLiteral("cloud"));
        // A TCP tunnel is looked up by its destination's address and port, not by the serial port
        // number as in the tests above.
        dir.setDeviceId(QStringLiteral("127.0.0.9:502"), 8);
        dir.setChannel(8, &channel);
        m_box->setDataMode(RemoteBoxServer::Silent);
        TunnelDestination d;
        d.setAddress("127.0.0.9");
        d.port = 502;
        RWSocket t(12, &d);
        t.openLink();
        QTRY_VERIFY(t.linkPhase() == 3);
        QByteArray rec(292, 'm');
        t.writeDev(rec.data(), rec.size());
        // A stall past the next tick may let a second resend in as well.
        QTRY_VERIFY_WITH_TIMEOUT(m_box->receivedOf(2).size() >= 2, 4000);
        const QList<QByteArray> sent = m_box->receivedOf(2);
        QVERIFY(seqOf(sent.at(0)) != seqOf(sent.at(1)));
        // Past the 20-byte header the two packets must agree: a resend changes the number, not the
        // record.
        QCOMPARE(sent.at(0).mid(20), sent.at(1).mid(20));
        dir.clearScene();
    }
};

QTEST_GUILESS_MAIN(TestRWSocket)
#include "tst_rwsocket.moc"
