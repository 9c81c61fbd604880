// The cloud UDP link when its send buffer is full for a moment: the test
// enters a network namespace of its own, slows loopback down with a token
// bucket so that datagrams wait in the queue, and sends the relay a burst
// through the link.
#include "HeldDatagrams.h"
#include "NamespaceRerun.h"
#include "UdpL1Processor.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

namespace {
const char* const InnerVariable = "ORVO_UDP_LINK_NAMESPACE_INNER";
// Loopback drains half a megabyte a second, so a burst fills the link's
// send buffer; the queue itself holds everything.
const QStringList SlowLoopback{"sh", "-c",
                               "ip link set lo up && tc qdisc add dev lo root tbf rate 4mbit burst 16000 limit 100000000"};
const QHostAddress kRelay(QStringLiteral("127.0.0.2"));

// Sequence number first, then filler up to a thousand bytes.
QByteArray numbered(quint32 n)
{
    QByteArray b(1000, 'p');
    qToBigEndian<quint32>(n, reinterpret_cast<uchar*>(b.data()));
    return b;
}
quint32 numberOf(const QByteArray& b)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()));
}
} // namespace

class UdpLinkInNamespace : public QObject
{
    Q_OBJECT

private slots:
    void fullSendBufferKeepsTheDatagrams_data()
    {
        // Datagrams sent once the buffer first refused one.
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("pastTheBound");
        QTest::newRow("a burst the queue holds") << 100 << false;
        QTest::newRow("a burst past the bound") << 1000 << true;
    }

    void fullSendBufferKeepsTheDatagrams()
    {
        QFETCH(int, after);
        QFETCH(bool, pastTheBound);
        UdpL1Processor link;
        QVERIFY(link.isBound());
        QUdpSocket relay;
        QVERIFY(relay.bind(kRelay, 0));
        QList<QByteArray> received;
        connect(&relay, &QUdpSocket::readyRead, &relay, [&]() {
            while (relay.hasPendingDatagrams())
                received << relay.receiveDatagram().data();
        });

        // Until the buffer refuses, then as many again as the row says.
        quint32 sent = 0;
        int accepted = 0;
        const int limit = 100000;
        while (link.heldDatagrams() == 0 && int(sent) < limit)
            accepted += link.writeDatagram(numbered(sent++), kRelay, relay.localPort()) > 0;
        QVERIFY2(link.heldDatagrams() > 0, "the send buffer never refused");
        for (int i = 0; i < after; ++i)
            accepted += link.writeDatagram(numbered(sent++), kRelay, relay.localPort()) > 0;
        QVERIFY(link.heldDatagrams() <= HeldDatagrams::MaxHeld);
        const int dropped = link.droppedDatagrams();
        QCOMPARE(dropped > 0, pastTheBound);
        QCOMPARE(accepted, int(sent) - dropped);

        QTRY_VERIFY_WITH_TIMEOUT(link.heldDatagrams() == 0 && received.size() >= accepted, 60000);
        // None more comes behind the kept ones.
        const QByteArray mark("mark");
        QVERIFY(link.writeDatagram(mark, kRelay, relay.localPort()) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(mark), 20000);
        received.removeAll(mark);
        QCOMPARE(received.size(), accepted);
        // In order; what was dropped is the tail past the kept ones.
        for (int i = 0; i < received.size(); ++i)
            QCOMPARE(numberOf(received.at(i)), quint32(i));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return NamespaceRerun::runSlowLoopbackSuite(SlowLoopback, InnerVariable, 150000, []() {
        UdpLinkInNamespace test;
        return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
    });
}

#include "tst_UdpLinkNamespace.moc"
