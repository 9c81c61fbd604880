#include "GatewayServer.h"
#include "L2Socket.h"
#include "SceneRelayDirectory.h"
#include "UDPL1L2.h"

#include <QDir>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Stands in for the scene's hole-punching channel object.
class Channel : public QObject
{
    Q_OBJECT
public:
    QList<QByteArray> sent;
public slots:
    int writeDatagram(const QByteArray &datagram)
    {
        sent.append(datagram);
        return datagram.size();
    }
signals:
    void readyRead(const QByteArray &datagram);
};

// A cloud scene whose "connect.ini" names device 42 for the destination.
void cloudScene(QObject *page, const QString &destination)
{
    const QString folder = QDir::homePath() + "/Documents/Projects/Cloud/gw";
    QDir().mkpath(folder);
    QSettings ini(folder + "/connect.ini", QSettings::IniFormat);
    ini.setValue(destination, 42);
    ini.sync();
    SceneRelayDirectory::instance().setScene(page, 1, "Cloud/gw");
    SceneRelayDirectory::instance().setDeviceId(destination, 42);
}

QByteArray readJobWithStation(quint8 station)
{
    QByteArray b = QByteArray::fromHex("320100000000000e00000401120a10020004000184000050");
    b.append(char(station));
    return b;
}

QList<UdpL7Msg> drain(UDPL1L2 &link)
{
    QList<UdpL7Msg> out;
    UdpL7Msg m;
    while (link.takeMessage(m))
        out.append(m);
    return out;
}

} // namespace

class TestGatewayLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SceneRelayDirectory::instance().clearScene();
        // Retransmission steps of 100 ms instead of 2 s.
        L2Socket::setTimeoutScale(0.05);
    }

    void slotsPerDestination()
    {
        UDPL1L2 link;
        link.slot_writeMsg("127.0.28.1", 5000, 0, readJobWithStation(2));
        link.slot_writeMsg("127.0.28.1", 5000, 1, readJobWithStation(3));
        link.slot_writeMsg("127.0.28.1", 5001, 2, readJobWithStation(2));
        QCOMPARE(link.slotOf("127.0.28.1", 5000), 0);
        QCOMPARE(link.slotOf("127.0.28.1", 5001), 1);
        QCOMPARE(link.slotAt(0)->queued(), 2);
        QVERIFY(link.slotAt(0)->localPort() >= L2Socket::FirstLocalPort);
        QVERIFY(link.slotAt(0)->localPort() != link.slotAt(1)->localPort());
        QCOMPARE(link.slotAt(2)->state(), int(L2Socket::S_FREE));
    }

    // The second request waits for the first answer and takes the next number.
    void queuedRequestsInTurn()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.2"), 5000));
        gw.plc().setMemory(0x84, 1, 10, QByteArray::fromHex("01020304"));
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.2", 5000, 0, readJobWithStation(2));
        link.slot_writeMsg("127.0.28.2", 5000, 0, readJobWithStation(200));
        QTRY_COMPARE(ready.count(), 2);
        const QList<QByteArray> sent = gw.received();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).left(3).toHex(), QByteArray("060001"));
        QCOMPARE(sent.at(1).left(3).toHex(), QByteArray("060002"));
        QCOMPARE(sent.at(0).mid(3), readJobWithStation(2));
        const QList<UdpL7Msg> got = drain(link);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).address, QString("127.0.28.2"));
        QCOMPARE(got.at(0).port, quint16(5000));
        QCOMPARE(got.at(0).station, quint8(2));
        QVERIFY(!got.at(0).failed);
        // The answer PDU ends with the station; the value is in it.
        QVERIFY(got.at(0).data.endsWith(QByteArray::fromHex("ff04002001020304") + char(2)));
        QCOMPARE(got.at(1).station, quint8(200));
    }

    // Stale numbers, foreign senders and 5-byte answers are dropped; the
    // request is sent three times and then fails with a notice.
    void foreignAndMalformedAnswersThenFailure()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.3"), 5000));
        gw.setSilent(true);
        QUdpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress("127.0.28.3"), 0));
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.3", 5000, 0, readJobWithStation(200));
        QTRY_COMPARE(gw.received().size(), 1);
        const QByteArray good = QByteArray::fromHex("06000100") + QByteArray::fromHex("3203000000000002000000000401") + char(200);
        QByteArray stale = good;
        stale[2] = 9;
        QByteArray notZero = good;
        notZero[3] = 1;
        gw.sendRaw(stale);
        gw.sendRaw(notZero);
        gw.sendRaw(QByteArray::fromHex("06000100c8"));
        gw.sendRawFrom(&stranger, good);
        QTest::qWait(50);
        QCOMPARE(ready.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 3000);
        QCOMPARE(gw.received().size(), 3);
        for (const QByteArray &dg : gw.received())
            QCOMPARE(dg.left(3).toHex(), QByteArray("060001"));
        const QList<UdpL7Msg> got = drain(link);
        QCOMPARE(got.size(), 1);
        QVERIFY(got.first().failed);
        QCOMPARE(got.first().station, quint8(200));
        QCOMPARE(got.first().data, QByteArray(1, char(200)));
        // A late answer to the given-up request is dropped too.
        gw.sendRaw(good);
        QTest::qWait(50);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(link.slotAt(0)->sequenceNumber(), quint16(2));
    }

    // An answer that arrives with nothing out is not taken.
    void answerWithoutRequestDropped()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.4"), 5000));
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.4", 5000, 0, readJobWithStation(2));
        QTRY_COMPARE(ready.count(), 1);
        // Same number as the next request will use, but none is out.
        gw.sendRaw(QByteArray::fromHex("0600020032030000000000020000000004 01") + char(2));
        QTest::qWait(50);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(link.slotAt(0)->state(), int(L2Socket::S_IDLE));
    }

    void resentAnswerCounts()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.5"), 5000));
        gw.dropNext(2);
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.5", 5000, 0, readJobWithStation(4));
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 3000);
        QCOMPARE(gw.received().size(), 3);
        QVERIFY(!drain(link).first().failed);
    }

    // A cloud scene's destination goes through the channel, with one more try.
    void throughTheChannel()
    {
        QObject page;
        Channel channel;
        cloudScene(&page, "127.0.28.30:5000");
        SceneRelayDirectory::instance().setChannel(42, &channel);
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.30", 5000, 0, readJobWithStation(7));
        QCOMPARE(link.slotAt(0)->retryLimit(), 4);
        QCOMPARE(link.slotAt(0)->localPort(), quint16(0));
        QTRY_COMPARE(channel.sent.size(), 1);
        QCOMPARE(channel.sent.first(), QByteArray::fromHex("060001") + readJobWithStation(7));
        // The answer comes back through the channel.
        emit channel.readyRead(QByteArray::fromHex("06000100320300000000000200000000040107"));
        QCOMPARE(ready.count(), 1);
        QVERIFY(!drain(link).first().failed);

        link.slot_writeMsg("127.0.28.30", 5000, 0, readJobWithStation(7));
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 5000);
        QCOMPARE(channel.sent.size(), 5);
        QVERIFY(drain(link).first().failed);
        SceneRelayDirectory::instance().removeChannel(42);
        SceneRelayDirectory::instance().clearScene();
    }

    void channelMissingFailsAtOnce()
    {
        QObject page;
        cloudScene(&page, "127.0.28.31:5000");
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.31", 5000, 0, readJobWithStation(9));
        QCOMPARE(ready.count(), 1);
        const QList<UdpL7Msg> got = drain(link);
        QVERIFY(got.first().failed);
        QCOMPARE(got.first().station, quint8(9));
        SceneRelayDirectory::instance().clearScene();
    }

    void badDestinationFailsAtOnce()
    {
        UDPL1L2 link;
        QSignalSpy ready(&link, &UDPL1L2::readyRead);
        link.slot_writeMsg("127.0.28.6", 0, 0, readJobWithStation(5));
        QCOMPARE(ready.count(), 1);
        const QList<UdpL7Msg> got = drain(link);
        QVERIFY(got.first().failed);
        QCOMPARE(got.first().station, quint8(5));
    }
};

QTEST_GUILESS_MAIN(TestGatewayLink)
#include "tst_gatewaylink.moc"
