/*
 * Checks device channels from the client's side and from the relay's. initTestCase signs alice in
 * once, and each test then opens channels and compares what the client got with what the service
 * reports: its relay log, its keys and the last request body. Replies can also be scripted byte by
 * byte, which shows how the blocking calls and the signals of SceneProcessor treat malformed ones.
 * Each test uses its own device ids, because the relay log is shared by all of them.
 */
#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "Data/DeviceChannelInfo.h"
#include "InputPacket.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "NetworkConfig.h"
#include "SceneProcessor.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

// Opening, closing and re-keying device channels against the stand-in
// service, whose relay checks the punch each open sends.
class TstChannelRequests : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    // Serves as the working directory during the tests, so files written to relative paths land
    // here and go away with it.
    QTemporaryDir work;
    QString oldCwd;
    quint16 relayPort = 0;

    // Sends a command and returns its answer. A failure gives a text that matches no expected
    // value, so the comparison around the call fails and names the command.
    QString ok(const QString &line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    // Compares whole entries of the space-separated log, so a device id that is merely the
    // beginning of a longer one does not match.
    bool logHas(const QString &entry)
    {
        return ok(QStringLiteral("relaylog")).split(QLatin1Char(' ')).contains(entry);
    }
    // Counts an entry that carries no device id and may occur repeatedly, such as "badpunch".
    int logCount(const QString &entry)
    {
        return ok(QStringLiteral("relaylog")).split(QLatin1Char(' ')).count(entry);
    }
    // Builds one channel entry of a reply, 41 bytes long: 8 for the token, 8 for the device id, 2
    // single bytes, 6 for address and port, 16 fill bytes and 1 last byte.
    static QByteArray entry(quint64 device, const QByteArray &addressAndPort, char fill)
    {
        QByteArray e(8, fill);  // token
        // The id goes out with its low byte first: device 11 becomes 0b followed by seven zero
        // bytes.
        for (int i = 0; i < 8; ++i)
            e.append(char((device >> (8 * i)) & 0xFF));
        e.append('\x05').append('\x06').append(addressAndPort).append(QByteArray(16, fill)).append('\x07');
        return e;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(work.isValid());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // A mask left in the settings would replace the default one, and the relay would refuse
        // the punches.
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("punch mask"));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        relayPort = ok(QStringLiteral("relayport")).toUShort();
        // A failed command gives text that converts to 0, so this check covers that case too.
        QVERIFY(relayPort != 0);
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        // Signing in needs local mode. The channel requests come after the switch to online mode
        // below.
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        enterOnlineMode();
        // The echo test uses this id as the sender of its frames.
        setCurrentUserId(r.second);
        setCurrentUserName(QStringLiteral("alice"));
    }

    // Leaves the temporary directory before it is removed, since some systems do not delete a
    // directory that is still in use.
    void cleanupTestCase() { QDir::setCurrent(oldCwd); }

    void openPunchesEachRelay_data()
    {
        QTest::addColumn<quint8>("overTcp");
        QTest::addColumn<quint64>("first");
        // Each row has its own devices, so a punch logged for the first row cannot satisfy the
        // second.
        QTest::newRow("udp") << quint8(0) << quint64(7001);
        QTest::newRow("tcp") << quint8(1) << quint64(7101);
    }

    void openPunchesEachRelay()
    {
        QFETCH(quint8, overTcp);
        QFETCH(quint64, first);
        const quint64 second = first + 1;
        const auto r = openChannel(overTcp, {first, second}, 0x1122334455667788ull);
        QCOMPARE(r.first, quint8(1));
        QCOMPARE(r.second.size(), 2);
        QCOMPARE(r.second.at(0).deviceId, first);
        QCOMPARE(r.second.at(1).deviceId, second);
        for (const DeviceChannelInfo &c : r.second) {
            QCOMPARE(c.relayAddress, QHostAddress(QStringLiteral("127.0.0.1")));
            QCOMPARE(c.relayPort, relayPort);
            QCOMPARE(c.firstState, quint8(1));
            // The client's key must be the one the relay holds for the same device. Both are
            // compared as hex.
            QCOMPARE(c.sessionKey.toHex(), ok(QStringLiteral("relaykey %1").arg(c.deviceId)).toLatin1());
        }
        // The relay unmasks each token and knows the punch's sender.
        QTRY_VERIFY(logHas(QStringLiteral("punch:%1").arg(first)));
        // The punch goes to the relay apart from the reply to the open, so it may be logged only
        // after openChannel has returned.
        QTRY_VERIFY(logHas(QStringLiteral("punch:%1").arg(second)));
        // The body is a 16-bit count, the two ids and the third argument, all with the low byte
        // first: 7101 is 0x1bbd and appears as bd1b.
        if (overTcp)
            QCOMPARE(ok(QStringLiteral("scenerequest 1c03")),
                     QStringLiteral("0200" "bd1b000000000000" "be1b000000000000" "8877665544332211"));
    }

    void otherMaskIsRefusedByTheRelay()
    {
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.setValue(QStringLiteral("punch mask"), QStringLiteral("0011223344556677"));
        settings.sync();
        const int before = logCount(QStringLiteral("badpunch"));
        // The open still succeeds, because its result comes from the service and says nothing
        // about whether the relay accepted the punch.
        QCOMPARE(openChannel(1, {7201}, 0).first, quint8(1));
        // The count is compared with its earlier value, since this entry does not name the device.
        QTRY_COMPARE(logCount(QStringLiteral("badpunch")), before + 1);
        QVERIFY(!logHas(QStringLiteral("punch:7201")));
        // Text that is not 16 hex digits falls back to the default.
        settings.setValue(QStringLiteral("punch mask"), QStringLiteral("xyz"));
        settings.sync();
        QCOMPARE(openChannel(1, {7202}, 0).first, quint8(1));
        QTRY_VERIFY(logHas(QStringLiteral("punch:7202")));
        // The later tests need the default mask again.
        settings.remove(QStringLiteral("punch mask"));
    }

    void replyShapes_data()
    {
        QTest::addColumn<quint8>("result");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<quint8>("syncResult");
        QTest::addColumn<quint8>("asyncStatus");
        QTest::addColumn<QStringList>("channels");  // "device@address:port"

        const QByteArray loop10 = QByteArray::fromHex("7f00000a1f90");  // 127.0.0.10:8080
        // The count has its low byte first, while the port in loop10 has its high byte first: 1f90
        // is 8080.
        const QByteArray two = QByteArray::fromHex("0200") + entry(11, loop10, 'a') + entry(12, loop10, 'b');
        QTest::newRow("two entries in order") << quint8(1) << two << quint8(1) << quint8(1)
                                              << QStringList{"11@127.0.0.10:8080", "12@127.0.0.10:8080"};
        // Dropping the 8-byte token leaves 33 bytes, a shorter form of the entry that must be
        // accepted as well.
        QByteArray short33 = QByteArray::fromHex("0100") + entry(13, loop10, 'c').mid(8);
        QTest::newRow("entry without token") << quint8(1) << short33 << quint8(1) << quint8(1)
                                             << QStringList{"13@127.0.0.10:8080"};
        // For a body it cannot use, the blocking call keeps the service's result of 1 and returns
        // an empty list, while the signal reports 127.
        QTest::newRow("17-byte body") << quint8(1) << QByteArray(17, '\1') << quint8(1) << quint8(127)
                                      << QStringList();
        // After the count 38 bytes remain, more than an entry without token (33) but fewer than
        // one with it (41).
        QTest::newRow("one entry in 40 bytes") << quint8(1) << (QByteArray::fromHex("0100") + QByteArray(38, '\2'))
                                               << quint8(1) << quint8(127) << QStringList();
        QTest::newRow("count zero") << quint8(1) << (QByteArray::fromHex("0000") + entry(14, loop10, 'd'))
                                    << quint8(1) << quint8(127) << QStringList();
        // Three entries are announced and one is present. The whole reply is dropped, including
        // the entry that could be read.
        QTest::newRow("count beyond the body") << quint8(1) << (QByteArray::fromHex("0300") + entry(15, loop10, 'e'))
                                               << quint8(1) << quint8(127) << QStringList();
        // The body holds two good entries, but with a result other than 1 no channel is returned,
        // and both callers see the service's own code.
        QTest::newRow("refused") << quint8(11) << two << quint8(11) << quint8(11) << QStringList();
    }

    // Scripted replies: what is parsed, what each caller is told.
    void replyShapes()
    {
        QFETCH(quint8, result);
        QFETCH(QByteArray, body);
        QFETCH(quint8, syncResult);
        QFETCH(quint8, asyncStatus);
        QFETCH(QStringList, channels);
        const QString script = QStringLiteral("scenereply 1c03 %1 %2").arg(result).arg(QString::fromLatin1(body.toHex()));
        auto describe = [](const QList<DeviceChannelInfo> &list) {
            QStringList out;
            for (const DeviceChannelInfo &c : list)
                out << QStringLiteral("%1@%2:%3").arg(c.deviceId).arg(c.relayAddress.toString()).arg(c.relayPort);
            return out;
        };

        QVERIFY(standin.commandOk(script));
        const auto sync = openChannel(1, {11, 12}, 0);
        QCOMPARE(sync.first, syncResult);
        QCOMPARE(describe(sync.second), channels);

        // A scripted reply answers one request, so it is set again for the asynchronous call.
        QVERIFY(standin.commandOk(script));
        SceneProcessor p;
        int calls = 0;
        quint8 status = 0;
        QStringList got;
        // The slot gets the list by reference, so it turns the entries into text at once and keeps
        // nothing that points into the list.
        connect(&p, &SceneProcessor::readyRsltOpenChannel, this,
                [&](quint8 s, QList<DeviceChannelInfo> &list) {
                    ++calls;
                    status = s;
                    got = describe(list);
                });
        p.sendOpenChannelAsync(1, {11, 12}, 0);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 15000);
        QCOMPARE(status, asyncStatus);
        QCOMPARE(got, asyncStatus == 1 ? channels : QStringList());
    }

    // A close sent while an open waits: both callers get their own reply.
    void closeWhileOpenWaits()
    {
        // Holding back the reply to the open by 300 ms lets the reply to the close, sent later,
        // arrive while the open is still waiting.
        QVERIFY(standin.commandOk(QStringLiteral("delay 1c03 300")));
        SceneProcessor p;
        int opens = 0, closes = 0;
        quint8 openStatus = 0, closeResult = 0;
        QList<quint64> opened;
        connect(&p, &SceneProcessor::readyRsltOpenChannel, this, [&](quint8 s, QList<DeviceChannelInfo> &list) {
            ++opens;
            openStatus = s;
            for (const DeviceChannelInfo &c : list)
                opened << c.deviceId;
        });
        connect(&p, &SceneProcessor::readyRsltCloseChannel, this, [&](quint8 r) {
            ++closes;
            closeResult = r;
        });
        p.sendOpenChannelAsync(1, {7302}, 0);
        p.sendCloseChannelAsync({7303});
        QTRY_COMPARE_WITH_TIMEOUT(closes, 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(opens, 1, 15000);
        // Lifted before the remaining checks, so that one of them failing does not slow down the
        // later tests.
        QVERIFY(standin.commandOk(QStringLiteral("delay 1c03 0")));
        QCOMPARE(openStatus, quint8(1));
        QCOMPARE(opened, QList<quint64>{7302});
        QCOMPARE(closeResult, quint8(1));
        // Checked again after the open's reply has come, which must not have been taken for a
        // second close.
        QCOMPARE(closes, 1);
    }

    void freshKeyAndClose()
    {
        const auto opened = openChannel(1, {7301}, 0);
        QCOMPARE(opened.second.size(), 1);
        const QByteArray key = fetchNewKey(7301);
        QCOMPARE(key.size(), 16);
        QVERIFY(key != opened.second.at(0).sessionKey);
        // The relay must have switched to the same new key, or the two sides could no longer read
        // each other.
        QCOMPARE(key.toHex(), ok(QStringLiteral("relaykey 7301")).toLatin1());

        // The body is the device id alone, low byte first: 7301 is 0x1c85.
        QCOMPARE(ok(QStringLiteral("scenerequest 1c22")), QStringLiteral("851c000000000000"));
        // A usable reply has 8 bytes followed by a 16-byte key, 24 in all. With 23 the call
        // returns an empty key.
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1c22 1 ") + QString::fromLatin1(QByteArray(23, 'k').toHex())));
        QVERIFY(fetchNewKey(7301).isEmpty());
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1c22 1 ") +
                                  QString::fromLatin1((QByteArray(8, 'x') + QByteArray(16, 'k')).toHex())));
        // The key is taken from the ninth byte on. The eight bytes before it are not the device's
        // id here, and the key is accepted all the same.
        QCOMPARE(fetchNewKey(7301), QByteArray(16, 'k'));

        QCOMPARE(closeChannel({7301}), quint8(1));
        QCOMPARE(ok(QStringLiteral("scenerequest 1c04")), QStringLiteral("0100" "851c000000000000"));
        QVERIFY(logHas(QStringLiteral("close:7301")));
        // Once the channel is closed, there is no new key to be had for the device.
        QVERIFY(fetchNewKey(7301).isEmpty());
    }

    // The echo is the device's frame to the account, carrying the cipher
    // text that came; control payloads and other commands are not echoed.
    void echoCarriesTheCipherText_data()
    {
        QTest::addColumn<quint64>("device");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("one byte") << quint64(7401) << QByteArray("\x01", 1);
        // Begins with FF like the heartbeat payload below but must be echoed, so the first byte
        // alone does not make a control payload.
        QTest::newRow("four bytes from FF") << quint64(7402) << QByteArray::fromHex("ff000102");
        QTest::newRow("64 bytes") << quint64(7403) << QByteArray(64, 'q');
        QTest::newRow("1400 bytes") << quint64(7404) << QByteArray(1400, 'r');
    }

    void echoCarriesTheCipherText()
    {
        QFETCH(quint64, device);
        QFETCH(QByteArray, payload);
        const auto opened = openChannel(1, {device}, 0);
        QCOMPARE(opened.second.size(), 1);
        const KeyObject key(opened.second.at(0).sessionKey.constData());
        QVERIFY(standin.commandOk(QStringLiteral("relayecho on")));
        // Turns the echo off even when a check fails and leaves the test early.
        auto off = qScopeGuard([this] { standin.commandOk(QStringLiteral("relayecho off")); });
        QUdpSocket client;
        // Port 0 lets the system choose a free port. The test uses a socket of its own so that it
        // sees the raw echo.
        QVERIFY(client.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // Encrypts the payload into a frame from the account to the device, sends it to the relay
        // and returns the frame's bytes, or an empty array if packing fails.
        auto send = [&](quint16 command, const QByteArray &p) {
            OutputPacket out(currentUserId(), command, device);
            if (out.pack(p.constData(), p.size(), &key) <= 0)
                return QByteArray();
            client.writeDatagram(out.frame(), opened.second.at(0).relayAddress, relayPort);
            return out.frame();
        };
        // Neither a heartbeat nor a refusal comes back: the first echo is
        // the data frame's.
        send(0x1000, QByteArray::fromHex("ffc1"));
        send(0x1007, payload);
        const QByteArray sent = send(0x1000, payload);
        QVERIFY(!sent.isEmpty());
        QTRY_VERIFY(client.hasPendingDatagrams());
        const QByteArray echo = client.receiveDatagram().data();
        InputPacket header;
        QVERIFY(header.readHeader(echo.constData(), echo.size()));
        QCOMPARE(quint8(echo.at(0)), quint8(0xD0));
        QCOMPARE(quint8(echo.at(echo.size() - 1)), quint8(0xD1));
        QCOMPARE(echo.size(), sent.size());
        QCOMPARE(header.getCmd(), quint16(0x1000));
        QCOMPARE(header.getProtocolVersion(), protocolVersionForCommand(0x1000));
        // Source and destination are swapped compared with the frame that was sent.
        QCOMPARE(header.getSrcID(), device);
        QCOMPARE(header.getDestID(), currentUserId());
        // From this offset to the end the echo matches the sent frame byte for byte, so the cipher
        // text was passed back and not encrypted anew.
        QCOMPARE(echo.mid(InputPacket::HeaderSize - 2), sent.mid(InputPacket::HeaderSize - 2));
        InputPacket in;
        // The channel's session key must also open the echo, despite its changed header, and give
        // back the payload.
        QVERIFY(in.parse(echo.constData(), echo.size(), &key) >= 0);
        QCOMPARE(in.rawData(), payload);
    }
};

QTEST_MAIN(TstChannelRequests)
#include "tst_ChannelRequests.moc"
