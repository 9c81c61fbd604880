/*
 * Tests two UDP discovery classes over loopback: UdpClient, which searches for gateway modules,
 * and UdpBroadcast, which asks a PLC for its information. Plain QUdpSockets play the far side:
 * where a test answers a request, it reads the asker's address and port from the datagram it
 * received and writes back there. init() fills LocalAddresses with one subnet and shortens
 * UdpBroadcast's report delay. Both are static state shared by the tests, so cleanup() puts them
 * back.
 */
#include "LocalAddresses.h"
#include "UdpBroadcast.h"
#include "UdpClient.h"

#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

// Addresses of this test: the asking side 127.0.25.1 (its "network" is
// 127.0.25.0/24), modules inside it, and 127.25.0.9 outside it.
namespace {
const char* const kLocal = "127.0.25.1";
const char* const kModule = "127.0.25.2";
const char* const kOutside = "127.25.0.9";
// The listeners here report how their opening went after this, not after
// the shipped 2.5 s.
const int kReportDelayMs = 100;

// Builds a search answer: two code bytes, four zero bytes, the value, a six-byte hardware address,
// a length byte and the name, so 15 bytes stand before the name. The claimed length is a separate
// argument, so a row can claim more than it sends, as answer(10, "short") does.
QByteArray answer(int nameLength, const QByteArray& name, quint16 value = 0x0102)
{
    QByteArray a("\xFF\xD1", 2);
    a += QByteArray(4, '\0');
    // Low byte first: 0x0102 travels as 02 01, and answers() expects 0x0102 back from the client.
    a.append(char(value & 0xFF));
    a.append(char(value >> 8));
    a += QByteArray::fromHex("0a1b2c3d4e5f");
    a.append(char(nameLength));
    a += name;
    return a;
}
} // namespace

class tst_LanDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchRequestBytes_data();
    void searchRequestBytes();
    void answers_data();
    void answers();
    void answerBeforeRequestIgnored();
    void plcRequestAndAnswer();
    void portTaken();
    void destructionWakesThread();
};

void tst_LanDiscovery::init()
{
    LocalAddresses::setEntries({LocalAddresses::entry(kLocal, "255.255.255.0")});
    UdpBroadcast::setErrorReportDelay(kReportDelayMs);
}

void tst_LanDiscovery::cleanup()
{
    LocalAddresses::clearEntries();
    UdpBroadcast::setErrorReportDelay(0);
}

void tst_LanDiscovery::searchRequestBytes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lan") << "192.168.1.20" << 0x1234 << QByteArray::fromHex("ffd0c0a801141234");
    QTest::newRow("loopback") << "127.0.25.1" << 65000 << QByteArray::fromHex("ffd07f001901fde8");
    // An address that does not have exactly four parts yields an empty request instead of a
    // malformed one.
    QTest::newRow("three parts") << "192.168.1" << 1 << QByteArray();
    QTest::newRow("five parts") << "1.2.3.4.5" << 1 << QByteArray();
}

void tst_LanDiscovery::searchRequestBytes()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QByteArray, bytes);
    QCOMPARE(UdpClient::searchRequest(address, quint16(port)), bytes);
}

void tst_LanDiscovery::answers_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("name"); // null: no searchFinished
    QTest::newRow("plain") << kModule << answer(6, "GX7105") << "GX7105";
    // An empty name is not a null one: this module must still be reported, with "" as its name.
    QTest::newRow("empty name") << kModule << answer(0, "") << "";
    // The explicit size 7 keeps the bytes after the zero in the array; the reported name must end
    // at that zero.
    QTest::newRow("zero inside") << kModule << answer(7, QByteArray("GX\0abcd", 7)) << "GX";
    // 63 bytes is the longest name accepted; with 64 the whole answer is dropped, not shortened.
    QTest::newRow("name 63") << kModule << answer(63, QByteArray(63, 'n')) << QString(63, 'n');
    QTest::newRow("name 64") << kModule << answer(64, QByteArray(64, 'n')) << QString();
    QTest::newRow("shorter than name") << kModule << answer(10, "short") << QString();
    // One byte short of the fixed part, so the length byte itself is missing.
    QTest::newRow("14 bytes") << kModule << answer(0, "").left(14) << QString();
    QTest::newRow("one byte") << kModule << QByteArray("\xFF", 1) << QString();
    QTest::newRow("other code") << kModule << QByteArray::fromHex("ffd2000000000000000000000000") + QByteArray(1, '\0')
                                << QString();
    QTest::newRow("outside subnet") << kOutside << answer(6, "GX7105") << QString();
}

void tst_LanDiscovery::answers()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, name);

    UdpClient client(kLocal, nullptr);
    QVERIFY(client.isBound());
    QUdpSocket module;
    // Port 0 lets the system pick a free port, which the client is then told as its search target.
    QVERIFY(module.bind(QHostAddress(kModule), 0));
    client.setSearchTargets({qMakePair(QHostAddress(kModule), module.localPort())});
    QSignalSpy found(&client, &UdpClient::searchFinished);
    client.sendSearchRequest();
    QTRY_VERIFY(module.hasPendingDatagrams());
    QByteArray request(int(module.pendingDatagramSize()), '\0');
    QHostAddress asker;
    quint16 askerPort = 0;
    module.readDatagram(request.data(), request.size(), &asker, &askerPort);
    QCOMPARE(request, UdpClient::searchRequest(kLocal, client.localPort()));

    // The answer comes from a second socket, so its port is not the one the client asked; the
    // sender's address is what decides.
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(from), 0));
    sender.writeDatagram(datagram, asker, askerPort);
    // A good answer after the one under test shows when the first was done.
    sender.writeDatagram(answer(4, "last"), asker, askerPort);
    // The marker sent from outside the subnet is dropped like the answer before it, so another one
    // has to come from inside.
    if (from == QLatin1String(kOutside)) {
        QUdpSocket inside;
        QVERIFY(inside.bind(QHostAddress(kModule), 0));
        inside.writeDatagram(answer(4, "last"), asker, askerPort);
    }
    QTRY_VERIFY(!found.isEmpty() && found.last().at(0).toStringList().value(0) == QLatin1String("last"));
    // For a dropped answer the marker must be the sole result; for a good one the marker comes
    // second.
    if (name.isNull()) {
        QCOMPARE(found.size(), 1);
        return;
    }
    QCOMPARE(found.size(), 2);
    const QList<QVariant> first = found.first();
    QCOMPARE(first.at(0).toStringList(), QStringList({name, from, "0A-1B-2C-3D-4E-5F"}));
    QCOMPARE(first.at(1).toString(), from);
    QCOMPARE(first.at(2).value<quint16>(), quint16(0x0102));
}

void tst_LanDiscovery::answerBeforeRequestIgnored()
{
    UdpClient client(kLocal, nullptr);
    QSignalSpy found(&client, &UdpClient::searchFinished);
    QUdpSocket module;
    QVERIFY(module.bind(QHostAddress(kModule), 0));
    module.writeDatagram(answer(5, "early"), QHostAddress(kLocal), client.localPort());
    client.setSearchTargets({qMakePair(QHostAddress(kModule), module.localPort())});
    // The early answer is read (and dropped) before the request goes out.
    auto* socket = client.findChild<QUdpSocket*>();
    QVERIFY(socket);
    // Waiting runs the event loop in which the client empties its socket. Without it the early
    // datagram could still be queued when the request goes out, and would then count as an answer
    // to it.
    QTRY_VERIFY(!socket->hasPendingDatagrams());
    QCOMPARE(found.size(), 0);
    client.sendSearchRequest();
    module.writeDatagram(answer(4, "late"), QHostAddress(kLocal), client.localPort());
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().at(0).toStringList().value(0), QStringLiteral("late"));
}

void tst_LanDiscovery::plcRequestAndAnswer()
{
    QUdpSocket plc;
    QVERIFY(plc.bind(QHostAddress("127.0.25.3"), 0));
    // Port 0 again means any free port; portTaken() leaves this argument out and meets the
    // occupied port 65534.
    UdpBroadcast broadcast("127.0.25.4", nullptr, 0);
    QCOMPARE(broadcast.errorCode(), 0);
    QSignalSpy errors(&broadcast, &UdpBroadcast::socketError);
    QSignalSpy answers(&broadcast, &UdpBroadcast::readyRead);
    broadcast.setBroadcastTarget("127.0.25.3", plc.localPort());
    broadcast.broadcastPlcInfoRequest();
    QTRY_VERIFY(plc.hasPendingDatagrams());
    QByteArray request(int(plc.pendingDatagramSize()), '\0');
    QHostAddress from;
    quint16 port = 0;
    plc.readDatagram(request.data(), request.size(), &from, &port);
    QCOMPARE(request, QByteArray("\xFF\xEA", 2));
    QCOMPARE(from.toString(), QStringLiteral("127.0.25.4"));
    // A large datagram must arrive whole and apart from the small one that follows it.
    const QByteArray block = QByteArray(4096, 'b');
    plc.writeDatagram(block, from, port);
    plc.writeDatagram(QByteArray("small"), from, port);
    QTRY_COMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0).at(0).toString(), QStringLiteral("127.0.25.3"));
    QCOMPARE(answers.at(0).at(1).toByteArray(), block);
    QCOMPARE(answers.at(1).at(1).toByteArray(), QByteArray("small"));
    // The error is reported once, no error included. The report may have
    // come while the answers were awaited.
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    QCOMPARE(errors.first().at(0).toInt(), 0);
}

void tst_LanDiscovery::portTaken()
{
    // A second process listening on the address takes the port first.
    QUdpSocket other;
    // DontShareAddress makes the later bind to the same address and port fail.
    QVERIFY(other.bind(QHostAddress("127.0.25.5"), 65534, QUdpSocket::DontShareAddress));
    UdpBroadcast broadcast("127.0.25.5", nullptr);
    QCOMPARE(broadcast.errorCode(), 1);
    QVERIFY(!broadcast.isRunning());
    // errorCode() is known as soon as the constructor returns, but the signal follows after the
    // report delay, so a spy attached here still catches it.
    QSignalSpy errors(&broadcast, &UdpBroadcast::socketError);
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.first().at(0).toInt(), 1);
    // Zero does not mean "at once": it brings back the shipped delay of 2500 ms.
    UdpBroadcast::setErrorReportDelay(0);
    QCOMPARE(UdpBroadcast::errorReportDelayMs(), 2500);
}

// The thread waits without a time-out; deleting the object must end it.
void tst_LanDiscovery::destructionWakesThread()
{
    // Repeated because the moment at which the deletion meets the thread varies from round to
    // round.
    for (int i = 0; i < 20; ++i) {
        auto* broadcast = new UdpBroadcast("127.0.25.6", nullptr, 0);
        QCOMPARE(broadcast->errorCode(), 0);
        QTRY_VERIFY(broadcast->isRunning());
        delete broadcast; // returns only once the thread has ended
    }
}

QTEST_GUILESS_MAIN(tst_LanDiscovery)
#include "tst_LanDiscovery.moc"
