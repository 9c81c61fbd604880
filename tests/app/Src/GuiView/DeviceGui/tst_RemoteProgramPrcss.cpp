#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "Data/MyDeviceInfo.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "RemoteProgramPrcss.h"
#include "UdpL1Processor.h"
#include "UdpL2Processor.h"
#include "UdpToServer.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {
const QHostAddress kSessionAddress(QStringLiteral("127.0.0.124"));
const QHostAddress kFakeRelayAddress(QStringLiteral("127.0.0.224"));
const QHostAddress kStrangerAddress(QStringLiteral("127.0.0.2"));
const QByteArray kFakeKey(16, 'K');

QByteArray receiveOne(QUdpSocket &s, QHostAddress *from = nullptr, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!s.hasPendingDatagrams() && t.elapsed() < timeoutMs)
        QTest::qWait(5);
    if (!s.hasPendingDatagrams())
        return QByteArray();
    const QNetworkDatagram d = s.receiveDatagram();
    if (from)
        *from = d.senderAddress();
    return d.data();
}
} // namespace

// Remote programming sessions against the stand-in service and its relay,
// or against a relay socket of the test when frames must be chosen.
class TstRemoteProgramPrcss : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir work;
    QString oldCwd;
    quint64 alice = 0;
    QUdpSocket fakeRelay;
    QUdpSocket stranger;
    QUdpSocket software;
    QList<RemoteProgramPrcss *> sessions;

    QString ok(const QString &line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    int tcpCount(quint16 cmd)
    {
        return ok(QStringLiteral("count %1").arg(cmd, 0, 16)).section(QLatin1Char(' '), 0, 0).toInt();
    }
    // Payloads the stand-in relay deciphered for a device, in order.
    QStringList relayed(quint64 device)
    {
        QStringList out;
        for (const QString &e : ok(QStringLiteral("relaylog")).split(QLatin1Char(' '))) {
            const QStringList f = e.split(QLatin1Char(':'));
            if (f.size() == 4 && f.at(0) == QString::number(device) && f.at(1) == QLatin1String("1000"))
                out << f.at(3);
        }
        return out;
    }
    // The next open reply names the test's relay socket with kFakeKey.
    void scriptFakeRelay(quint64 device)
    {
        QByteArray e(8, 't');
        for (int i = 0; i < 8; ++i)
            e.append(char((device >> (8 * i)) & 0xFF));
        uchar where[6];
        qToBigEndian<quint32>(kFakeRelayAddress.toIPv4Address(), where);
        qToBigEndian<quint16>(fakeRelay.localPort(), where + 4);
        e.append('\1').append('\0').append(reinterpret_cast<const char *>(where), 6).append(kFakeKey).append('\0');
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1c03 1 0100") + QString::fromLatin1(e.toHex())));
    }
    static QByteArray frameFromDevice(quint64 device, quint64 dest, quint16 cmd, const QByteArray &payload,
                                      const QByteArray &key = kFakeKey)
    {
        const KeyObject k(key.constData());
        OutputPacket p(device, cmd, dest);
        p.pack(payload.constData(), payload.size(), &k);
        return p.frame();
    }
    MyDeviceInfo *device(quint64 id, quint8 kind)
    {
        auto *d = new MyDeviceInfo(id, this);
        d->deviceType = kind;
        d->online = 1;
        d->deviceName = QStringLiteral("plc%1").arg(id);
        d->macAddr = QStringLiteral("00:11:22:33:44:55");
        return d;
    }
    RemoteProgramPrcss *openSession(MyDeviceInfo *d, quint16 port, bool fake)
    {
        if (fake)
            scriptFakeRelay(d->deviceId);
        auto *s = new RemoteProgramPrcss(d);
        sessions << s;
        connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, s,
                [s](QByteArray &data, QHostAddress &from, quint16 port) { s->processRelayDatagram(data, from, port); });
        if (s->startOnPort(port) != port)
            return nullptr;
        QElapsedTimer t;
        t.start();
        while (s->relayPort() == 0 && t.elapsed() < 15000)
            QTest::qWait(5);
        // The open reply's punch reaches the test's relay first.
        if (fake && receiveOne(fakeRelay).left(2) != QByteArray("\xFF\xC0", 2))
            return nullptr;
        return s->relayPort() ? s : nullptr;
    }
    QByteArray fromSession(RemoteProgramPrcss *s, const QByteArray &datagram)
    {
        software.writeDatagram(datagram, kSessionAddress, s->localPort());
        return receiveOne(fakeRelay);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(work.isValid());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        alice = r.second;
        enterOnlineMode();
        setCurrentUserId(alice);
        setCurrentUserName(QStringLiteral("alice"));

        RemoteProgramPrcss::Timing timing;
        timing.refusedKeySpread = 50;
        timing.stopPause = 20;
        RemoteProgramPrcss::setTiming(timing);
        RemoteProgramPrcss::setBindAddress(kSessionAddress);
        QVERIFY(fakeRelay.bind(kFakeRelayAddress, 0));
        QVERIFY(stranger.bind(kStrangerAddress, 0));
        QVERIFY(software.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    }

    void cleanup()
    {
        qDeleteAll(sessions);
        sessions.clear();
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        QVERIFY(standin.commandOk(QStringLiteral("relayecho off")));
        while (fakeRelay.hasPendingDatagrams())
            fakeRelay.receiveDatagram();
        while (software.hasPendingDatagrams())
            software.receiveDatagram();
    }

    void cleanupTestCase() { QDir::setCurrent(oldCwd); }

    void relayFrameBytes()
    {
        RemoteProgramPrcss *s = openSession(device(8101, 1), 20100, true);
        QVERIFY(s);
        QCOMPARE(s->relayAddress(), kFakeRelayAddress);
        const QByteArray frame = fromSession(s, QByteArray::fromHex("010203"));
        QVERIFY(frame.size() > 26);
        QCOMPARE(quint8(frame.at(0)), quint8(0xD0));
        QCOMPARE(frame.mid(3, 4).toHex(), QByteArray("00100002"));
        QCOMPARE(qFromLittleEndian<quint64>(frame.constData() + 7), alice);
        QCOMPARE(qFromLittleEndian<quint64>(frame.constData() + 15), quint64(8101));
        QCOMPARE(quint8(frame.at(frame.size() - 1)), quint8(0xD1));
        const KeyObject key(kFakeKey.constData());
        InputPacket in;
        QVERIFY(in.parse(frame.constData(), frame.size(), &key) >= 0);
        QCOMPARE(QByteArray(in.getRawData(), in.getRawDataSize()).toHex(), QByteArray("010203"));
        // One counter for every frame: the next carries the next number.
        const QByteArray next = fromSession(s, QByteArray::fromHex("04"));
        QCOMPARE(quint16(qFromLittleEndian<quint16>(next.constData() + 1)),
                 quint16(qFromLittleEndian<quint16>(frame.constData() + 1) + 1));
    }

    void framesFromTheRelay_data()
    {
        QTest::addColumn<int>("sender");  // 0 the relay, 1 a stranger
        QTest::addColumn<quint64>("source");
        QTest::addColumn<qint64>("destOffset");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("forwarded");
        const QByteArray bad(16, 'x');
        QTest::newRow("data") << 0 << quint64(8201) << qint64(0) << kFakeKey << QByteArray::fromHex("0a0b") << true;
        QTest::newRow("from 127.0.0.2") << 1 << quint64(8201) << qint64(0) << kFakeKey << QByteArray::fromHex("0a0b") << false;
        QTest::newRow("other destination") << 0 << quint64(8201) << qint64(1) << kFakeKey << QByteArray::fromHex("0a0b") << false;
        QTest::newRow("other device") << 0 << quint64(8202) << qint64(0) << kFakeKey << QByteArray::fromHex("0a0b") << false;
        QTest::newRow("undecipherable") << 0 << quint64(8201) << qint64(0) << bad << QByteArray::fromHex("0a0b") << false;
        QTest::newRow("FF C1 dropped") << 0 << quint64(8201) << qint64(0) << kFakeKey << QByteArray::fromHex("ffc1") << false;
        QTest::newRow("4-byte FF forwarded") << 0 << quint64(8201) << qint64(0) << kFakeKey << QByteArray::fromHex("ff010203") << true;
    }

    void framesFromTheRelay()
    {
        QFETCH(int, sender);
        QFETCH(quint64, source);
        QFETCH(qint64, destOffset);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, payload);
        QFETCH(bool, forwarded);
        RemoteProgramPrcss *s = openSession(device(8201, 1), 20101, true);
        QVERIFY(s);
        QVERIFY(!fromSession(s, QByteArray("hello")).isEmpty());  // the software's endpoint is known
        // The relay writes to the client's UDP link socket.
        const QHostAddress client(QStringLiteral("127.0.0.1"));
        const quint16 clientPort = UdpToServer::getInstance()->l2()->l1()->localPort();
        QUdpSocket &out = sender == 0 ? fakeRelay : stranger;
        const int keysBefore = tcpCount(0x1C22);
        QSignalSpy renewed(s, &RemoteProgramPrcss::keyRenewed);
        out.writeDatagram(frameFromDevice(source, alice + quint64(destOffset), 0x1000, payload, key), client, clientPort);
        // A marker from the relay shows the frame before it was handled.
        fakeRelay.writeDatagram(frameFromDevice(8201, alice, 0x1000, QByteArray("mark")), client, clientPort);
        QByteArray first = receiveOne(software);
        if (forwarded) {
            QCOMPARE(first, payload);
            first = receiveOne(software);
        }
        QCOMPARE(first, QByteArray("mark"));
        if (key != kFakeKey) {
            // One renewal; the service knows no such channel, so the key stays.
            QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, 15000);
            QCOMPARE(renewed.at(0).at(0).toBool(), false);
            QCOMPARE(tcpCount(0x1C22), keysBefore + 1);
            QCOMPARE(s->sessionKey(), kFakeKey);
        }
    }

    void heartbeatCounting_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<qint64>("destOffset");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("misses");
        QTest::newRow("from the relay") << 0 << qint64(0) << kFakeKey << 0;
        QTest::newRow("from 127.0.0.2") << 1 << qint64(0) << kFakeKey << 2;
        QTest::newRow("other destination") << 0 << qint64(1) << kFakeKey << 2;
        QTest::newRow("undecipherable") << 0 << qint64(0) << QByteArray(16, 'x') << 2;
    }

    // Only frames that count restart the heartbeat.
    void heartbeatCounting()
    {
        QFETCH(int, sender);
        QFETCH(qint64, destOffset);
        QFETCH(QByteArray, key);
        QFETCH(int, misses);
        RemoteProgramPrcss *s = openSession(device(8301, 1), 20102, true);
        QVERIFY(s);
        s->sendHeartBeat();
        s->sendHeartBeat();
        const QHostAddress client(QStringLiteral("127.0.0.1"));
        const quint16 clientPort = UdpToServer::getInstance()->l2()->l1()->localPort();
        QUdpSocket &out = sender == 0 ? fakeRelay : stranger;
        bool seen = false;
        QByteArray frame = frameFromDevice(8301, alice + quint64(destOffset), 0x1000, QByteArray::fromHex("ffc1"), key);
        const auto probe = connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, this,
                              [&](QByteArray &d, QHostAddress &, quint16) { seen = seen || d == frame; });
        out.writeDatagram(frame, client, clientPort);
        QTRY_VERIFY(seen);
        disconnect(probe);
        QCOMPARE(s->heartbeatMisses(), misses);
    }

    // A frame that counts moves the next heartbeat a full interval past
    // it: the timer firing at the time it was set for sends nothing and
    // waits on; once the interval is over it sends.
    void heartbeatWaitsForTheLastCountedFrame()
    {
        const RemoteProgramPrcss::Timing saved = RemoteProgramPrcss::timing();
        const auto restore = qScopeGuard([saved] { RemoteProgramPrcss::setTiming(saved); });
        RemoteProgramPrcss::Timing timing = saved;
        timing.heartbeat = 60000;
        RemoteProgramPrcss::setTiming(timing);
        RemoteProgramPrcss *s = openSession(device(8311, 1), 20112, true);
        QVERIFY(s);
        const quint16 clientPort = UdpToServer::getInstance()->l2()->l1()->localPort();
        const QByteArray frame = frameFromDevice(8311, alice, 0x1000, QByteArray::fromHex("ffc1"));
        bool seen = false;
        const auto probe = connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, this,
                                   [&](QByteArray &d, QHostAddress &, quint16) { seen = seen || d == frame; });
        s->sendHeartBeat();
        QCOMPARE(s->heartbeatMisses(), 1);
        receiveOne(fakeRelay);
        fakeRelay.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.1")), clientPort);
        QTRY_VERIFY(seen);
        disconnect(probe);
        QCOMPARE(s->heartbeatMisses(), 0);

        QVERIFY(QMetaObject::invokeMethod(s, "on_heartbeatTimer"));
        // A heartbeat would be there already: loopback delivers as it sends.
        QVERIFY(!fakeRelay.hasPendingDatagrams());
        QVERIFY(s->isHeartbeatRunning());
        QCOMPARE(s->heartbeatMisses(), 0);

        timing.heartbeat = 1;
        RemoteProgramPrcss::setTiming(timing);
        QVERIFY(QMetaObject::invokeMethod(s, "on_heartbeatTimer"));
        const QByteArray beat = receiveOne(fakeRelay);
        const KeyObject key(kFakeKey.constData());
        InputPacket in;
        QVERIFY(in.parse(beat.constData(), beat.size(), &key) >= 0);
        QCOMPARE(in.rawData().toHex(), QByteArray("ffc1"));
        QVERIFY(s->heartbeatMisses() >= 1);
    }

    void dispatchReachesOnlyItsSession()
    {
        RemoteProgramPrcss *a = openSession(device(8401, 1), 20103, true);
        RemoteProgramPrcss *b = openSession(device(8402, 1), 20104, true);
        QVERIFY(a && b);
        QUdpSocket softwareB;
        QVERIFY(softwareB.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        QVERIFY(!fromSession(a, QByteArray("a")).isEmpty());
        softwareB.writeDatagram(QByteArray("b"), kSessionAddress, b->localPort());
        QVERIFY(!receiveOne(fakeRelay).isEmpty());
        const QHostAddress client(QStringLiteral("127.0.0.1"));
        const quint16 clientPort = UdpToServer::getInstance()->l2()->l1()->localPort();
        fakeRelay.writeDatagram(frameFromDevice(8402, alice, 0x1000, QByteArray("for b")), client, clientPort);
        fakeRelay.writeDatagram(frameFromDevice(8401, alice, 0x1000, QByteArray("for a")), client, clientPort);
        QCOMPARE(receiveOne(softwareB), QByteArray("for b"));
        QCOMPARE(receiveOne(software), QByteArray("for a"));
        QVERIFY(!softwareB.hasPendingDatagrams());
    }

    // Opening at 0, 3 and 6 s, then none; the software's next datagram
    // starts a new series. Timer ticks are driven by hand.
    void openSeries()
    {
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c03")));
        auto *s = new RemoteProgramPrcss(device(8501, 1));
        sessions << s;
        const int before = tcpCount(0x1C03);
        QCOMPARE(s->startOnPort(20105), quint16(20105));
        QVERIFY(s->isOpening());
        QTRY_COMPARE(tcpCount(0x1C03), before + 1);
        s->sendOpenChannel();
        s->sendOpenChannel();
        QTRY_COMPARE(tcpCount(0x1C03), before + 3);
        s->sendOpenChannel();
        QVERIFY(!s->isOpening());
        QCOMPARE(s->openAttempts(), 3);
        software.writeDatagram(QByteArray("x"), kSessionAddress, 20105);
        QTRY_VERIFY(s->isOpening());
        QCOMPARE(s->openAttempts(), 0);
        QCOMPARE(tcpCount(0x1C03), before + 3);
        // A port in use is refused.
        RemoteProgramPrcss other(device(8502, 1));
        QCOMPARE(other.startOnPort(20105), quint16(0));
        QCOMPARE(other.localPort(), quint16(0));
    }

    void heartbeatsThenReopen()
    {
        RemoteProgramPrcss *s = openSession(device(8601, 1), 20106, true);
        QVERIFY(s);
        QVERIFY(s->isHeartbeatRunning());
        for (int i = 0; i < 3; ++i) {
            s->sendHeartBeat();
            const QByteArray f = receiveOne(fakeRelay);
            const KeyObject key(kFakeKey.constData());
            InputPacket in;
            QVERIFY(in.parse(f.constData(), f.size(), &key) >= 0);
            QCOMPARE(QByteArray(in.getRawData(), in.getRawDataSize()).toHex(), QByteArray("ffc1"));
        }
        QVERIFY(!s->isOpening());
        s->sendHeartBeat();
        QVERIFY(s->isOpening());
        QVERIFY(!s->isHeartbeatRunning());
        QCOMPARE(s->openAttempts(), 0);
        QVERIFY(!fakeRelay.hasPendingDatagrams());
    }

    // Through the stand-in's relay: echo, refusals, renewals.
    void refusedKeysRenewOnce()
    {
        RemoteProgramPrcss *s = openSession(device(8701, 2), 20107, false);
        QVERIFY(s);
        QCOMPARE(s->relayPort(), ok(QStringLiteral("relayport")).toUShort());
        QVERIFY(standin.commandOk(QStringLiteral("relayecho on")));
        software.writeDatagram(QByteArray::fromHex("010203"), kSessionAddress, 20107);
        QCOMPARE(receiveOne(software).toHex(), QByteArray("010203"));
        QVERIFY(relayed(8701).contains(QStringLiteral("010203")));

        const int before = tcpCount(0x1C22);
        QSignalSpy renewed(s, &RemoteProgramPrcss::keyRenewed);
        for (int i = 0; i < 3; ++i)
            QVERIFY(standin.commandOk(QStringLiteral("refusekey 8701")));
        QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, 15000);
        QVERIFY(renewed.at(0).at(0).toBool());
        QCOMPARE(tcpCount(0x1C22), before + 1);
        QCOMPARE(s->sessionKey().toHex(), ok(QStringLiteral("relaykey 8701")).toLatin1());
        software.writeDatagram(QByteArray::fromHex("0405"), kSessionAddress, 20107);
        QCOMPARE(receiveOne(software).toHex(), QByteArray("0405"));

        // A renewal that gets no answer keeps the key.
        const QByteArray kept = s->sessionKey();
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c22")));
        // Nothing answers it: its local time-out need not take ten seconds.
        setRequestTimeoutFor(0x1C22, 200);
        auto restore = qScopeGuard([] { setRequestTimeoutFor(0x1C22, -1); });
        QVERIFY(standin.commandOk(QStringLiteral("refusekey 8701")));
        QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 2, 30000);
        QVERIFY(!renewed.at(1).at(0).toBool());
        QCOMPARE(s->sessionKey(), kept);
    }

    void probeAnswer_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QByteArray>("macField");
        QTest::addColumn<QByteArray>("nameField");
        QTest::addColumn<QByteArray>("groupField");
        const QString e40 = QString(40, QChar(0xE9));  // 80 bytes in UTF-8
        QTest::newRow("plain") << "00:11:22:33:44:55" << "HMI" << "Line 1" << QByteArray("00:11:22:33:44:55")
                               << QByteArray("HMI") << QByteArray("Line 1");
        QTest::newRow("running mark cut") << "00:11:22:33:44:55" << "HMI(rp:3636)" << "" << QByteArray("00:11:22:33:44:55")
                                          << QByteArray("HMI") << QByteArray();
        QTest::newRow("long ASCII") << "00:11:22:33:44:55" << QString(70, 'n') << QString(65, 'g')
                                    << QByteArray("00:11:22:33:44:55") << QByteArray(64, 'n') << QByteArray(64, 'g');
        QTest::newRow("cut at a character") << "00:11:22:33:44:55" << (QStringLiteral("a") + e40) << e40
                                            << QByteArray("00:11:22:33:44:55")
                                            << (QByteArray("a") + QString(31, QChar(0xE9)).toUtf8())
                                            << QString(32, QChar(0xE9)).toUtf8();
        QTest::newRow("short MAC") << "00:11" << "x" << "y" << QByteArray("00:11").append(QByteArray(12, '\0'))
                                   << QByteArray("x") << QByteArray("y");
    }

    void probeAnswer()
    {
        QFETCH(QString, mac);
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QByteArray, macField);
        QFETCH(QByteArray, nameField);
        QFETCH(QByteArray, groupField);
        const QByteArray a = RemoteProgramPrcss::probeAnswer(mac, name, group);
        QCOMPARE(a.size(), 150);
        QCOMPARE(a.left(3).toHex(), QByteArray("060809"));
        QCOMPARE(a.mid(3, 17), macField);
        QCOMPARE(int(quint8(a.at(20))), nameField.size());
        QCOMPARE(a.mid(21, 64), nameField + QByteArray(64 - nameField.size(), '\0'));
        QCOMPARE(int(quint8(a.at(85))), groupField.size());
        QCOMPARE(a.mid(86, 64), groupField + QByteArray(64 - groupField.size(), '\0'));
    }

    // On 3636 the session answers the probe itself; other sizes are relayed.
    void firmwarePortAnswersTheProbe()
    {
        MyDeviceInfo *d = device(8801, 1);
        d->deviceName = QStringLiteral("HMI(rp:3636)");
        d->groupName = QStringLiteral("G");
        RemoteProgramPrcss *s = openSession(d, 3636, true);
        QVERIFY(s);
        s->mode = RemoteProgramPrcss::FirmwareUpdate;
        const QByteArray probe = QByteArray::fromHex("ffd1d6d8000000000000");
        software.writeDatagram(probe, kSessionAddress, 3636);
        const QByteArray answer = receiveOne(software);
        QCOMPARE(answer, RemoteProgramPrcss::probeAnswer(d->macAddr, d->deviceName, d->groupName));
        QVERIFY(!fakeRelay.hasPendingDatagrams());
        QVERIFY(!fromSession(s, probe + '\0').isEmpty());
        // Control payloads pass through in this mode.
        const QHostAddress client(QStringLiteral("127.0.0.1"));
        const quint16 clientPort = UdpToServer::getInstance()->l2()->l1()->localPort();
        fakeRelay.writeDatagram(frameFromDevice(8801, alice, 0x1000, QByteArray::fromHex("ffc1")), client, clientPort);
        QCOMPARE(receiveOne(software).toHex(), QByteArray("ffc1"));
    }

    void serialMessages()
    {
        QCOMPARE(RemoteProgramPrcss::serialControlMessage(1, 0x02010800u, 115200).toHex(),
                 QByteArray("01000000" "0b000000" "00000000" "08000000" "00000000" "00080102" "00c20100"));
        const QByteArray data = RemoteProgramPrcss::serialDataMessage(QByteArray::fromHex("010203"));
        QCOMPARE(data.size(), 284);
        QCOMPARE(data.left(29).toHex(),
                 QByteArray("02000000" "0b000000" "00000000" "08010000" "00000000" "00000000" "0300" "010203"));
        QCOMPARE(data.mid(29), QByteArray(284 - 29, '\0'));
    }

    // The serial bridge over a pty pair: the far end stands for the PLC.
    void serialBridge()
    {
        const QString a = work.filePath(QStringLiteral("ttyA"));
        const QString b = work.filePath(QStringLiteral("ttyB"));
        QProcess socat;
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                              QStringLiteral("pty,raw,echo=0,link=") + b});
        QVERIFY(socat.waitForStarted());
        const auto stopSocat = qScopeGuard([&socat]() {
            socat.terminate();
            socat.waitForFinished(5000);
        });
        QTRY_VERIFY(QFile::exists(a) && QFile::exists(b));
        QSerialPort plc(QFile::symLinkTarget(b));

        RemoteProgramPrcss *s = new RemoteProgramPrcss(device(8901, 2));
        sessions << s;
        connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, s,
                [s](QByteArray &data, QHostAddress &from, quint16 port) { s->processRelayDatagram(data, from, port); });
        s->mode = RemoteProgramPrcss::SerialBridge;
        QCOMPARE(s->startOnPort(20108), quint16(20108));
        QVERIFY(s->openSerialPort(QFile::symLinkTarget(a), 0x02010800u, 115200));
        const QString open = QStringLiteral("01000000" "0b000000" "00000000" "08000000" "00000000" "00080102" "00c20100");
        QTRY_COMPARE_WITH_TIMEOUT(relayed(8901), QStringList{open}, 15000);

        // Serial bytes go as data messages of at most 258 bytes.
        QVERIFY(plc.open(QIODevice::ReadWrite));
        QByteArray bytes(300, 'p');
        bytes[0] = 'q';
        QCOMPARE(plc.write(bytes), qint64(300));
        QTRY_COMPARE_WITH_TIMEOUT(relayed(8901).size() >= 2, true, 15000);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT(([&]() {
            got.clear();
            for (const QString &m : relayed(8901).mid(1)) {
                const QByteArray msg = QByteArray::fromHex(m.toLatin1());
                if (msg.size() != 284 || quint8(msg.at(0)) != 2)
                    return false;
                const int n = qFromLittleEndian<quint16>(msg.constData() + 24);
                if (n > 258)
                    return false;
                got += msg.mid(26, n);
            }
            return got == bytes;
        }()), 15000);

        // From the device: data to the port, short or oversized messages
        // dropped, kind 3 asks for the open message again.
        auto toDevice = [&](const QByteArray &m) {
            return standin.commandOk(QStringLiteral("relaysend 8901 ") + QString::fromLatin1(m.toHex()));
        };
        QByteArray oversized = RemoteProgramPrcss::serialDataMessage(QByteArray(10, 'z'));
        oversized[24] = char(259 & 0xFF);
        oversized[25] = char(259 >> 8);
        QVERIFY(toDevice(oversized));
        QVERIFY(toDevice(RemoteProgramPrcss::serialDataMessage("bad").left(27)));
        QVERIFY(toDevice(RemoteProgramPrcss::serialDataMessage("hello")));
        QByteArray read;
        QTRY_VERIFY_WITH_TIMEOUT((read += plc.readAll()).size() >= 5, 15000);
        QTest::qWait(0);
        read += plc.readAll();
        QCOMPARE(read, QByteArray("hello"));
        QByteArray again(20, '\0');
        again[2] = 3;
        const int before = relayed(8901).size();
        QVERIFY(toDevice(again));
        QTRY_COMPARE_WITH_TIMEOUT(relayed(8901).size(), before + 1, 15000);
        QCOMPARE(relayed(8901).last(), open);

        // Stop: three stop messages, three notices (kind 2), then the close.
        s->stopRemoteProgram();
        QCOMPARE(s->mode, int(RemoteProgramPrcss::UdpRelay));
        QTRY_VERIFY_WITH_TIMEOUT(ok(QStringLiteral("relaylog")).endsWith(QLatin1String("close:8901")), 15000);
        const QStringList tail = relayed(8901).mid(before + 1);
        const QString stop = QString(open).replace(0, 2, QStringLiteral("05"));
        QCOMPARE(tail, (QStringList{stop, stop, stop, "ffcd", "ffcd", "ffcd"}));

        // A restarted bridge comes back as one, with its open message.
        QCOMPARE(s->restart(), quint16(20108));
        QCOMPARE(s->mode, int(RemoteProgramPrcss::SerialBridge));
        QTRY_COMPARE_WITH_TIMEOUT(relayed(8901).last(), open, 15000);
        plc.close();
    }
};

QTEST_MAIN(TstRemoteProgramPrcss)
#include "tst_RemoteProgramPrcss.moc"
