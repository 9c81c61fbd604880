/*
 * Tests the HMI link from its bytes up to its socket. The first slots check how frames are cut
 * from a buffer, how request bodies are read and how replies are laid out, all without a network.
 * The later ones run a TcpClient against loopback peers that refuse, ignore or accept it, and
 * follow its write queue through each case. The connect timeout is set through the class rather
 * than a client, so each of those slots sets its own before it creates one.
 */
#include "HmiLinkFrames.h"
#include "InitManagment.h"
#include "MyDeviceInfo.h"
#include "StallVerdict.h"
#include "StallWatch.h"
#include "TcpClient.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "FullBacklogListener.h"

namespace {
const QHostAddress kHmi(QStringLiteral("127.0.0.164"));
}

// The local HMI link: its frames, the client's replies, and the TCP client.
class TstHmiLink : public QObject
{
    Q_OBJECT

private slots:
    void frames_data()
    {
        // A frame is f0, the command, a two-byte count, a four-byte body length, the body and f1,
        // so one without a body takes 9 bytes.
        QTest::addColumn<QStringList>("chunks");  // hex
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<int>("left");  // bytes still buffered
        QTest::newRow("whole") << QStringList{"f0020000" "00000000" "f1"} << QList<int>{2} << 0;
        QTest::newRow("end byte alone") << QStringList{"f0020000" "00000000", "f1"} << QList<int>{2} << 0;
        QTest::newRow("split header") << QStringList{"f002", "0000000000", "00f1"} << QList<int>{2} << 0;
        QTest::newRow("doubled") << QStringList{"f00200000000000" "0f1" "f00400000000000" "0f1"} << QList<int>{2, 4} << 0;
        QTest::newRow("stray bytes first") << QStringList{"0102ff" "f0070000" "00000000" "f1"} << QList<int>{7} << 0;
        // The first frame has 00 where f1 belongs, so it yields no command, and reading picks up
        // again at the next f0.
        QTest::newRow("bad end byte") << QStringList{"f0020000" "00000000" "00" "f0080000" "00000000" "f1"}
                                      << QList<int>{8} << 0;
        // The length 00080000 announces 524288 bytes. The frame is given up on its header alone;
        // waiting for that body would swallow command 4.
        QTest::newRow("oversized body") << QStringList{"f0050000" "00080000", "f0040000" "00000000" "f1"}
                                        << QList<int>{4} << 0;
        QTest::newRow("frame and a part") << QStringList{"f0020000" "00000000" "f1" "f006"} << QList<int>{2} << 2;
        QTest::newRow("body") << QStringList{"f0090000" "00000002" "4100" "f1"} << QList<int>{9} << 0;
    }

    void frames()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QList<int>, commands);
        QFETCH(int, left);
        QByteArray buffer;
        QList<int> got;
        // The buffer lives across chunks: take() removes what it has dealt with and leaves an
        // unfinished frame for the next chunk to complete.
        for (const QString &c : chunks) {
            buffer += QByteArray::fromHex(c.toLatin1());
            for (const QByteArray &f : HmiLinkFrames::take(buffer))
                got << HmiLinkFrames::command(f);
        }
        QCOMPARE(got, commands);
        QCOMPARE(buffer.size(), left);
    }

    void requestBodies()
    {
        const QByteArray ids = QByteArray::fromHex("0100000000000000" "0200000000000000");
        QCOMPARE(HmiLinkFrames::deviceIds(HmiLinkFrames::build(5, 2, ids)), (QList<quint64>{1, 2}));
        // A count beyond the ids present takes only those.
        QCOMPARE(HmiLinkFrames::deviceIds(HmiLinkFrames::build(6, 3, ids)), (QList<quint64>{1, 2}));
        // Seven bytes are one short of an id, so none is read.
        QCOMPARE(HmiLinkFrames::deviceIds(HmiLinkFrames::build(6, 1, ids.left(7))), QList<quint64>());
        // The explicit length 11 carries the NUL and "rest" into the body; the name must end at
        // the NUL.
        QCOMPARE(HmiLinkFrames::sceneName(HmiLinkFrames::build(9, 0, QByteArray("Line 1\0rest", 11))),
                 QStringLiteral("Line 1"));
        QCOMPARE(HmiLinkFrames::sceneName(HmiLinkFrames::build(9, 0, QByteArray(2000, 'x'))).size(), 1024);
    }

    void deviceListReplies()
    {
        QCOMPARE(InitManagment::deviceListFrame({}).toHex(), QByteArray("f00100000000000" "0f1"));
        MyDeviceInfo d(0x0102030405060708ull);
        d.deviceName = QStringLiteral("PLC");
        d.macAddr = QStringLiteral("00-11");
        d.groupName = QStringLiteral("G");
        d.rpPort = 20000;
        d.online = 1;
        // The body is 4 + 8 + 6 + 2 + 2 + 1 = 23 bytes, hence the length 17 in hex. Count and
        // length go high byte first, but the id and the port low byte first: 20000 is 4e20 and is
        // sent as 204e. Each text ends in a NUL.
        QCOMPARE(InitManagment::deviceListFrame({&d}).toHex(),
                 QByteArray("f001" "0001" "00000017" "504c4300" "0807060504030201" "30302d313100" "4700" "204e" "01"
                            "f1"));
        QCOMPARE(InitManagment::sceneListFrame({}).toHex(), QByteArray("f00300000000000" "0f1"));
    }

    void clientConnectsOnlyToThisPc_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("kept");
        QTest::newRow("loopback") << "127.0.0.164" << true;
        QTest::newRow("IPv6 loopback") << "::1" << true;
        QTest::newRow("documentation address") << "192.0.2.1" << false;
        QTest::newRow("not an address") << "hmi.example" << false;
    }

    void clientConnectsOnlyToThisPc()
    {
        QFETCH(QString, host);
        QFETCH(bool, kept);
        TcpClient::setConnectTimeout(2000);
        TcpClient client;
        // Port 1 on loopback: nothing listens there, refused at once.
        client.setServer(host, QStringLiteral("1"));
        // A host that is turned down leaves the address null, even a well-formed one such as
        // 192.0.2.1.
        QCOMPARE(!client.address().isNull(), kept);
        QVERIFY(!client.isConnected());
    }

    // A peer that drops the connect: the window's loop goes on meanwhile,
    // the attempt is given up at its bound and the data stays queued.
    void droppedConnectDoesNotStallTheWindow()
    {
        FullBacklogListener hmi;
        QVERIFY(hmi.open(kHmi));
        TcpClient::setConnectTimeout(1500);
        StallWatch watch(250);
        const quint64 beats = watch.beatCount();
        // Wait for a first beat, so that the watch is known to run before the connect starts.
        QTRY_VERIFY(watch.beatCount() > beats);
        {
            TcpClient client;
            client.setServer(kHmi.toString(), QString::number(hmi.port));
            QVERIFY(client.isConnecting());
            // Held back until the link stands, not given to a socket that
            // may never connect.
            QCOMPARE(client.write("abc", 3), qint64(0));
            // The queue counts writes, not bytes: three bytes are one entry.
            QCOMPARE(client.queuedCount(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(!client.isConnecting(), 10000);
            QVERIFY(!client.isConnected());
            // Room in the listener's queue: the next write connects again
            // and its data reaches the peer.
            hmi.makeRoom();
            QCOMPARE(client.write("d", 1), qint64(0));
            QTRY_VERIFY(client.isConnected());
            int peer = -1;
            QVERIFY(QTest::qWaitFor([&] { return (peer = hmi.takeOne()) >= 0; }, 5000));
            char got[8] = {};
            ssize_t n = -1;
            QVERIFY(QTest::qWaitFor([&] { return (n = ::recv(peer, got, sizeof got, 0)) >= 0; }, 5000));
            // Exactly one byte is expected, so "abc" from the abandoned attempt must not arrive
            // ahead of "d".
            QCOMPARE(n, ssize_t(1));
            QCOMPARE(got[0], 'd');
            ::close(peer);
        }
        // The client is already destroyed here, so a stall in its teardown would count too.
        QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
    }

    // Data written while the link is down goes out, in order, once it is up.
    void queuedDataFollowsTheConnect()
    {
        TcpClient::setConnectTimeout(5000);
        QTcpServer server;
        // Port 0 lets the system choose a free port. Closing the server then leaves a known port
        // that refuses connects until it is listened on again.
        QVERIFY(server.listen(kHmi, 0));
        const quint16 port = server.serverPort();
        server.close();

        TcpClient client;
        client.setServer(kHmi.toString(), QString::number(port));
        QVERIFY(!client.isConnected());
        QCOMPARE(client.write("abc", 3), qint64(0));
        QCOMPARE(client.queuedCount(), 1);

        QVERIFY(server.listen(kHmi, port));
        QCOMPARE(client.write("def", 3), qint64(0));
        QTRY_VERIFY(client.isConnected());
        QCOMPARE(client.queuedCount(), 0);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *hmi = server.nextPendingConnection();
        QByteArray got;
        // TCP may deliver the six bytes in pieces, so reads are added up until all have come.
        QTRY_VERIFY((got += hmi->readAll()).size() >= 6);
        QCOMPARE(got, QByteArray("abcdef"));

        // What the HMI program sends comes up in chunks.
        QSignalSpy chunks(&client, &TcpClient::readyRead);
        hmi->write(QByteArray::fromHex("f00200000000000" "0f1"));
        hmi->flush();
        QTRY_VERIFY(!chunks.isEmpty());
    }
};

QTEST_MAIN(TstHmiLink)
#include "tst_HmiLink.moc"
