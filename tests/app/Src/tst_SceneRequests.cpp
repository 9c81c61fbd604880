#include "CloudStandinProcess.h"
#include "OtherAccount.h"

#include "ClientSession.h"
#include "Data/NotifyInfoIncludeHeader.h"
#include "Data/SceneShareNotify.h"
#include "Data/SceneTransferNotify.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "SceneProcessor.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>



// The scene requests against the stand-in service.
class TstSceneRequests : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    // Holds the scene folders and serves as the current directory while the tests run.
    QTemporaryDir work;
    QString oldCwd;
    // Account id from the login, used later to recognise alice as owner and as sender of pushes.
    quint64 alice = 0;
    OtherAccount bob;

    QString ok(const QString &line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed: %1>").arg(standin.command(QStringLiteral("http-log")));
        return rest;
    }
    // A folder with the given files (name, size) under the work folder.
    QString folderWith(const QString &name, const QList<QPair<QString, int>> &files)
    {
        const QString dir = work.filePath(name);
        QDir().mkpath(dir);
        for (const auto &f : files) {
            QFile out(QDir(dir).filePath(f.first));
            out.open(QIODevice::WriteOnly);
            // Just the size matters to the requests, so the content is filler.
            out.write(QByteArray(f.second, 'x'));
        }
        return dir;
    }
    // Registers a scene with one small file directly at the service, bypassing the client's
    // upload. Returns the new id, or 0 if the command failed.
    quint64 addScene(const QString &owner, const QString &name)
    {
        return ok(QStringLiteral("addscene %1 %2 %3").arg(owner, name, folderWith(name, {{"runtime.db", 3}})))
            .toULongLong();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<NotifyInfoIncludeHeader>("NotifyInfoIncludeHeader&");
        QVERIFY(work.isValid());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        // Drops the server remembered by an earlier run, which would otherwise carry over into
        // this one.
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        QVERIFY(standin.commandOk(QStringLiteral("adduser bob pw-b bob@example.test")));
        enterLocalMode();
        QList<quint64> ids;
        // The connection has to stand before the login can be sent over it.
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        alice = r.second;
        // From here on the client counts as signed in; requests that need an account depend on
        // this state and the user id set next.
        enterOnlineMode();
        setCurrentUserId(alice);
        setCurrentUserName(QStringLiteral("alice"));
        QVERIFY(bob.signIn(standin, QStringLiteral("bob"), QStringLiteral("pw-b")));
    }

    // Leaves the work folder before its QTemporaryDir deletes it, since some systems refuse to
    // remove the current directory.
    void cleanupTestCase() { QDir::setCurrent(oldCwd); }

    void uploadRequestBytesAndList()
    {
        const QString dir = folderWith(QStringLiteral("S"), {{"a.rcc", 1000}, {"b.db", 24}});
        // Scripted body: the scene id as a little-endian u64 (4d is 77), a u16 count of 2, then
        // the two URLs. The terminators are appended as single characters because a zero inside a
        // literal would cut the text short.
        const QByteArray reply = QByteArray::fromHex("4d00000000000000" "0200") + "u1" + '\0' + "u2" + '\0';
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1c10 1 ") + QString::fromLatin1(reply.toHex())));
        const auto scripted = uploadRequest(0, QStringLiteral("S"), QDir(dir), {"a.rcc", "b.db"});
        // The request as sent: the name "S" with its terminator, the id 0, a count of 2, then a
        // u32 size and a name for each file. The sizes are read from disk: e8030000 is 1000 and
        // 18000000 is 24, both little-endian.
        QCOMPARE(ok(QStringLiteral("scenerequest 1c10")),
                 QStringLiteral("5300" "0000000000000000" "0200" "e8030000") + QString::fromLatin1(QByteArray("a.rcc").toHex()) +
                     QStringLiteral("00" "18000000") + QString::fromLatin1(QByteArray("b.db").toHex()) + QStringLiteral("00"));
        QCOMPARE(scripted.first, quint8(1));
        // The reply holds URLs without file names, so the client pairs them by position with the
        // files it asked for.
        QCOMPARE(scripted.second, (QStringList{"77", "u1=a.rcc", "u2=b.db"}));

        // The service's own list: new id first, then URL=name with a query.
        const auto real = uploadRequest(0, QStringLiteral("S"), QDir(dir), {"a.rcc", "b.db"});
        QCOMPARE(real.first, quint8(1));
        QCOMPARE(real.second.size(), 3);
        QVERIFY(real.second.at(0).toULongLong() != 0);
        QVERIFY(real.second.at(1).endsWith(QLatin1String("=a.rcc")));
        QVERIFY(real.second.at(1).contains(QLatin1String("?t=")));
        QCOMPARE(uploadEnd(real.second.at(0).toULongLong(), 0, 22), quint8(1));
        // After this upload end the service no longer knows the scene: it answers 11, as it does
        // for an id that never existed.
        QCOMPARE(getSceneInfo(real.second.at(0).toULongLong()).first, quint8(11));
    }

    void odd_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<quint8>("result");
        const quint64 a = 5;
        Q_UNUSED(a)
        QTest::newRow("devices, later entry wins") << quint16(0x1C28)
            << QStringLiteral("1 0000000000000000" "0500000000000000" "0300" "0100" "6400000000000000"
                              "0200" "c800000000000000" "0100" "2c01000000000000")
            << quint8(1);
        // The test asks about scene 5, so a well-formed reply naming scene 6 must be refused with
        // 22 and not taken for an answer.
        QTest::newRow("devices of another scene") << quint16(0x1C28)
            << QStringLiteral("1 0000000000000000" "0600000000000000" "0000") << quint8(22);
        // The dash stands for a reply with a success code but no body; the request must not pass
        // that on as success.
        QTest::newRow("devices, no body") << quint16(0x1C28) << QStringLiteral("1 -") << quint8(255);
        QTest::newRow("info of another scene") << quint16(0x1C25)
            << QStringLiteral("1 0600000000000000" "02" "7200" "6e00" "7600" "6400" "0900000000000000" "6f00")
            << quint8(22);
        QTest::newRow("info, no body") << quint16(0x1C25) << QStringLiteral("1 -") << quint8(255);
        QTest::newRow("download of another scene") << quint16(0x1C11)
            << QStringLiteral("1 0600000000000000" "0100" "7500" "6e00") << quint8(22);
        QTest::newRow("download, no body") << quint16(0x1C11) << QStringLiteral("1 -") << quint8(255);
        QTest::newRow("upload, no body") << quint16(0x1C10) << QStringLiteral("1 -") << quint8(255);
        // This request reports a missing body as 22, where the others report 255.
        QTest::newRow("alarm monitor, no body") << quint16(0x1C07) << QStringLiteral("1 -") << quint8(22);
        // The count says 2, but the body ends right after the second alarm's number, 8.
        QTest::newRow("alarm monitor, truncated entry") << quint16(0x1C07)
            << QStringLiteral("1 0500000000000000" "01" "00" "0200" "0700" "4100" "0102" "03000000" "04000000"
                              "050607" "0800000000000000" "0800")
            << quint8(22);
        // The same layout with one complete alarm. Its last eight bytes are a little-endian
        // double, 0x4004000000000000, which is 2.5.
        QTest::newRow("alarm monitor, one whole entry") << quint16(0x1C07)
            << QStringLiteral("1 0500000000000000" "01" "00" "0100" "0700" "4100" "0002" "03000000" "04000000"
                              "000201" "0000000000000440")
            << quint8(1);
        // Announces one alarm and ends there, so the count must not be trusted when reading on.
        QTest::newRow("alarm monitor, count beyond the body") << quint16(0x1C07)
            << QStringLiteral("1 0500000000000000" "01" "00" "0100") << quint8(22);
        // The phone text "12" runs to the end of the body without its terminating zero.
        QTest::newRow("alarm monitor, unterminated phone text") << quint16(0x1C07)
            << QStringLiteral("1 0500000000000000" "01" "3132") << quint8(22);
        // A refusal by the service carries no body and must reach the caller with its own code
        // unchanged.
        QTest::newRow("refused") << quint16(0x1C25) << QStringLiteral("11 -") << quint8(11);
    }

    // Replies that are not what a request expects.
    void odd()
    {
        QFETCH(quint16, command);
        QFETCH(QString, reply);
        QFETCH(quint8, result);
        QVERIFY(standin.commandOk(QStringLiteral("scenereply %1 %2").arg(command, 0, 16).arg(reply)));
        switch (command) {
        case 0x1C28: {
            const auto r = getSceneDeviceList(5);
            QCOMPARE(r.first, result);
            // The good reply lists device 1 with 100, device 2 with 200, then device 1 again with
            // 300; the last value replaces the first. For code 22 the content of the map is left
            // open.
            if (result == 1)
                QCOMPARE(r.second, (QHash<quint16, quint64>{{1, 300}, {2, 200}}));
            else
                QVERIFY(r.second.isEmpty() || result == 22);
            break;
        }
        case 0x1C25: {
            const auto r = getSceneInfo(5);
            QCOMPARE(r.first, result);
            // Whatever the row, the record stays at its defaults: texts and ids already present in
            // a rejected reply must not leak out to the caller.
            QCOMPARE(r.second.sceneId, quint64(0));
            QVERIFY(r.second.name.isEmpty());
            QCOMPARE(r.second.ownerId, quint64(0));
            break;
        }
        case 0x1C11: {
            const auto r = downloadRequest(5);
            QCOMPARE(r.first, result);
            break;
        }
        case 0x1C10: {
            const auto r = uploadRequest(0, QStringLiteral("S"), QDir(work.path()), {"x"});
            QCOMPARE(r.first, result);
            // On failure there must be no partial list that a caller could start uploading to.
            QVERIFY(r.second.isEmpty());
            break;
        }
        case 0x1C07: {
            const auto r = sceneAlarmMonitorInfo(5);
            QCOMPARE(r.first, result);
            if (result == 1) {
                QCOMPARE(r.second.sceneId, quint64(5));
                QCOMPARE(r.second.running, quint8(1));
                QCOMPARE(r.second.alarms.size(), 1);
                const MonitoredAlarm &e = r.second.alarms.first();
                QCOMPARE(e.number, quint16(7));
                QCOMPARE(e.text, QStringLiteral("A"));
                QCOMPARE(e.kind, quint8(0));
                QCOMPARE(e.sendingMode, quint8(2));
                QCOMPARE(e.sendingCycle, quint32(3));
                QCOMPARE(e.triggerTag, quint32(4));
                QCOMPARE(e.limitSource, quint8(2));
                QCOMPARE(e.highLimit, quint8(1));
                QCOMPARE(e.limitValue, 2.5);
            } else {
                // A failure empties the whole result: in the truncated row even the first alarm,
                // which was complete, is not handed out.
                QCOMPARE(r.second.sceneId, quint64(0));
                QVERIFY(r.second.alarms.isEmpty());
            }
            break;
        }
        default:
            // A row with a new command needs a case of its own; without one it fails here instead
            // of passing unchecked.
            QFAIL("no case");
        }
    }

    void sharedListInPagesAndPagingFaults()
    {
        // With 20 entries a page, the 30 scenes shared below need two requests, starting at 0 and
        // at 20.
        QVERIFY(standin.commandOk(QStringLiteral("pagesize 20")));
        for (int i = 0; i < 30; ++i) {
            const quint64 id = ok(QStringLiteral("addscene bob shared%1 %2")
                                      .arg(i)
                                      .arg(folderWith(QStringLiteral("p%1").arg(i), {{"runtime.db", 1}})))
                                   .toULongLong();
            QVERIFY(id != 0);
            QVERIFY(standin.commandOk(QStringLiteral("share %1 alice 1").arg(id)));
        }
        {
            // The processor is used directly because the plain function does not expose the page
            // starts.
            SceneProcessor p;
            const QHash<quint64, QString> scenes = p.sendGetSceneSharedList();
            QCOMPARE(p.pagedResult(), quint8(1));
            QCOMPARE(p.pageStarts(), (QList<quint16>{0, 20}));
            // All 30 arrive under distinct ids, so the second page was added to the first and did
            // not replace it.
            QCOMPARE(scenes.size(), 30);
            QVERIFY(scenes.values().contains(QStringLiteral("shared29")));
        }
        // The service sends the first page again: the list ends as failed at
        // once instead of asking again until the wait runs out.
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1c30 repeat")));
        {
            SceneProcessor p;
            const QHash<quint64, QString> scenes = p.sendGetSceneSharedList();
            QCOMPARE(p.pagedResult(), PagedListRequest::kIncompleteList);
            QCOMPARE(p.pageStarts(), (QList<quint16>{0, 20}));
            // The repeated page brings no new ids, so the first 20 scenes are what remains.
            QCOMPARE(scenes.size(), 20);
        }
        // The page starting at 20 gets no reply.
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1c30 lose 20")));
        {
            // The lost page's local time-out is the normal path here; the
            // first page still has ample time.
            setRequestTimeoutFor(0x1C30, 2000);
            quint8 result = 0;
            const QHash<quint64, QString> scenes = getSceneSharedList(&result);
            // Put back before the checks, so a failing one does not leave the short time-out to
            // later tests.
            setRequestTimeoutFor(0x1C30, -1);
            QCOMPARE(result, quint8(255));
            // The result tells of the time-out, yet the page that did arrive is still returned;
            // callers must look at the result to know that the list is incomplete.
            QCOMPARE(scenes.size(), 20);
        }
        // Ends the fault, which would otherwise also spoil later shared lists.
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1c30 none")));
    }

    void ownScenesTextsDevicesAndMonitoring()
    {
        const quint64 id = addScene(QStringLiteral("alice"), QStringLiteral("Line"));
        quint8 result = 0;
        const QHash<quint64, QString> mine = getSceneRemoteList(&result);
        QCOMPARE(result, quint8(1));
        QCOMPARE(mine.value(id), QStringLiteral("Line"));

        // The percent signs and %1 must arrive unchanged; they would be altered if the text ever
        // served as a pattern for QString::arg.
        QCOMPARE(modifySceneInfo(id, QStringLiteral("2.5"), QStringLiteral("about 100% %1")), quint8(1));
        QCOMPARE(modifySceneNoteName(id, QStringLiteral("my line")), quint8(1));
        const auto info = getSceneInfo(id);
        QCOMPARE(info.first, quint8(1));
        QCOMPARE(info.second.sceneId, id);
        QCOMPARE(info.second.access, quint8(2));
        QCOMPARE(info.second.name, QStringLiteral("Line"));
        // The remark is kept apart from the name, which still reads "Line" after the renaming
        // above.
        QCOMPARE(info.second.remark, QStringLiteral("my line"));
        QCOMPARE(info.second.version, QStringLiteral("2.5"));
        QCOMPARE(info.second.description, QStringLiteral("about 100% %1"));
        QCOMPARE(info.second.ownerId, alice);
        QCOMPARE(info.second.ownerName, QStringLiteral("alice"));

        // Values above 2^56 would be cut if a step on the way held them in 32 bits or in a double,
        // and key 0 checks that zero counts as a real device number.
        const QHash<quint16, quint64> devices{{0, (1ULL << 56) + 12}, {3, (1ULL << 56) + 99}};
        QCOMPARE(modifySceneDeviceList(id, devices), quint8(1));
        const auto bound = getSceneDeviceList(id);
        QCOMPARE(bound.first, quint8(1));
        QCOMPARE(bound.second, devices);

        QCOMPARE(sceneAlarmMonitorInfo(id).second.running, quint8(0));
        QByteArray stop(8, '\0');
        // A stop request is nothing but the scene id as eight little-endian bytes; a start request
        // begins with the same eight.
        qToLittleEndian<quint64>(id, reinterpret_cast<uchar *>(stop.data()));
        // A start with no phone text and no alarms, connections or variables.
        const QByteArray start = stop + QByteArray::fromHex("00" "0000" "0000" "0000");
        QCOMPARE(sceneAlarmMonitor(start.constData(), quint16(start.size()), 1), quint8(1));
        QCOMPARE(sceneAlarmMonitorInfo(id).second.running, quint8(1));
        // The last argument chooses start (1) or stop (0). Sent as a start, the bare id lacks the
        // fields that must follow, so the answer is 127, the format error.
        QCOMPARE(sceneAlarmMonitor(stop.constData(), quint16(stop.size()), 1), quint8(127));
        QCOMPARE(sceneAlarmMonitor(stop.constData(), quint16(stop.size()), 0), quint8(1));
        QCOMPARE(sceneAlarmMonitorInfo(id).second.running, quint8(0));
        // An id the service has not given out is answered with 11.
        QCOMPARE(getSceneInfo(id + 1000).first, quint8(11));

        // Signed out, the lists come back empty even though the service
        // answered.
        enterLocalMode();
        QVERIFY(getSceneRemoteList().isEmpty());
        // The same call succeeds again without a new login: what changed was the client's local
        // state, not its session at the service.
        enterOnlineMode();
        QVERIFY(!getSceneRemoteList().isEmpty());
    }

    void sharingPushesToTheOtherAccount()
    {
        const quint64 id = addScene(QStringLiteral("alice"), QStringLiteral("Shared"));
        struct Step {
            quint16 type;
            std::function<quint8()> act;
            int permission; // -1: a transfer layout
        };
        // The order matters, as each step builds on the one before: access can be changed or
        // cancelled only while bob has the scene, and the transfer comes last because alice loses
        // her rights with it. The cancel expects 2 because its push still names the permission bob
        // held until then.
        const QList<Step> steps{
            {0x1C12, [&] { return shareScene(id, bob.id, 1); }, 1},
            {0x1C16, [&] { return changeSceneShareAccess(id, bob.id, 2); }, 2},
            {0x1C13, [&] { return cancelShareScene(id, bob.id); }, 2},
            {0x1C12, [&] { return shareScene(id, bob.id, 2); }, 2},
            {0x1C15, [&] { return transferSceneOwner(id, bob.id); }, -1},
        };
        for (const Step &s : steps) {
            QCOMPARE(s.act(), quint8(1));
            Push push;
            // One push is taken for each action. One left unread would be mistaken for the result
            // of the next step.
            QVERIFY(bob.nextPush(&push));
            QCOMPARE(push.type, s.type);
            if (s.permission >= 0) {
                SceneShareNotify n;
                QVERIFY(n.parse(push.payload.constData(), push.type, push.payload.size()));
                QCOMPARE(n.sceneId, id);
                QCOMPARE(n.sceneName, QStringLiteral("Shared"));
                // The user in the push is the one who acted, alice, not the account that receives
                // it.
                QCOMPARE(n.userId, alice);
                QCOMPARE(n.userName, QStringLiteral("alice"));
                QCOMPARE(int(n.permission), s.permission);
            } else {
                SceneTransferNotify n;
                QVERIFY(n.parse(push.payload.constData(), push.type, push.payload.size()));
                QCOMPARE(n.sceneId, id);
                QCOMPARE(n.userId, alice);
            }
            if (s.type == 0x1C12) {
                const auto users = getSceneUserList(id);
                QCOMPARE(users.first, quint8(1));
                // The owner is listed along with the members, so sharing with bob makes two
                // entries.
                QCOMPARE(users.second.size(), 2);
                const SceneUserInfo member = users.second.value(bob.id);
                QCOMPARE(member.valid, quint8(1));
                // The member's id is the map's key; the record's own u64 is
                // one this reply does not fill.
                QCOMPARE(member.userId, quint64(0));
                QCOMPARE(member.accountName, QStringLiteral("bob"));
                QCOMPARE(member.text2, QStringLiteral("bob@example.test"));
                QCOMPARE(int(member.permission), s.permission);
                // The owner's entry carries permission 0, so 0 here does not mean a lack of
                // access.
                QCOMPARE(users.second.value(alice).permission, quint8(0));
            }
        }
        // Now bob's: alice can no longer hand it on or delete it.
        QCOMPARE(deleteScene(id), quint8(11));
        QCOMPARE(transferSceneOwner(id, alice), quint8(11));

        const quint64 other = addScene(QStringLiteral("alice"), QStringLiteral("Gone"));
        QCOMPARE(shareScene(other, bob.id, 1), quint8(1));
        Push push;
        // Takes the push for the share, so that the next one read is the one for the deletion.
        QVERIFY(bob.nextPush(&push));
        QVERIFY(standin.commandOk(QStringLiteral("scenespace bob full")));
        // The new owner needs room for the scene: with bob's space full the transfer is refused
        // with 13 and alice stays the owner.
        QCOMPARE(transferSceneOwner(other, bob.id), quint8(13));
        QVERIFY(standin.commandOk(QStringLiteral("scenespace bob ok")));
        // Works just because the refused transfer left the scene with alice.
        QCOMPARE(deleteScene(other), quint8(1));
        QVERIFY(bob.nextPush(&push));
        // The next push after the share is the deletion, so the refused transfer sent bob nothing.
        QCOMPARE(push.type, quint16(0x1C14));
        SceneTransferNotify gone;
        QVERIFY(gone.parse(push.payload.constData(), push.type, push.payload.size()));
        QCOMPARE(gone.sceneId, other);
        QCOMPARE(gone.sceneName, QStringLiteral("Gone"));
        // A deleted scene is answered like an unknown one.
        QCOMPARE(shareScene(other, bob.id, 1), quint8(11));
    }
};

QTEST_MAIN(TstSceneRequests)
#include "tst_SceneRequests.moc"
