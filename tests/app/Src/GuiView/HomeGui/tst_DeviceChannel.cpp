#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "PenetrateMethod.h"
#include "PenetrateUdp.h"
#include "ProjectPage.h"
#include "SceneFolder.h"
#include "SceneRelayDirectory.h"
#include "UdpToServer.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

// A running cloud scene's device channels against the stand-in service,
// whose relay plays the devices: punches, frames under the channel key,
// announcements from a second port and refused keys.
class TstDeviceChannel : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    // Serves as HOME and as the current folder, so settings and the scene's connect.ini stay in
    // it.
    QTemporaryDir home;
    QByteArray oldHome;
    QString oldCwd;
    // The relay's two ports. Channels are opened on the first; the second plays a device that
    // turns up at another endpoint.
    quint16 relayPort = 0;
    quint16 otherPort = 0;
    // The signed-in user's id, which is also the destination of the frames built here.
    quint64 me = 0;
    SceneInfo scene;
    ProjectPage* page = nullptr;

    // A failed command gives a text that names it, so a comparison shows which command failed.
    // Read as a number that text gives 0, which the port check in initTestCase catches.
    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    // Log entries are separated by spaces, for example "punch:7501", or "7501:1000:65535:aa" for a
    // frame: device, command in hex, sequence in decimal, payload in hex.
    QStringList relayLog() { return ok(QStringLiteral("relaylog")).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
    int count(const QString& pattern)
    {
        // The pattern must cover a whole entry, so "other" does not count longer entries that
        // merely contain it. The group keeps the anchors around alternatives too.
        const QRegularExpression re(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"));
        int n = 0;
        for (const QString& e : relayLog())
            n += re.match(e).hasMatch() ? 1 : 0;
        return n;
    }
    // Heartbeats the relay got from the client for a device.
    int heartbeats(quint64 device) { return count(QStringLiteral("%1:1000:\\d+:ffc1").arg(device)); }
    // Null once the device is no longer registered.
    PenetrateUdp* tunnel(quint64 device) { return page->penetrateUdpOfDevice(device); }
    // Builds a frame as the device would send it. The key goes in as a bare pointer without its
    // length, so it has to hold a full key.
    QByteArray frameFrom(quint64 device, quint16 cmd, const QByteArray& payload, const QByteArray& key)
    {
        const KeyObject k(key.constData());
        OutputPacket p(device, cmd, me);
        p.pack(payload.constData(), payload.size(), &k);
        return p.frame();
    }
    // The key the relay holds for the device at this moment, against which the client's copy is
    // checked.
    QByteArray keyOf(quint64 device) { return QByteArray::fromHex(ok(QStringLiteral("relaykey %1").arg(device)).toLatin1()); }
    // The two lists run in parallel. For plcA and 7501 the file gets "Connect 0" = plcA and plcA =
    // 7501, with the number of names under "connect count".
    void writeConnectIni(const QStringList& names, const QList<quint64>& ids)
    {
        const QString dir = SceneFolder::cloudSceneDir(QStringLiteral("alice"), scene.sceneId, scene.name);
        QVERIFY(QDir().mkpath(dir));
        QSettings ini(dir + QStringLiteral("/connect.ini"), QSettings::IniFormat);
        // Names from an earlier call would otherwise stay in the file beside the new ones.
        ini.clear();
        ini.setValue(QStringLiteral("connect count"), names.size());
        for (int i = 0; i < names.size(); ++i) {
            ini.setValue(QStringLiteral("Connect %1").arg(i), names.at(i));
            ini.setValue(names.at(i), ids.at(i));
        }
        ini.sync();
    }

private slots:
    void initTestCase()
    {
        // Registers the type under the name with the reference sign, the spelling by which a
        // signal or slot signature looks it up.
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(home.path()));
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("punch mask"));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        relayPort = ok(QStringLiteral("relayport")).toUShort();
        otherPort = ok(QStringLiteral("relayotherport")).toUShort();
        QVERIFY(relayPort != 0 && otherPort != 0);
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        // The pair holds the result, 1 for success, and the user's id.
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        enterOnlineMode();
        me = r.second;
        setCurrentUserId(me);
        setCurrentUserName(QStringLiteral("Alice"));
        // Connects the socket side to the dispatcher. Without this nothing the relay sends would
        // reach a channel; tests that call the dispatcher directly do not need it.
        connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, this,
                [](QByteArray& data, QHostAddress& from, quint16 port) {
                    ProjectPage::dispatchDeviceDatagram(data, from, port);
                });

        // The scene's id and name are part of the path of connect.ini, so they are set before the
        // file is written, and the file is written before the page starts its channels.
        scene.kind = 1;
        scene.sceneId = 900;
        scene.name = QStringLiteral("Line");
        scene.ownerId = me;
        writeConnectIni({QStringLiteral("plcA"), QStringLiteral("plcB")}, {7501, 7502});
        page = new ProjectPage(nullptr, &scene);
        ProjectPage::setRunningPage(page);
        // Running as far as the channel is concerned; the runtime window is
        // another test's matter.
        page->runState = 1;
        page->on_penetrateStart();
        QVERIFY(ProjectPage::channelKeeper);
        // The test drives the keeper's ticks itself.
        ProjectPage::channelKeeper->timer()->stop();
    }

    void cleanupTestCase()
    {
        // The running page is unset before it is deleted, so no static pointer to it is left
        // behind.
        ProjectPage::setRunningPage(nullptr);
        delete page;
        // Deleting the page must also empty the static tables and end the keeper.
        QCOMPARE(ProjectPage::pageByDevice.size(), 0);
        QCOMPARE(ProjectPage::channelsByDevice.size(), 0);
        QVERIFY(!ProjectPage::channelKeeper);
        QDir::setCurrent(oldCwd);
        qputenv("HOME", oldHome);
    }

    // Starting opens both channels in one request, punches both relays
    // and greets each device through its tunnel.
    void startPunchesAndGreets()
    {
        QCOMPARE(page->deviceIdByName(QStringLiteral("plcA")), quint64(7501));
        QCOMPARE(page->deviceIdByName(QStringLiteral("plcB")), quint64(7502));
        // The id 0 stands for a name that is not registered.
        QCOMPARE(page->deviceIdByName(QStringLiteral("plcC")), quint64(0));
        // The request in little-endian hex: two devices (0200), 7501 = 0x1D4D, 7502 = 0x1D4E, then
        // the scene id 900 = 0x0384.
        QCOMPARE(ok(QStringLiteral("scenerequest 1c03")),
                 QStringLiteral("0200" "4d1d000000000000" "4e1d000000000000" "8403000000000000"));
        // Punches and greetings travel as datagrams and are waited for. The exact count of 1 also
        // rules out a second greeting seen by then.
        QTRY_COMPARE(count(QStringLiteral("punch:7501")), 1);
        QTRY_COMPARE(count(QStringLiteral("punch:7502")), 1);
        QTRY_COMPARE(heartbeats(7501), 1);
        QTRY_COMPARE(heartbeats(7502), 1);
        for (quint64 id : {7501ull, 7502ull}) {
            PenetrateUdp* t = tunnel(id);
            QVERIFY(t && t->channel());
            QCOMPARE(t->channel()->relayPort, relayPort);
            QCOMPARE(t->channel()->channelKey, keyOf(id));
            // The table and the tunnel share one channel object. Later tests change the channel
            // through the table and rely on the tunnel seeing it.
            QCOMPARE(ProjectPage::channelsByDevice.value(id), t->channel());
            // The PLC links see the same tunnel through the directory.
            QCOMPARE(SceneRelayDirectory::instance().penetrateUdpOfDevice(id), static_cast<QObject*>(t));
        }
        QCOMPARE(SceneRelayDirectory::instance().deviceIdByName(QStringLiteral("plcB")), quint64(7502));
    }

    // Data both ways, the device's first announcement, and the frame
    // counter's wrap.
    void dataBothWaysAndSequenceWrap()
    {
        QSignalSpy got(tunnel(7501), &PenetrateUdp::readyRead);
        // The announcement goes first and must not come out as data: the one signal counted below
        // carries 0a0b0c.
        QVERIFY(standin.commandOk(QStringLiteral("relaysend 7501 ffc1000000000000")));
        QVERIFY(standin.commandOk(QStringLiteral("relaysend 7501 0a0b0c")));
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got.first().first().toByteArray(), QByteArray::fromHex("0a0b0c"));
        QVERIFY(ProjectPage::channelsByDevice.value(7501)->heardSinceOpen);

        // The counter is static, shared by all tunnels, and raised before use: from 0xFFFE the
        // first frame carries 65535 and the next wraps to 0.
        PenetrateUdp::frameSequence = 0xFFFE;
        // The return value is the length of the payload, not that of the frame around it.
        QCOMPARE(tunnel(7501)->writeDatagram(QByteArray::fromHex("aa")), 1);
        QCOMPARE(tunnel(7501)->writeDatagram(QByteArray::fromHex("bb")), 1);
        QTRY_COMPARE(count(QStringLiteral("7501:1000:65535:aa")), 1);
        QTRY_COMPARE(count(QStringLiteral("7501:1000:0:bb")), 1);
        // The device on the other channel is not touched.
        QCOMPARE(ProjectPage::channelsByDevice.value(7502)->heardSinceOpen, false);
    }

    // A device's channel carried on to a box: the box gets the tunnel's
    // datagrams as they were written, its answers come back through the
    // device's tunnel, and a datagram from another port is not taken as
    // the box's. Boxes off this machine are refused.
    void relayCarriesChannelToBox()
    {
        // Port 0 lets the system pick a free port for each socket.
        QUdpSocket box, stranger;
        QVERIFY(box.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        QVERIFY(!standin.commandOk(QStringLiteral("relaybox 7502 10.1.2.3 3636")));
        QVERIFY(standin.commandOk(QStringLiteral("relaybox 7502 127.0.0.1 %1").arg(box.localPort())));
        QSignalSpy got(tunnel(7502), &PenetrateUdp::readyRead);
        QCOMPARE(tunnel(7502)->writeDatagram(QByteArray::fromHex("0102c1c2")), 4);
        QTRY_VERIFY(box.hasPendingDatagrams());
        // The relay's endpoint towards the box is known only from the first datagram the box
        // receives, so the box has to be written to before it can answer.
        QHostAddress relay;
        quint16 relayBoxPort = 0;
        QByteArray in(int(box.pendingDatagramSize()), '\0');
        box.readDatagram(in.data(), in.size(), &relay, &relayBoxPort);
        // The box sees the bare payload, without frame header or encryption.
        QCOMPARE(in.toHex(), QByteArray("0102c1c2"));
        // The other device's frames stay with the relay.
        QCOMPARE(tunnel(7501)->writeDatagram(QByteArray::fromHex("77")), 1);
        QTRY_COMPARE(count(QStringLiteral("7501:1000:\\d+:77")), 1);
        // The stranger writes first. If its datagram were passed on, the first signal would carry
        // eeee and not d1d2.
        stranger.writeDatagram(QByteArray::fromHex("eeee"), relay, relayBoxPort);
        box.writeDatagram(QByteArray::fromHex("d1d2"), relay, relayBoxPort);
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got.first().first().toByteArray().toHex(), QByteArray("d1d2"));
        // The frame written for 7501 was logged by the relay above and must not have reached this
        // box as well.
        QVERIFY(!box.hasPendingDatagrams());
    }

    // Frames the dispatcher must drop, and address learning from
    // announcements of 5 and 6 bytes.
    void dispatcherRules_data()
    {
        // delivered means the tunnel signals data, moved that the channel takes over the sender's
        // port, heard that the life counter goes back to 5. Rows start with the counter at 3,
        // still live, or at 2, silent enough for an announcement to move the channel.
        QTest::addColumn<quint64>("source");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("fromOtherPort");
        QTest::addColumn<int>("lifeBefore");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("heard");
        const QByteArray one = QByteArray::fromHex("01");
        QTest::newRow("source id 0") << quint64(0) << one << false << 3 << false << false << false;
        QTest::newRow("unknown device") << quint64(4242) << one << false << 3 << false << false << false;
        QTest::newRow("data") << quint64(7502) << one << false << 3 << true << false << true;
        // Data from the other port is delivered and counts as a sign of life, but does not move
        // the channel; only an announcement can do that.
        QTest::newRow("data from elsewhere") << quint64(7502) << one << true << 3 << true << false << true;
        // Five bytes are one too few: even a silent channel stays where it is.
        QTest::newRow("5-byte announcement, silent") << quint64(7502) << QByteArray::fromHex("ffc1000000") << true
                                                     << 2 << false << false << false;
        QTest::newRow("6-byte announcement, live") << quint64(7502) << QByteArray::fromHex("ffc100000000") << true
                                                   << 3 << false << false << false;
        // The only row that moves the channel: six bytes, from the other port, with the counter at
        // 2. ffc0 serves as an announcement just as ffc1 does.
        QTest::newRow("6-byte announcement, silent") << quint64(7502) << QByteArray::fromHex("ffc000000000") << true
                                                     << 2 << false << true << true;
        // From the known endpoint an announcement only renews the counter.
        QTest::newRow("same endpoint announcement") << quint64(7502) << QByteArray::fromHex("ffc100000000") << false
                                                    << 3 << false << false << true;
        // ffc2 is neither an announcement nor data for the tunnel.
        QTest::newRow("other control block") << quint64(7502) << QByteArray::fromHex("ffc200000000") << true << 2
                                             << false << false << false;
    }

    void dispatcherRules()
    {
        QFETCH(quint64, source);
        QFETCH(QByteArray, payload);
        QFETCH(bool, fromOtherPort);
        QFETCH(int, lifeBefore);
        QFETCH(bool, delivered);
        QFETCH(bool, moved);
        QFETCH(bool, heard);
        const QSharedPointer<DeviceChannel> ch = ProjectPage::channelsByDevice.value(7502);
        QVERIFY(ch);
        // The rows share one channel, so each sets the endpoint and counter it starts from and
        // does not depend on the row before.
        ch->relayAddress = standin.address();
        ch->relayPort = relayPort;
        ch->heardSinceOpen = true;
        ch->lifeCounter = quint16(lifeBefore);
        QSignalSpy got(tunnel(7502), &PenetrateUdp::readyRead);
        const QByteArray frame = frameFrom(source, 0x1000, payload, ch->channelKey);
        // The dispatcher is called directly and finishes before it returns, so the checks below
        // need no waiting.
        ProjectPage::dispatchDeviceDatagram(frame, standin.address(), fromOtherPort ? otherPort : relayPort);
        QCOMPARE(got.size(), delivered ? 1 : 0);
        QCOMPARE(ch->relayPort, moved ? otherPort : relayPort);
        QCOMPARE(ch->lifeCounter, quint16(heard ? 5 : lifeBefore));
        // Later tests expect the channel on the relay's first port.
        ch->relayPort = relayPort;
    }

    // An announcement through the stand-in from the device's other port:
    // ignored while the channel is live, taken once it fell silent; the
    // heartbeat then goes to the new endpoint.
    void announcementMovesASilentChannel()
    {
        const QSharedPointer<DeviceChannel> ch = ProjectPage::channelsByDevice.value(7501);
        // A full counter makes the channel live, so the announcement from the other port must be
        // ignored.
        ch->lifeCounter = 5;
        ch->heardSinceOpen = true;
        QVERIFY(standin.commandOk(QStringLiteral("relayannounce 7501 ffc1aabbccdd")));
        // This data serves as a marker. Once it has arrived, the announcement sent before it has
        // been handled, so an unchanged port means it was ignored and is not merely late.
        QVERIFY(standin.commandOk(QStringLiteral("relaysend 7501 77")));
        QSignalSpy got(tunnel(7501), &PenetrateUdp::readyRead);
        QTRY_COMPARE(got.size(), 1);  // the data sent after the announcement
        QCOMPARE(ch->relayPort, relayPort);

        // With the counter at 2 the same announcement is accepted, and it brings the counter back
        // to 5.
        ch->lifeCounter = 2;
        QVERIFY(standin.commandOk(QStringLiteral("relayannounce 7501 ffc1aabbccdd")));
        QTRY_COMPARE(ch->relayPort, otherPort);
        QCOMPARE(ch->lifeCounter, quint16(5));
        // The relay logs what reaches its second port as "other", so one more entry shows that
        // writes follow the moved endpoint.
        const int before = count(QStringLiteral("other"));
        QCOMPARE(tunnel(7501)->writeDatagram(QByteArray::fromHex("cc")), 1);
        QTRY_COMPARE(count(QStringLiteral("other")), before + 1);
        // Puts the channel back on the first port for the tests that follow.
        ch->relayAddress = standin.address();
        ch->relayPort = relayPort;
    }

    // A refused key counts only from the relay: from the relay it fetches
    // one new key, from the other port nothing.
    void refusedKeyOnlyFromTheRelay()
    {
        const QByteArray oldKey = keyOf(7502);
        QVERIFY(standin.commandOk(QStringLiteral("refusekey 7502 other")));
        // Again data sent afterwards as a marker: when it is in, the refusal from the other port
        // has had its chance to act.
        QVERIFY(standin.commandOk(QStringLiteral("relaysend 7502 55")));
        QSignalSpy got(tunnel(7502), &PenetrateUdp::readyRead);
        QTRY_COMPARE(got.size(), 1);
        // Holds only as long as no earlier test has made the client fetch a key for 7502.
        QCOMPARE(count(QStringLiteral("newkey:7502")), 0);
        QCOMPARE(tunnel(7502)->channel()->channelKey, oldKey);

        QVERIFY(standin.commandOk(QStringLiteral("refusekey 7502")));
        QTRY_COMPARE(count(QStringLiteral("newkey:7502")), 1);
        // The relay logs the request before the client has its answer, so the key is waited for
        // separately.
        QTRY_COMPARE(tunnel(7502)->channel()->channelKey, keyOf(7502));
        QVERIFY(tunnel(7502)->channel()->channelKey != oldKey);
        QVERIFY(!ProjectPage::blockedDevices.contains(7502));
        // The new key works both ways.
        QCOMPARE(tunnel(7502)->writeDatagram(QByteArray::fromHex("5a")), 1);
        QTRY_COMPARE(count(QStringLiteral("7502:1000:\\d+:5a")), 1);
    }

    // A frame that does not decipher under the key, from the relay: one
    // key request even when three arrive during its wait.
    void undecipherableFramesAskOnce()
    {
        // The answer to the key request is held back for 400 ms, so the timer at 50 ms fires while
        // the first dispatch is still waiting.
        QVERIFY(standin.commandOk(QStringLiteral("delay 1c22 400")));
        // A key of full length that differs from the channel's, so the frame is well formed but
        // does not decipher.
        const QByteArray wrong(16, '\x5C');
        const QByteArray frame = frameFrom(7502, 0x1000, QByteArray::fromHex("01"), wrong);
        const int before = count(QStringLiteral("newkey:7502"));
        QTimer::singleShot(50, this, [&]() {
            ProjectPage::dispatchDeviceDatagram(frame, standin.address(), relayPort);
            ProjectPage::dispatchDeviceDatagram(frame, standin.address(), relayPort);
        });
        // The first of the three frames. The call waits for the new key in an event loop, which is
        // where the timer delivers the other two.
        ProjectPage::dispatchDeviceDatagram(frame, standin.address(), relayPort);
        QVERIFY(standin.commandOk(QStringLiteral("delay 1c22 0")));
        // Three frames, one request. No waiting is needed, as the dispatch above returns only
        // after the key exchange.
        QCOMPARE(count(QStringLiteral("newkey:7502")), before + 1);
        QCOMPARE(tunnel(7502)->channel()->channelKey, keyOf(7502));
    }

    // The keeper: heartbeats on ticks 3 to 5, both silent devices reopened
    // in one request on tick 6.
    void keeperTicks()
    {
        PenetrateMethod* keeper = ProjectPage::channelKeeper;
        // Both counters start full, so the ticks can be counted from a known point and both
        // devices fall due together.
        for (quint64 id : {7501ull, 7502ull})
            ProjectPage::channelsByDevice.value(id)->lifeCounter = 5;
        const int opensA = count(QStringLiteral("open:7501"));
        const int opensB = count(QStringLiteral("open:7502"));
        QList<int> beats;
        for (int tick = 1; tick <= 5; ++tick) {
            const int before = heartbeats(7501);
            keeper->processBeatHeart(true);
            QTRY_VERIFY(heartbeats(7501) >= before);
            // The heartbeat is a datagram and takes a moment to show in the relay's log.
            if (tick >= 3)
                QTRY_COMPARE(heartbeats(7501), before + 1);
            beats << heartbeats(7501) - before;
        }
        QCOMPARE(beats, (QList<int>{0, 0, 1, 1, 1}));
        // Five ticks without a sign of life must not yet reopen anything.
        QCOMPARE(count(QStringLiteral("open:7501")), opensA);
        // The sixth tick opens the channels again and returns after the reply, so the log can be
        // read at once.
        keeper->processBeatHeart(true);
        QCOMPARE(count(QStringLiteral("open:7501")), opensA + 1);
        QCOMPARE(count(QStringLiteral("open:7502")), opensB + 1);
        // The body again lists both devices, which shows that they went out in one request and not
        // in two.
        QCOMPARE(ok(QStringLiteral("scenerequest 1c03")),
                 QStringLiteral("0200" "4d1d000000000000" "4e1d000000000000" "8403000000000000"));
        // Reopening fills the counter again and brings a key that matches the relay's.
        QCOMPARE(ProjectPage::channelsByDevice.value(7501)->lifeCounter, quint16(5));
        QCOMPARE(tunnel(7501)->channel()->channelKey, keyOf(7501));
    }

    // A tick while the open request waits sends no second request.
    void oneRequestWhileWaiting()
    {
        PenetrateMethod* keeper = ProjectPage::channelKeeper;
        QVERIFY(standin.commandOk(QStringLiteral("delay 1c03 500")));
        const int opens = count(QStringLiteral("open:7501"));
        bool nestedRan = false;
        // The keeper waits for its reply in an event loop, so this timer fires in the middle of
        // the outer call, 50 ms into a delay of 500.
        QTimer::singleShot(50, this, [&]() {
            // The one request waits for two devices, each with its own entry. A failure here
            // returns only from the lambda and leaves nestedRan false, so the outer check fails as
            // well.
            QCOMPARE(keeper->requestsInFlight().size(), 2);
            keeper->processBeatHeart(false);
            nestedRan = true;
        });
        // With false the keeper opens the channels in this very call, without the counters having
        // to run down first.
        keeper->processBeatHeart(false);
        QVERIFY(standin.commandOk(QStringLiteral("delay 1c03 0")));
        QVERIFY(nestedRan);
        QCOMPARE(count(QStringLiteral("open:7501")), opens + 1);
        // Entries left behind would keep later ticks from asking for these devices.
        QVERIFY(keeper->requestsInFlight().isEmpty());
    }

    // A device the reply marks unusable is blocked until a reply marks it
    // usable again.
    void unusableDeviceIsBlocked()
    {
        PenetrateMethod* keeper = ProjectPage::channelKeeper;
        QVERIFY(standin.commandOk(QStringLiteral("relayunusable 7502 on")));
        // The relay's mark reaches the client only in the reply to an open request, so one is sent
        // after each change.
        keeper->processBeatHeart(false);
        QVERIFY(ProjectPage::blockedDevices.contains(7502));
        QVERIFY(!ProjectPage::isDeviceUnblocked(QStringLiteral("plcB")));
        QVERIFY(ProjectPage::isDeviceUnblocked(QStringLiteral("plcA")));
        const int sent = count(QStringLiteral("7502:1000:\\d+:99"));
        // A blocked tunnel reports 0 bytes and sends nothing. The relay's count of sent + 1 at the
        // end confirms it: only the second write arrived.
        QCOMPARE(tunnel(7502)->writeDatagram(QByteArray::fromHex("99")), 0);
        QVERIFY(standin.commandOk(QStringLiteral("relayunusable 7502 off")));
        keeper->processBeatHeart(false);
        QVERIFY(!ProjectPage::blockedDevices.contains(7502));
        QCOMPARE(tunnel(7502)->writeDatagram(QByteArray::fromHex("99")), 1);
        QTRY_COMPARE(count(QStringLiteral("7502:1000:\\d+:99")), sent + 1);
    }

    // Re-registering after "connect.ini" changed: a dropped device loses
    // its tunnel and channel; a device listed under two names has one page
    // entry and two names.
    void reRegistration()
    {
        // A QPointer turns null when the tunnel is deleted, so the old address can be compared
        // later without touching a dead object.
        const QPointer<PenetrateUdp> firstName = tunnel(7501);
        QVERIFY(firstName);
        // 7501 now appears under two names and 7502 under none.
        writeConnectIni({QStringLiteral("plcA"), QStringLiteral("plcA2")}, {7501, 7501});
        page->on_penetrateStart();
        // Starting again sets the keeper's timer going, so it is stopped once more to keep ticks
        // from coming in between.
        ProjectPage::channelKeeper->timer()->stop();
        // One tunnel per device: the one a second name replaced is gone.
        QVERIFY(tunnel(7501));
        // The first tunnel is either deleted or still the one in use; an old tunnel living beside
        // a new one would fail here.
        QVERIFY(!firstName || firstName == tunnel(7501));
        QCOMPARE(ProjectPage::pageByDevice.keys(), (QList<quint64>{7501}));
        // The dropped device must be gone from the channel table, from the page and from the
        // directory the PLC links ask.
        QVERIFY(!ProjectPage::channelsByDevice.contains(7502));
        QVERIFY(!tunnel(7502));
        QVERIFY(!SceneRelayDirectory::instance().penetrateUdpOfDevice(7502));
        QCOMPARE(page->deviceIdByName(QStringLiteral("plcA2")), quint64(7501));

        // A count of 0 leaves everything as it was.
        writeConnectIni({}, {});
        // The file now holds a count of 0, and the registration of 7501 must survive this start.
        page->on_penetrateStart();
        ProjectPage::channelKeeper->timer()->stop();
        QCOMPARE(ProjectPage::pageByDevice.keys(), (QList<quint64>{7501}));
    }
};

QTEST_MAIN(TstDeviceChannel)
#include "tst_DeviceChannel.moc"
