/*
 * Exchanges datagrams between NativeUdpSocket and QUdpSocket on the loopback addresses, and checks
 * which callbacks SocketReadyWatch runs. Free ports come from binding to port 0, and the other
 * side learns them through localPort(). The watch is one shared instance, so the tests that add
 * descriptors take them out again at their end, and the removal test counts from the number it
 * found. Callbacks need a running event loop, which the QTRY macros provide while they wait.
 */
#include "NativeUdpSocket.h"
#include "SocketReadyWatch.h"

#include <QNetworkDatagram>
#include <QtTest>
#include <QUdpSocket>

#include <memory>
#include <vector>

// Test columns store their cells by meta type, so addColumn and QFETCH need this declaration for
// QHostAddress.
Q_DECLARE_METATYPE(QHostAddress)

// The session sockets of remote programming: plain system sockets read
// through one shared wait of the event loop.
class tst_NativeUdpSocket : public QObject
{
    Q_OBJECT

private slots:
    void exchangesWithQtSockets_data();
    void exchangesWithQtSockets();
    void takenPortIsRefused();
    void closedSocketNeitherReadsNorWrites();
    void watchCallsOnlyTheReadableSocket();
    void removedSocketIsNoLongerCalled();
};

void tst_NativeUdpSocket::exchangesWithQtSockets_data()
{
    QTest::addColumn<QHostAddress>("bindAddress");
    QTest::addColumn<QHostAddress>("peerAddress");
    QTest::addColumn<QByteArray>("payload");
    const QByteArray big(1400, 'x');
    // Any is dual-stack: an IPv4 sender still reads back as IPv4.
    QTest::newRow("any, IPv4 peer") << QHostAddress(QHostAddress::Any) << QHostAddress(QHostAddress::LocalHost)
                                    << QByteArray("\x01\x02\x03", 3);
    QTest::newRow("IPv4 address") << QHostAddress(QHostAddress::LocalHost) << QHostAddress(QHostAddress::LocalHost)
                                  << big;
    // A UDP datagram may carry no bytes: readDatagram() must return true with empty data here,
    // unlike the false it gives when nothing waits.
    QTest::newRow("empty datagram") << QHostAddress(QHostAddress::LocalHost)
                                    << QHostAddress(QHostAddress::LocalHost) << QByteArray();
    QTest::newRow("IPv6 loopback") << QHostAddress(QHostAddress::LocalHostIPv6)
                                   << QHostAddress(QHostAddress::LocalHostIPv6) << big;
}

void tst_NativeUdpSocket::exchangesWithQtSockets()
{
    QFETCH(QHostAddress, bindAddress);
    QFETCH(QHostAddress, peerAddress);
    QFETCH(QByteArray, payload);
    QUdpSocket peer;
    // Bound first, so a host without ::1 skips the IPv6 row instead of failing in the socket under
    // test.
    if (!peer.bind(peerAddress, 0))
        QSKIP("no such loopback address here");
    NativeUdpSocket s;
    QVERIFY(s.bind(bindAddress, 0));
    QVERIFY(s.isBound());
    QVERIFY(s.localPort() != 0);

    // Nothing has been sent yet, so the first read must return false at once. The nine bytes put
    // in here must also be gone later: in the empty datagram row, data has to end up empty.
    QByteArray data("left over");
    QHostAddress sender;
    quint16 senderPort = 0;
    QVERIFY(!s.readDatagram(&data, &sender, &senderPort));

    QCOMPARE(peer.writeDatagram(payload, peerAddress, s.localPort()), qint64(payload.size()));
    // Read once: the check runs again after the wait.
    bool got = false;
    QTRY_VERIFY(got || (got = s.readDatagram(&data, &sender, &senderPort)));
    QCOMPARE(data, payload);
    QCOMPARE(sender, peerAddress);
    QCOMPARE(sender.protocol(), peerAddress.protocol());
    QCOMPARE(senderPort, peer.localPort());

    // One byte longer than what came in, so even the empty row answers with something: 0 bytes
    // become 1, 1400 become 1401.
    const QByteArray answer = payload + "!";
    QCOMPARE(s.writeDatagram(answer, sender, senderPort), qint64(answer.size()));
    QTRY_VERIFY(peer.hasPendingDatagrams());
    const QNetworkDatagram back = peer.receiveDatagram();
    QCOMPARE(back.data(), answer);
    // The answer must leave from the bound port, or a peer could not match it to the socket it
    // wrote to. senderPort() is an int, hence the cast for QCOMPARE.
    QCOMPARE(quint16(back.senderPort()), s.localPort());
}

void tst_NativeUdpSocket::takenPortIsRefused()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
    NativeUdpSocket s;
    QVERIFY(!s.bind(QHostAddress(QHostAddress::LocalHost), holder.localPort()));
    // A refused bind leaves the object unbound with port 0, and still fit for the bind to a free
    // port that follows.
    QVERIFY(!s.isBound());
    QCOMPARE(s.localPort(), quint16(0));
    // And the other way round: a port a session holds is not shared.
    QVERIFY(s.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QUdpSocket other;
    QVERIFY(!other.bind(QHostAddress(QHostAddress::LocalHost), s.localPort(), QAbstractSocket::DontShareAddress));
}

void tst_NativeUdpSocket::closedSocketNeitherReadsNorWrites()
{
    NativeUdpSocket s;
    QByteArray data;
    QHostAddress sender;
    quint16 port = 0;
    // writeDatagram() does not bind on demand: before bind() it returns -1.
    QCOMPARE(s.writeDatagram(QByteArray("x"), QHostAddress(QHostAddress::LocalHost), 9), qint64(-1));
    QVERIFY(!s.readDatagram(&data, &sender, &port));
    QVERIFY(s.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // An IPv6 target cannot be reached from an IPv4 socket.
    QCOMPARE(s.writeDatagram(QByteArray("x"), QHostAddress(QHostAddress::LocalHostIPv6), 9), qint64(-1));
    s.close();
    QVERIFY(!s.isBound());
    // The target is IPv4 like the former binding, so this -1 comes from the closed state and not
    // from the address family as above.
    QCOMPARE(s.writeDatagram(QByteArray("x"), QHostAddress(QHostAddress::LocalHost), 9), qint64(-1));
}

void tst_NativeUdpSocket::watchCallsOnlyTheReadableSocket()
{
    // Enough sockets that a per-socket notifier would show; each callback
    // drains its own socket and counts.
    const int n = 300;
    // The callbacks keep raw pointers to the sockets; held by unique_ptr, these stay at their
    // address while the vector grows.
    std::vector<std::unique_ptr<NativeUdpSocket>> sockets;
    std::vector<int> calls(n, 0), reads(n, 0);
    for (int i = 0; i < n; ++i) {
        sockets.emplace_back(new NativeUdpSocket);
        QVERIFY(sockets.back()->bind(QHostAddress(QHostAddress::LocalHost), 0));
        NativeUdpSocket* s = sockets.back().get();
        SocketReadyWatch::instance()->add(s->descriptor(), [s, i, &calls, &reads]() {
            ++calls[size_t(i)];
            QByteArray data;
            QHostAddress from;
            quint16 port = 0;
            // Reads until nothing waits, so one call may take both datagrams.
            while (s->readDatagram(&data, &from, &port))
                ++reads[size_t(i)];
        });
    }
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const QList<int> targets{0, 7, 150, n - 1};
    for (int t : targets) {
        peer.writeDatagram(QByteArray("a"), QHostAddress(QHostAddress::LocalHost), sockets[size_t(t)]->localPort());
        peer.writeDatagram(QByteArray("b"), QHostAddress(QHostAddress::LocalHost), sockets[size_t(t)]->localPort());
    }
    // Waits on reads, not calls: two datagrams may arrive in one call or in two, but the reads
    // come to 2 either way.
    QTRY_VERIFY([&] {
        for (int t : targets)
            if (reads[size_t(t)] != 2)
                return false;
        return true;
    }());
    for (int i = 0; i < n; ++i) {
        // Calls are compared rather than reads, since a needless call on an idle socket would read
        // nothing and go unnoticed.
        if (!targets.contains(i))
            QCOMPARE(calls[size_t(i)], 0);
    }
    for (auto& s : sockets) {
        // Taken out while still open: after close() the system may give the same descriptor number
        // to another socket.
        SocketReadyWatch::instance()->remove(s->descriptor());
        s->close();
    }
}

void tst_NativeUdpSocket::removedSocketIsNoLongerCalled()
{
    NativeUdpSocket kept, removed;
    QVERIFY(kept.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(removed.bind(QHostAddress(QHostAddress::LocalHost), 0));
    int keptCalls = 0, removedCalls = 0;
    const int before = SocketReadyWatch::instance()->count();
    // The removed one's callback would spin on its unread datagram.
    SocketReadyWatch::instance()->add(removed.descriptor(), [&]() { ++removedCalls; });
    SocketReadyWatch::instance()->add(kept.descriptor(), [&]() {
        ++keptCalls;
        QByteArray data;
        QHostAddress from;
        quint16 port = 0;
        while (kept.readDatagram(&data, &from, &port)) {
        }
    });
    QCOMPARE(SocketReadyWatch::instance()->count(), before + 2);
    SocketReadyWatch::instance()->remove(removed.descriptor());
    // A second removal of the same descriptor must change nothing: the count drops by one in
    // total, not by two.
    SocketReadyWatch::instance()->remove(removed.descriptor());
    QCOMPARE(SocketReadyWatch::instance()->count(), before + 1);

    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    peer.writeDatagram(QByteArray("r"), QHostAddress(QHostAddress::LocalHost), removed.localPort());
    // Sent after the first one: once it is handled the first has had its
    // chance to be.
    peer.writeDatagram(QByteArray("k"), QHostAddress(QHostAddress::LocalHost), kept.localPort());
    QTRY_COMPARE(keptCalls, 1);
    // One more pass of the event loop, so a late call for the removed socket would still be
    // counted.
    QCoreApplication::processEvents();
    QCOMPARE(removedCalls, 0);
    // The callback refers to locals of this function, so it must leave the shared watch before
    // they go out of scope.
    SocketReadyWatch::instance()->remove(kept.descriptor());
    QCOMPARE(SocketReadyWatch::instance()->count(), before);
}

QTEST_MAIN(tst_NativeUdpSocket)
#include "tst_NativeUdpSocket.moc"
