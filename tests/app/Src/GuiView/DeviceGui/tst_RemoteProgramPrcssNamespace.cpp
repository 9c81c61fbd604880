// A remote programming session whose socket towards the programming software
// finds its send buffer full: the test enters a network namespace of its own,
// slows loopback down with a token bucket so that datagrams wait in the
// queue, and hands the session a burst of frames from its relay.
#include "ClientSession.h"
#include "Data/MyDeviceInfo.h"
#include "Data/DeviceChannelInfo.h"
#include "LocalAddresses.h"
#include "NamespaceRerun.h"
#include "NetworkConfig.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "RemoteProgramPrcss.h"

#include <QApplication>
#include <QDir>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

namespace {
const char* const InnerVariable = "ORVO_REMOTE_PROGRAM_NAMESPACE_INNER";
// Loopback drains half a megabyte a second: a burst of frames fills the
// session's send buffer, and the queue never overflows.
const QStringList SlowLoopback{"sh", "-c",
                               "ip link set lo up && tc qdisc add dev lo root tbf rate 4mbit burst 16000 limit 100000000"};
const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));
const QHostAddress kRelay(QStringLiteral("127.0.0.2"));
const quint16 kRelayPort = 40001;
const quint16 kSessionPort = 20300;
const quint64 kUser = 77;
const quint64 kDevice = 9301;
const QByteArray kKey(16, 'K');

QByteArray relayFrame(const QByteArray& payload)
{
    const KeyObject key(kKey.constData());
    OutputPacket p(kDevice, 0x1000, kUser);
    p.pack(payload.constData(), payload.size(), &key);
    return p.frame();
}

// Sequence number first, then filler up to a thousand bytes.
QByteArray numbered(quint32 n)
{
    QByteArray b(1000, 'p');
    qToBigEndian<quint32>(n, reinterpret_cast<uchar*>(b.data()));
    return b;
}
} // namespace

class RemoteProgramInNamespace : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir::setCurrent(home.path()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = kLoopback.toString();
        cfg->ServerPort = cfg->ServerPortTest = 9;
        LocalAddresses::setList({kLoopback});
        RemoteProgramPrcss::setBindAddress(kLoopback);
        setCurrentUserId(kUser);
    }

    void fullSendBufferKeepsTheDatagrams_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("pastTheBound");
        QTest::newRow("a burst the queue holds") << 200 << false;
        QTest::newRow("a burst past the bound") << 1500 << true;
    }

    void fullSendBufferKeepsTheDatagrams()
    {
        QFETCH(int, count);
        QFETCH(bool, pastTheBound);
        MyDeviceInfo device(kDevice);
        device.deviceType = 1;
        RemoteProgramPrcss session(&device);
        QCOMPARE(session.startOnPort(kSessionPort), kSessionPort);
        DeviceChannelInfo channel;
        channel.deviceId = kDevice;
        channel.relayAddress = kRelay;
        channel.relayPort = kRelayPort;
        channel.sessionKey = kKey;
        QList<DeviceChannelInfo> channels{channel};
        session.prcssRsltOpenChannel(1, channels);
        QCOMPARE(session.relayPort(), kRelayPort);

        QUdpSocket software;
        QVERIFY(software.bind(kLoopback, 0));
        QList<QByteArray> received;
        connect(&software, &QUdpSocket::readyRead, &software, [&]() {
            while (software.hasPendingDatagrams())
                received << software.receiveDatagram().data();
        });
        // The session learns where the software is from its first datagram.
        const QByteArray sync = relayFrame(QByteArray("sync"));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                software.writeDatagram(QByteArray("hello"), kLoopback, kSessionPort);
                session.processRelayDatagram(sync, kRelay, kRelayPort);
                return !received.isEmpty();
            }(),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(session.pendingToSoftware() == 0, 20000);
        // Sync frames may still be on their way: a last frame goes behind them.
        const QByteArray mark = relayFrame(QByteArray("mark"));
        session.processRelayDatagram(mark, kRelay, kRelayPort);
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(QByteArray("mark")), 20000);
        received.clear();

        // The software takes what arrives while the burst is handed over: its
        // own receive buffer holds only about a hundred of these, and a slow
        // build hands the burst over for longer than loopback takes to fill it.
        for (int i = 0; i < count; ++i) {
            session.processRelayDatagram(relayFrame(numbered(quint32(i))), kRelay, kRelayPort);
            while (software.hasPendingDatagrams())
                received << software.receiveDatagram().data();
        }
        // The buffer did refuse: some wait.
        QVERIFY(session.pendingToSoftware() > 0);
        QVERIFY(session.pendingToSoftware() <= RemoteProgramPrcss::MaxPendingToSoftware);
        const int dropped = session.droppedToSoftware();
        QCOMPARE(dropped > 0, pastTheBound);
        const int expected = count - dropped;
        QTRY_VERIFY_WITH_TIMEOUT(received.size() >= expected && session.pendingToSoftware() == 0, 20000);
        // None more comes behind the kept ones.
        session.processRelayDatagram(mark, kRelay, kRelayPort);
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(QByteArray("mark")), 20000);
        received.removeAll(QByteArray("mark"));
        QCOMPARE(received.size(), expected);
        // In order, and what was dropped is the tail past the kept ones.
        for (int i = 0; i < received.size(); ++i)
            QCOMPARE(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(received.at(i).constData())), quint32(i));
        QCOMPARE(session.droppedToSoftware(), dropped);
        session.stopRemoteProgram();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return NamespaceRerun::runSlowLoopbackSuite(SlowLoopback, InnerVariable, 150000, []() {
        RemoteProgramInNamespace test;
        return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
    });
}

#include "tst_RemoteProgramPrcssNamespace.moc"
