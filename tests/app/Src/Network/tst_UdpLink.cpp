/*
 * Runs a UdpL2Processor against a loopback socket that plays the service, and checks when requests
 * are resent, when they are given up, and which side an incoming datagram is handed to. Each test
 * gets a fresh peer and link from init(). Requests leave through send(), the peer notes their
 * arrival times and the client's port, and its replies come back through the link's two signals,
 * which QSignalSpy records. The peer lives in the same thread, so nothing arrives unless a QTRY
 * macro or qWait runs the event loop.
 */
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "OutputPacket.h"
#include "UdpL1Processor.h"
#include "UdpL2Processor.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

namespace {
const int kFirstWait = 250;
const int kStep = 125;

// Builds a reply as the link expects it: the result is the first payload byte, ahead of the body,
// and the sequence number is the one the request went out with, which ties the two together.
QByteArray serviceFrame(quint16 cmd, quint16 seq, quint8 result, const QByteArray& body = {})
{
    OutputPacket p(0, cmd, 0);
    p.setSeq(seq);
    QByteArray payload(1, char(result));
    payload.append(body);
    p.packWithKey(payload.constData(), payload.size(), nullptr);
    return p.frame();
}

// The service side: a UDP socket on loopback that notes when each frame
// arrived.
struct UdpPeer
{
    UdpPeer()
    {
        socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // One readyRead can stand for several datagrams, so the queue is emptied each time; a
            // datagram left behind would get a late arrival time or none.
            while (socket.hasPendingDatagrams()) {
                QByteArray d(int(socket.pendingDatagramSize()), 0);
                QHostAddress from;
                quint16 port;
                socket.readDatagram(d.data(), d.size(), &from, &port);
                clientPort = port;
                InputPacket p(d.constData(), d.size(), false);
                arrivals.append(qMakePair(p.getCmd(), clock.elapsed()));
                seqs.append(p.getSeq());
            }
        });
        clock.start();
    }
    // The client's port is learned from its first datagram and is 0 until then, so a test must see
    // a request arrive before it replies.
    void reply(const QByteArray& frame)
    {
        socket.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.1")), clientPort);
    }
    // Milliseconds since the peer was built, in order of arrival; the tests use only the
    // differences between them and their number.
    QList<qint64> timesOf(quint16 cmd) const
    {
        QList<qint64> out;
        for (const auto& a : arrivals)
            if (a.first == cmd)
                out << a.second;
        return out;
    }
    QUdpSocket socket;
    QElapsedTimer clock;
    QList<QPair<quint16, qint64>> arrivals;
    QList<quint16> seqs;
    quint16 clientPort = 0;
};
}

class TstUdpLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSignalSpy looks up argument types by the name in the signal, reference sign included.
        // Without these names it could not store the packets that the tests read back with
        // value().
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<QHostAddress>("QHostAddress&");
        qRegisterMetaType<QByteArray>("QByteArray&");
    }
    // The order matters: the peer must be bound before its port, picked by the system, can go into
    // the configuration, and the configuration must be filled before setServerFromConfig() reads
    // it.
    void init()
    {
        peer = new UdpPeer;
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->IsTestMode = 0;
        cfg->ServerName = QStringLiteral("127.0.0.1");
        cfg->ServerPort = peer->socket.localPort();
        cfg->MaxPacketRetryTimes = 3;
        // The waits scaled down eight times: the same schedule, an eighth
        // of the wall time, the tolerances in proportion.
        cfg->MaxPacketRetryTimeInterval = kFirstWait;
        UdpL2Processor::setRetryStepMs(kStep);
        l2 = new UdpL2Processor;
        l2->setServerFromConfig();
        QVERIFY(l2->l1()->isBound());
    }
    void cleanup()
    {
        delete l2;
        delete peer;
    }

    void resendsThenAnswersLocally()
    {
        QSignalSpy spy(l2, &UdpL2Processor::readyRead);
        auto* req = new OutputPacket(9, 0x1300, 0);
        req->pack("q", 1, nullptr);
        const quint16 seq = l2->send(req);
        auto* open = new OutputPacket(9, 0x1C01, 0);
        open->pack("o", 1, nullptr);
        const quint16 openSeq = l2->send(open);
        QElapsedTimer clock;
        clock.start();

        // The open-channel request goes out once and times out after the
        // first wait.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 4000);
        // Sent second but answered first: its single wait ends after 250 ms, while the other
        // request goes through all three.
        QCOMPARE(spy[0][0].value<InputPacket>().getSeq(), openSeq);
        QVERIFY(clock.elapsed() >= kFirstWait - 50);

        // Waits of 1, 1 + 2 and 1 + 4 steps after the first.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 14000);
        const qint64 elapsed = clock.elapsed();
        // Waits of 250, 500 and 750 ms, 1500 in all. The copies leave at 0, 250 and 750 ms, and
        // the local answer with result 255 follows at 1500.
        const int end = 3 * kFirstWait + 6 * kStep;
        QVERIFY2(elapsed >= end - 100 && elapsed < end + 750, qPrintable(QString::number(elapsed)));
        const InputPacket timedOut = spy[1][0].value<InputPacket>();
        QCOMPARE(timedOut.getSeq(), seq);
        QCOMPARE(timedOut.getResult(), quint8(255));
        QCOMPARE(timedOut.getDestID(), quint64(9));

        const QList<qint64> t = peer->timesOf(0x1300);
        QCOMPARE(t.size(), 3);
        QVERIFY2(qAbs(t[1] - t[0] - kFirstWait) < 150, qPrintable(QString::number(t[1] - t[0])));
        QVERIFY2(qAbs(t[2] - t[0] - (2 * kFirstWait + 2 * kStep)) < 200, qPrintable(QString::number(t[2] - t[0])));
        QCOMPARE(peer->timesOf(0x1C01).size(), 1);
        QCOMPARE(l2->pendingCount(), 0);
    }

    void replyEndsTheRetries()
    {
        QSignalSpy spy(l2, &UdpL2Processor::readyRead);
        auto* req = new OutputPacket(9, 0x1300, 0);
        req->pack("q", 1, nullptr);
        const quint16 seq = l2->send(req);
        QTRY_COMPARE(peer->timesOf(0x1300).size(), 1);
        peer->reply(serviceFrame(0x1300, seq, 1, "ok"));
        // The first copy ends the request, so this one finds nothing pending and must not be
        // handed on.
        peer->reply(serviceFrame(0x1300, seq, 1, "ok")); // second copy
        QTRY_COMPARE(spy.count(), 1);
        // Past the first resend's time: nothing goes out again.
        QTest::qWait(kFirstWait + 300);
        QCOMPARE(l2->pendingCount(), 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(peer->timesOf(0x1300).size(), 1);
        QCOMPARE(spy[0][0].value<InputPacket>().getResult(), quint8(1));
    }

    void sortsServiceFramesFromDeviceTraffic()
    {
        QSignalSpy service(l2, &UdpL2Processor::readyRead);
        QSignalSpy device(l2, &UdpL2Processor::readyReadFromDvc);
        auto* req = new OutputPacket(9, 0x1300, 0);
        req->pack("q", 1, nullptr);
        const quint16 seq = l2->send(req);
        QTRY_VERIFY(peer->clientPort != 0);

        // Same address, other port: device traffic, even if it looks like
        // the reply.
        QUdpSocket other;
        other.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        other.writeDatagram(serviceFrame(0x1300, seq, 1), QHostAddress::LocalHost, peer->clientPort);
        QTRY_COMPARE(device.count(), 1);

        // Channel frames relayed by the service go to the device side; an
        // unterminated one is dropped.
        QByteArray channel = serviceFrame(0x1000, 1, 1);
        channel[0] = char(0xD0);
        channel[channel.size() - 1] = char(0xD1);
        peer->reply(channel);
        QTRY_COMPARE(device.count(), 2);
        channel[channel.size() - 1] = char(0x00);
        peer->reply(channel);

        // Damaged service frames: nothing handed on, nothing crashes.
        QByteArray longClaim = serviceFrame(0x1300, seq, 1, "abc");
        // The length field now reads 0x7FFF, 32767 bytes, while the payload holds four: the result
        // byte and "abc".
        longClaim[23] = char(0xFF);
        longClaim[24] = char(0x7F);
        peer->reply(longClaim);
        peer->reply(QByteArray("\xF0\xF1", 2));
        peer->reply(QByteArray(1, char(0xF0)));
        peer->reply(serviceFrame(0x0FFF, seq, 1));
        // A signal that must not come can only be waited out. The wait has to stay well below 1500
        // ms, when the pending request would be answered locally and counted in the service spy.
        QTest::qWait(300);
        QCOMPARE(service.count(), 0);
        QCOMPARE(device.count(), 2);
        // The damaged frames that carry this request's sequence number, and the look-alike from
        // the other port, must not have ended it.
        QVERIFY(l2->isPending(seq));
    }

    void repliesOfTheDiscoveredServerAreTheService()
    {
        // The TCP link points the UDP link at a server the discovery chose.
        UdpPeer discovered;
        // Replaces the address init() set. If senders were still compared with the configured
        // port, the reply below would land on the device side.
        l2->l1()->setServerAddress(QStringLiteral("127.0.0.1"), discovered.socket.localPort());
        QSignalSpy service(l2, &UdpL2Processor::readyRead);
        QSignalSpy device(l2, &UdpL2Processor::readyReadFromDvc);
        auto* req = new OutputPacket(9, 0x1300, 0);
        req->pack("q", 1, nullptr);
        const quint16 seq = l2->send(req);
        QTRY_COMPARE(discovered.timesOf(0x1300).size(), 1);
        discovered.reply(serviceFrame(0x1300, seq, 1));
        QTRY_COMPARE(service.count(), 1);
        QCOMPARE(device.count(), 0);
    }

private:
    UdpPeer* peer = nullptr;
    UdpL2Processor* l2 = nullptr;
};

QTEST_MAIN(TstUdpLink)
#include "tst_UdpLink.moc"
