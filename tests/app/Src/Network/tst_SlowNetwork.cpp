// The cloud links while the network is slow to answer, in namespaces of the
// suite's own: a resolver (the name server stand-in) that answers only when
// the test tells it, and an address whose packets go nowhere. The links go
// on with the event loop meanwhile, and what was sent waits for the address
// or the connection.
#include "NamespaceRerun.h"

#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "RawPeer.h"
#include "TcpL1Processor.h"
#include "TcpL2Processor.h"
#include "UdpL1Processor.h"
#include "UdpL2Processor.h"

#include "ClientSession.h"
#include "RequestWait.h"
#include "UserLoginProcessor.h"

#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {
const char* const InnerVariable = "ORVO_SLOW_NETWORK_INNER";
// Loopback; a link to 10.77.0.0/24 whose far end takes no frame, with the
// neighbour 10.77.0.1 given, so a SYN to it goes out and is never answered;
// and the name server on 127.0.0.1, which the resolver waits for up to 10 s.
const QStringList Prepare{
    "sh", "-c",
    "ip link set lo up && ip link add orvo-void type veth peer name orvo-void-peer"
    " && ip addr add 10.77.0.2/24 dev orvo-void && ip link set orvo-void up && ip link set orvo-void-peer up"
    " && ip neigh add 10.77.0.1 lladdr 02:00:00:00:77:01 dev orvo-void nud permanent"
    " && f=$(mktemp) && printf 'nameserver 127.0.0.1\\noptions timeout:10 attempts:1\\n' > \"$f\""
    " && mount --bind \"$f\" /etc/resolv.conf && rm \"$f\""};
const QString Void = QStringLiteral("10.77.0.1");

// tools/dns-standin, holding its answers until release(), for the service
// configured as `name` on `port`.
class NameServer
{
public:
    NameServer(const QString& name, quint16 port)
    {
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->IsTestMode = 0;
        cfg->ServerName = name;
        cfg->ServerPort = port;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ORVO_PYTHON3),
                        {QStringLiteral(ORVO_DNS_STANDIN_SCRIPT), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("--port"), QStringLiteral("53"), QStringLiteral("--name"),
                         name + QStringLiteral("=127.0.0.1"), QStringLiteral("--hold")});
    }
    ~NameServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool saw(const QString& line)
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split(QLatin1Char('\n')).contains(line);
    }
    bool listening() { return saw(QStringLiteral("dns-standin listening on 127.0.0.1:53")); }
    void release() { m_process.write("release\n"); }

private:
    QProcess m_process;
    QString m_output;
};

QByteArray serviceFrame(quint16 cmd, quint16 seq, const QByteArray& payload)
{
    OutputPacket p(0, cmd, 0);
    p.setSeq(seq);
    p.packWithKey(payload.constData(), payload.size(), nullptr);
    return p.frame();
}

// Commands of the frames in a byte stream, from their header fields.
QList<quint16> commandsIn(const QByteArray& stream)
{
    QList<quint16> out;
    for (int pos = 0; stream.size() - pos >= 26;) {
        const int length = quint8(stream[pos + 23]) | quint8(stream[pos + 24]) << 8;
        out << quint16(quint8(stream[pos + 3]) | quint8(stream[pos + 4]) << 8);
        pos += length + 26;
    }
    return out;
}

OutputPacket* request(quint16 cmd)
{
    auto* p = new OutputPacket(7, cmd, 0);
    p->pack("hi", 2, nullptr);
    return p;
}
} // namespace

class TstSlowNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        checkNetworkValid();
    }

    // A server that drops the first packet: the connect waits in the
    // background up to its limit, and a request sent meanwhile is answered
    // by its own time-out while it waits.
    void connectWaitsInTheBackground()
    {
        setRequestTimeoutFor(0x1300, 200);
        auto restore = qScopeGuard([] { clearRequestTimeouts(); });
        TcpL2Processor l2;
        l2.l1()->setConnectTimeout(5000);
        QList<QAbstractSocket::SocketState> whenAnswered;
        connect(&l2, &TcpL2Processor::readyRead, this,
                [&](InputPacket& p) { whenAnswered << (p.getResult() == 255 ? l2.l1()->socket()->state() : QAbstractSocket::UnconnectedState); });
        l2.useServer(Void, 8888);
        l2.send(request(0x1300));
        QCOMPARE(l2.l1()->queuedFrames(), 1);
        QTRY_COMPARE(whenAnswered.size(), 1);
        QCOMPARE(whenAnswered.first(), QAbstractSocket::ConnectingState);

        // At the limit the attempt ends; the next write starts afresh, and
        // a server chosen while that waits takes its place.
        QTRY_COMPARE_WITH_TIMEOUT(l2.l1()->socket()->state(), QAbstractSocket::UnconnectedState, 30000);
        setRequestTimeoutFor(0x1300, 10000);
        l2.send(request(0x1300));
        QCOMPARE(l2.l1()->queuedFrames(), 1);
        QCOMPARE(l2.l1()->socket()->state(), QAbstractSocket::ConnectingState);
        RawTcpPeer peer;
        l2.useServer(QStringLiteral("127.0.0.1"), peer.port());
        QTRY_COMPARE(commandsIn(peer.received), QList<quint16>{0x1208});
        peer.send(serviceFrame(0x1208, 0, QByteArray::fromHex("0103") + "abc"));
        QTRY_COMPARE(commandsIn(peer.received), (QList<quint16>{0x1208, 0x1300}));
    }

    // The service's name answered late: the TCP link connects to its
    // address once the answer is in, and what was sent meanwhile follows
    // the session id.
    void tcpLinkLooksTheNameUpInTheBackground()
    {
        RawTcpPeer peer;
        NameServer dns(QStringLiteral("cloud.orvo.test"), peer.port());
        QTRY_VERIFY_WITH_TIMEOUT(dns.listening(), 30000);
        TcpL2Processor l2;
        l2.connectConfigured();
        l2.send(request(0x1300));
        // The resolver has the question and answers only when told: a
        // look-up that held the loop up would have given up by now.
        QTRY_VERIFY(dns.saw(QStringLiteral("query cloud.orvo.test A")));
        QVERIFY(!peer.client);
        dns.release();
        QTRY_COMPARE(commandsIn(peer.received), QList<quint16>{0x1208});
        QCOMPARE(serverHostText(), QStringLiteral("127.0.0.1"));
        peer.send(serviceFrame(0x1208, 0, QByteArray::fromHex("0103") + "abc"));
        QTRY_COMPARE(commandsIn(peer.received), (QList<quint16>{0x1208, 0x1300}));
    }

    // The same for the UDP link: the request goes out once the address is in.
    void udpLinkLooksTheNameUpInTheBackground()
    {
        QUdpSocket service;
        QVERIFY(service.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        NameServer dns(QStringLiteral("udp.orvo.test"), service.localPort());
        QTRY_VERIFY_WITH_TIMEOUT(dns.listening(), 30000);
        UdpL2Processor l2;
        l2.setServerFromConfig();
        l2.send(request(0x1206));
        QTRY_VERIFY(dns.saw(QStringLiteral("query udp.orvo.test A")));
        dns.release();
        QTRY_VERIFY(service.hasPendingDatagrams());
        QCOMPARE(commandsIn(service.receiveDatagram().data()), QList<quint16>{0x1206});
        QCOMPARE(l2.serverHost(), QStringLiteral("127.0.0.1"));
    }

    // A name the name server says does not exist: what was sent ends at
    // once with the reason, not with the time-out of its last resend.
    void unknownNameIsToldAtOnce()
    {
        QUdpSocket service;
        QVERIFY(service.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        NameServer dns(QStringLiteral("udp.orvo.test"), service.localPort());
        QTRY_VERIFY_WITH_TIMEOUT(dns.listening(), 30000);
        dns.release();
        NetworkConfig::getInstance()->ServerName = QStringLiteral("nowhere.orvo.test");
        UdpL2Processor l2;
        QList<quint8> results;
        connect(&l2, &UdpL2Processor::readyRead, this, [&](InputPacket& p) { results << p.getResult(); });
        l2.setServerFromConfig();
        l2.send(request(0x1206));
        QTRY_VERIFY(dns.saw(QStringLiteral("answered nowhere.orvo.test A")));
        // Well before the first resend's wait would have passed.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 2000);
        QCOMPARE(resultCodeText(results.first()),
                 QStringLiteral("The server's name was not found, please check the server address and the network."));
        QCOMPARE(l2.pendingCount(), 0);
        // So is a request sent later, while the name stays unknown.
        l2.send(request(0x1206));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 2000);
        QCOMPARE(results.at(1), results.first());
        QVERIFY(!service.hasPendingDatagrams());
    }

    // The same name at sign-in, with no earlier server to fall back on: the
    // discovery fails at once with that text, where it used to go on to the
    // name over TCP and its time-out.
    void unknownNameEndsTheSignInAtOnce()
    {
        QUdpSocket service;
        QVERIFY(service.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        NameServer dns(QStringLiteral("udp.orvo.test"), service.localPort());
        QTRY_VERIFY_WITH_TIMEOUT(dns.listening(), 30000);
        dns.release();
        NetworkConfig::getInstance()->ServerName = QStringLiteral("nowhere.orvo.test");
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        quint8 failure = 0;
        QVERIFY(!connectValidServer(QStringLiteral("alice"), &failure));
        QCOMPARE(resultCodeText(failure),
                 QStringLiteral("The server's name was not found, please check the server address and the network."));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return NamespaceRerun::runSlowLoopbackSuite(
        Prepare, InnerVariable, 150000,
        []() {
            TstSlowNetwork test;
            return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
        },
        {QStringLiteral("--net"), QStringLiteral("--mount")});
}

#include "tst_SlowNetwork.moc"
