#include "CloudStandinProcess.h"
#include "OtherAccount.h"
#include "RawCloudClient.h"

#include "AssemblyData.h"
#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "Data/DGroupAuthDevInfo.h"
#include "Data/DGroupAuthDevInfoList.h"
#include "Data/DGroupAuthUserInfo.h"
#include "Data/DGroupAuthUserInfoList.h"
#include "Data/DGroupDevInfo.h"
#include "Data/DGroupDevInfoList.h"
#include "Data/DGroupInfoList.h"
#include "Data/DGroupUserInfo.h"
#include "Data/DGroupUserInfoList.h"
#include "Data/GroupDevInfoTable.h"
#include "Data/GroupInfoTable.h"
#include "Data/GroupUserInfoTable.h"
#include "Data/LocalDBOperator.h"
#include "Data/MyDeviceInfo.h"
#include "Data/NotifyInfoIncludeHeader.h"
#include "InputPacket.h"
#include "MD5.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

namespace {
// Takes a deep copy, so the result stays valid after the AssemblyData has gone.
QByteArray bytes(const AssemblyData &a) { return QByteArray(a.data(), a.length()); }

// Reads eight little-endian bytes at any offset, aligned or not. The caller must make sure that
// offset + 8 does not pass the end of the array.
quint64 u64At(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar *>(b.constData() + offset));
}

}

// The device-group requests, lists and cache against the stand-in service.
class TstGroupRequests : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir cacheDir;
    QString oldCwd;
    quint64 alice = 0;
    quint64 bob = 0;
    // Filled by the slot connected in initTestCase and emptied by waitForClientPush; pushes nobody
    // waits for stay in it across tests.
    QList<Push> clientPushes;

    int tcpCount(const QString &cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }
    // Drops to local mode first and goes online only after the login has succeeded, so a failed
    // connection or login returns 0 and leaves the client in local mode.
    quint64 signIn(const QString &name, const QString &password)
    {
        enterLocalMode();
        QList<quint64> ids;
        if (!connectValidServer(name))
            return 0;
        const auto r = userLogin(name, password, ids, 0);
        if (r.first != 1)
            return 0;
        enterOnlineMode();
        return r.second;
    }
    // Returns the new group's id, or 0 for any result code other than 1, so callers can test the
    // id alone.
    quint64 newGroup(const QString &name)
    {
        const auto r = createGroup(name, QStringLiteral("about ") + name);
        return r.first == 1 ? r.second : 0;
    }
    quint64 addDevice(const QString &mac, const QString &name, quint64 group, const QString &owner = QStringLiteral("alice"))
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("adddevice %1 %2 %3 1 %4 pw").arg(owner, mac, name).arg(group), &rest))
            return 0;
        return rest.toULongLong();
    }
    // Counts by stepping through the query, since the row total is what the refresh tests compare
    // with the list's own count. Both finalize and finishQuery follow the last row, as after the
    // other cache queries here.
    int cachedGroupRows()
    {
        CppSQLite3Query q;
        queryAllGroupInfo(q);
        int n = 0;
        while (!q.eof()) {
            ++n;
            LocalDBOperator::nextRow(q);
        }
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        return n;
    }
    // Takes the oldest push of the wanted type and leaves the others queued in their order, so
    // pushes of different types may be awaited in any order. After five seconds it returns false
    // and leaves the output untouched.
    bool waitForClientPush(quint16 type, Push *out)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            for (int i = 0; i < clientPushes.size(); ++i) {
                if (clientPushes.at(i).type == type) {
                    *out = clientPushes.takeAt(i);
                    return true;
                }
            }
            // Waiting this way runs the event loop, without which the socket would not be read and
            // no push could be appended.
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<NotifyInfoIncludeHeader>("NotifyInfoIncludeHeader&");
        QVERIFY(cacheDir.isValid());
        oldCwd = QDir::currentPath();
        // Files opened by relative path from here on land in the temporary folder instead of the
        // one the test was started in.
        QVERIFY(QDir::setCurrent(cacheDir.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        // QSettings outlive the process, so a value left by an earlier run is removed before the
        // first sign-in.
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        QVERIFY(standin.commandOk(QStringLiteral("adduser bob pw-b bob@example.test")));
        alice = signIn(QStringLiteral("alice"), QStringLiteral("pw-a"));
        QVERIFY(alice != 0);
        setCurrentUserId(alice);
        createGroupInfoTable(alice);
        createGroupUserInfoTable(alice);
        createGroupDevInfoTable(alice);
        // The notification arrives by reference, so its payload is copied into a Push that can be
        // examined after the signal has returned.
        connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, this, [this](NotifyInfoIncludeHeader &n) {
            Push p;
            p.type = n.getNotifyType();
            p.payload = QByteArray(n.getData(), n.getDataLength());
            p.srcId = n.srcId;
            p.destId = n.destId;
            clientPushes.append(p);
        });
    }

    void cleanupTestCase()
    {
        // The temporary folder is removed when the test object is destroyed, so the process steps
        // out of it first.
        QDir::setCurrent(oldCwd);
    }

    void createsAndFindsGroups()
    {
        // The quote and the percent signs would upset an unescaped SQL statement or a second pass
        // of QString::arg, and must come back unchanged.
        const auto made = createGroup(QStringLiteral("Plant's 100%"), QStringLiteral("line %1"));
        QCOMPARE(made.first, quint8(1));
        QVERIFY(made.second & kGroupTag);
        // A second group of the same name is refused with 14, even though its description differs.
        QCOMPARE(createGroup(QStringLiteral("Plant's 100%"), QString()).first, quint8(14));

        const auto info = getGroupInfo(made.second);
        QCOMPARE(info.first, quint8(1));
        QCOMPARE(info.second.groupName, QStringLiteral("Plant's 100%"));
        QCOMPARE(info.second.describe, QStringLiteral("line %1"));
        QCOMPARE(int(info.second.userRole), int(GroupRoleAdmin));
        QCOMPARE(modifyGroupNote(made.second, QStringLiteral("mine")), quint8(1));
        QCOMPARE(getGroupInfo(made.second).second.remarks, QStringLiteral("mine"));

        QHash<quint64, DGroupInfo *> found = searchGroup(QStringLiteral("100%"));
        QCOMPARE(found.size(), 1);
        QVERIFY(found.value(made.second));
        qDeleteAll(found);
        found = searchGroup(QStringLiteral("no such"));
        // A search without a match does not give an empty hash: it holds one entry with key 1 and
        // a null pointer. Callers must check the pointer before using it.
        QCOMPARE(found.size(), 1);
        QVERIFY(found.contains(1));
        QVERIFY(!found.value(1));
        QCOMPARE(deleteGroup(made.second), quint8(1));
        QCOMPARE(getGroupInfo(made.second).first, quint8(15));
    }

    void groupListComesInPages()
    {
        QVERIFY(standin.commandOk(QStringLiteral("pagesize 20")));
        for (int i = 0; i < 45; ++i)
            QVERIFY(newGroup(QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0'))) != 0);
        // Taken after the groups are made, so that only the list requests below count.
        const int before = tcpCount(QStringLiteral("1a11"));
        DGroupProcessor p;
        QHash<quint64, DGroupInfo *> groups = p.sendGetGroupList();
        QCOMPARE(p.pagedResult(), quint8(1));
        QCOMPARE(groups.size(), 45);
        // With 45 groups and pages of 20, the requests start at 0, 20 and 40 and bring 20, 20 and
        // 5 groups.
        QCOMPARE(p.pageStarts(), (QList<quint16>{0, 20, 40}));
        QCOMPARE(tcpCount(QStringLiteral("1a11")), before + 3);
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            QVERIFY(it.key() & kGroupTag);
            QCOMPARE(it.value()->groupId, it.key());
        }
        // The hash hands its DGroupInfo objects to the caller, who has to delete them.
        qDeleteAll(groups);
    }

    void refreshMirrorsIntoCache()
    {
        DGroupInfoList list;
        QSignalSpy done(&list, &DGroupInfoList::signal_updateList_finished);
        list.updateList();
        // The signal has already been counted here, because updateList returns only after the
        // whole exchange is over.
        QCOMPARE(done.count(), 1);
        QCOMPARE(list.lastResult(), quint8(1));
        QCOMPARE(list.getCount(), 45);
        QCOMPARE(cachedGroupRows(), 45);

        // A group the service no longer lists goes; a cached row of a listed
        // group is overwritten with what was fetched.
        const quint64 listed = list.getGroupHash().keys().first();
        const QString fetchedName = list.findGroup(listed)->groupName;
        GroupInfoRow stale;
        // An id the service never gave out, tagged like a real group, stands for a group that has
        // since disappeared.
        stale.groupID = qint64(kGroupTag | 0xABCDEF);
        stale.groupName = QStringLiteral("gone");
        saveGroupInfo(stale);
        GroupInfoRow old;
        old.groupID = qint64(listed);
        old.groupName = QStringLiteral("old name");
        saveGroupInfo(old);
        // The 45 rows grow by one only: the stale group is new, while the renamed row replaces the
        // one with the same id.
        QCOMPARE(cachedGroupRows(), 46);
        list.updateList();
        QCOMPARE(list.lastResult(), quint8(1));
        QCOMPARE(cachedGroupRows(), 45);
        CppSQLite3Query q;
        queryGroupInfo(q, quint64(stale.groupID));
        QVERIFY(q.eof());
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        queryGroupInfo(q, listed);
        QVERIFY(!q.eof());
        GroupInfoRow back;
        readGroupInfoRow(q, back);
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        QCOMPARE(back.groupName, fetchedName);
        QList<DGroupInfo *> copies;
        // These are copies owned by the caller; deleting them leaves the list's own objects
        // intact.
        list.getGroupList(copies, 0);
        QCOMPARE(copies.size(), 1);
        qDeleteAll(copies);
    }

    void shortOrRepeatedPagesKeepTheCache_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("requests");
        // The repeated page is noticed at the second request, which ends the paging there.
        QTest::newRow("page repeated") << "repeat" << 2;
        // One request more than the three that fetch a complete list, before the shortfall is
        // accepted as final.
        QTest::newRow("fewer than announced") << "short" << 4;
    }

    void shortOrRepeatedPagesKeepTheCache()
    {
        QFETCH(QString, fault);
        QFETCH(int, requests);
        DGroupInfoList list;
        list.updateList();
        QCOMPARE(list.getCount(), 45);
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1a11 ") + fault));
        const int before = tcpCount(QStringLiteral("1a11"));
        QElapsedTimer t;
        t.start();
        list.updateList();
        // The paging ends at once instead of asking until the wait runs out.
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(tcpCount(QStringLiteral("1a11")), before + requests);
        // An incomplete fetch has its own result code, and both the list and the cache keep the 45
        // groups of the last full update. Replacing them with the partial answer would delete
        // groups that still exist.
        QCOMPARE(list.lastResult(), DGroupProcessor::kIncompleteList);
        QCOMPARE(list.getCount(), 45);
        QCOMPARE(cachedGroupRows(), 45);
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1a11 none")));
    }

    void lostPageTimesOut()
    {
        DGroupInfoList list;
        list.updateList();
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1a11 lose 20")));
        // The lost page's local time-out is the normal path here; the pages
        // that are answered still have ample time, as their wait ends with
        // the reply.
        setRequestTimeoutFor(0x1A11, 300);
        QSignalSpy done(&list, &DGroupInfoList::signal_updateList_finished);
        list.updateList();
        // Lifted before the checks, since a failed comparison leaves the test and would carry the
        // short wait into later ones.
        setRequestTimeoutFor(0x1A11, -1);
        // The finished signal comes after a time-out as well, so a receiver has to look at
        // lastResult to tell success from failure.
        QCOMPARE(done.count(), 1);
        QCOMPARE(list.lastResult(), quint8(255));
        QCOMPARE(list.getCount(), 45);
        QCOMPARE(cachedGroupRows(), 45);
        QVERIFY(standin.commandOk(QStringLiteral("pagefault 1a11 none")));
    }

    void localModeReturnsAtOnce()
    {
        enterLocalMode();
        QElapsedTimer t;
        t.start();
        quint8 result = 0;
        const auto groups = getGroupList(&result);
        // The same 255 as for a time-out, but given at once, with no wait for a reply.
        QCOMPARE(result, quint8(255));
        QVERIFY(groups.isEmpty());
        QCOMPARE(deleteGroup(1), quint8(255));
        QVERIFY(t.elapsed() < 1000);
        enterOnlineMode();
    }

    void invitationAndJoinWithPushes()
    {
        OtherAccount other;
        QVERIFY(other.signIn(standin, QStringLiteral("bob"), QStringLiteral("pw-b")));
        bob = other.id;
        const quint64 g = newGroup(QStringLiteral("crew"));
        QVERIFY(g);
        QCOMPARE(inviteUserToGroup(g, bob), quint8(1));
        Push push;
        QVERIFY(other.nextPush(&push));
        QCOMPARE(push.type, quint16(0x1A07));
        QCOMPARE(u64At(push.payload, 0), g);
        QCOMPARE(push.srcId, alice);

        // Bob accepts: the frame goes back to the inviter.
        AssemblyData answer;
        // The answer is 17 bytes long: the decision at offset 0, where 125 accepts, the group id
        // at 1 and the inviter's id at 9. That is why the group is read at offset 1 below, but at
        // 0 in the invitation.
        answer.appendUInt8(quint8(125));
        answer.appendUInt64(g);
        answer.appendUInt64(alice);
        QCOMPARE(other.request(0x1A08, bytes(answer), alice), quint8(1));
        QVERIFY(waitForClientPush(0x1A08, &push));
        QCOMPARE(quint8(push.payload.at(0)), quint8(125));
        QCOMPARE(u64At(push.payload, 1), g);

        DGroupUserInfoList members(g);
        members.updateList();
        QCOMPARE(members.getCount(), 2);
        QVERIFY(members.getUserHash().contains(bob));
        QCOMPARE(members.getUserHash().value(bob)->groupId, g);
        QCOMPARE(int(members.getUserHash().value(bob)->userRole), int(GroupRoleOperator));
        // Updating the member list also writes the cache, which is queried here separately from
        // the list.
        QVERIFY(isGroupUserInCache(g, bob));

        // Bob asks to join a second group; alice answers the push's sender.
        const quint64 g2 = newGroup(QStringLiteral("second crew"));
        AssemblyData join;
        join.appendUInt64(g2);
        QCOMPARE(other.request(0x1A04, bytes(join)), quint8(1));
        QVERIFY(waitForClientPush(0x1A04, &push));
        QCOMPARE(push.srcId, bob);
        // The push's sender and receiver are passed on in the order they came; the call needs both
        // to match the answer to the waiting request.
        QCOMPARE(approvalJoinToGroup(push.srcId, push.destId, 125, g2, bob), quint8(1));
        QVERIFY(other.nextPush(&push));
        QCOMPARE(push.type, quint16(0x1A05));
        QCOMPARE(quint8(push.payload.at(0)), quint8(125));
        // The same answer again finds no request.
        QCOMPARE(approvalJoinToGroup(bob, alice, 125, g2, bob), quint8(20));
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("members %1").arg(g2), &rest));
        QVERIFY(rest.contains(QStringLiteral("%1:3").arg(bob)));

        QCOMPARE(setGroupManager(g, 2, bob), quint8(1));
        QVERIFY(other.nextPush(&push));
        QCOMPARE(push.type, quint16(0x1A30));

        // Bob leaves g2: alice hears of it and her member rows follow.
        DGroupUserInfoList second(g2);
        // Fetched before bob leaves, so that the later drop from 2 to 1 is a real change in this
        // list and its cached rows.
        second.updateList();
        QCOMPARE(second.getCount(), 2);
        AssemblyData quit;
        quit.appendUInt64(g2);
        QCOMPARE(other.request(0x1A06, bytes(quit)), quint8(1));
        QVERIFY(waitForClientPush(0x1A06, &push));
        // The list is fetched again by hand after the push; the cached row for bob goes with this
        // update.
        second.updateList();
        QCOMPARE(second.getCount(), 1);
        QVERIFY(!isGroupUserInCache(g2, bob));
    }

    void authorisationLists()
    {
        QString rest;
        // The group comes from the invitation test, which left alice and bob as its members.
        QVERIFY(standin.commandOk(QStringLiteral("groupof alice crew"), &rest));
        const quint64 g = rest.toULongLong();
        const quint64 d1 = addDevice(QStringLiteral("00-0A-FF-10-2B-C1"), QStringLiteral("press"), g);
        const quint64 d2 = addDevice(QStringLiteral("00-0A-FF-10-2B-C2"), QStringLiteral("oven"), g);
        const quint64 d3 = addDevice(QStringLiteral("00-0A-FF-10-2B-C3"), QStringLiteral("belt"), g);
        QVERIFY(d1 && d2 && d3);
        DGroupDevInfoList devices(g);
        devices.updateList();
        QCOMPARE(devices.getCount(), 3);
        QCOMPARE(devices.getDeviceHash().value(d1)->macAddr, QStringLiteral("00-0A-FF-10-2B-C1"));
        QVERIFY(!devices.isEmptyInCache());
        QCOMPARE(deleteGroup(g), quint8(124));

        OtherAccount other;
        QVERIFY(other.signIn(standin, QStringLiteral("bob"), QStringLiteral("pw-b")));
        // Device ids and values are matched by position, so both lists need the same length.
        // 0x1A33 grants several devices to one member.
        QCOMPARE(authorizeDevice(0x1A33, g, bob, {d1, d2}, {2, 2}), quint8(1));
        Push push;
        QVERIFY(other.nextPush(&push));
        QCOMPARE(push.type, quint16(0x1A33));
        QCOMPARE(u64At(push.payload, 0), alice);

        DGroupAuthDevInfoList byMember(g, bob);
        QSignalSpy done(&byMember, &DGroupAuthDevInfoList::signal_updateList_finished);
        byMember.updateList();
        QCOMPARE(done.count(), 1);
        QCOMPARE(byMember.getAuthDeviceCount(), 2);
        // The three devices of the group split into two authorised for bob, press and oven, and
        // one that is not, belt.
        QCOMPARE(byMember.getUnAuthDeviceCount(), 1);
        QList<DGroupDevInfo *> rest3;
        // The upper-case fragment finds "belt", so the search ignores case and matches part of a
        // name. The results are again the caller's to delete.
        byMember.searchUnAuthDeviceList(rest3, QStringLiteral("BEL"), 10);
        QCOMPARE(rest3.size(), 1);
        QCOMPARE(rest3.first()->deviceId, d3);
        qDeleteAll(rest3);

        DGroupUserInfoList members(g);
        members.updateList();
        DGroupAuthUserInfoList byDevice(g, d1);
        byDevice.updateList();
        QCOMPARE(byDevice.getAuthUserCount(), 1);
        QCOMPARE(int(byDevice.getAuthUserHash().value(bob)->userRole), int(GroupRoleManager));
        // Of the two members only bob was authorised for this device, which leaves alice.
        QCOMPARE(byDevice.getUnAuthUserCount(), 1);

        // 0x1A36 works the other way round, one device and a list of members, and takes the
        // authorisation away: bob is left with oven alone, so his counts go from 2 and 1 to 1 and
        // 2.
        QCOMPARE(authorizeDevice(0x1A36, g, d1, {bob}, {2}), quint8(1));
        QVERIFY(other.nextPush(&push));
        QCOMPARE(push.type, quint16(0x1A36));
        byMember.updateList();
        QCOMPARE(byMember.getAuthDeviceCount(), 1);
        QCOMPARE(byMember.getUnAuthDeviceCount(), 2);
        // A device of another group is refused as a whole.
        QCOMPARE(authorizeDevice(0x1A33, g, bob, {d3, 12345}, {2, 2}), quint8(18));
    }

    void transfersDevicesBetweenGroups()
    {
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("groupof alice crew"), &rest));
        const quint64 g = rest.toULongLong();
        const quint64 target = newGroup(QStringLiteral("target"));
        DGroupDevInfoList source(g);
        source.updateList();
        // Hash order is arbitrary; any of the three devices will do.
        const quint64 moving = source.getDeviceHash().keys().first();
        QCOMPARE(requestTransferDevice(g, target, {moving}), quint8(1));
        Push push;
        // Alice owns both groups, so the request she sends comes back to her own session as a
        // push, and she approves it herself.
        QVERIFY(waitForClientPush(0x1A21, &push));
        QCOMPARE(approvalTransferDevice(push.srcId, push.destId, 125, alice, g, target, {moving}), quint8(1));
        QVERIFY(waitForClientPush(0x1A22, &push));
        QCOMPARE(quint8(push.payload.at(0)), quint8(125));
        DGroupDevInfoList into(target);
        into.updateList();
        QCOMPARE(into.getCount(), 1);
        QVERIFY(into.getDeviceHash().contains(moving));
        source.updateList();
        QCOMPARE(source.getCount(), 2);

        QCOMPARE(removeDeviceFromGroup(target, {moving}), quint8(1));
        into.updateList();
        QCOMPARE(into.getCount(), 0);
        // Removing the last device must clear its cached row too, not just the list in memory.
        QVERIFY(into.isEmptyInCache());
    }

    void ownDevicesAndLongIdListsInBatches()
    {
        const quint64 a = addDevice(QStringLiteral("10-00-00-00-00-01"), QStringLiteral("mine-a"), 0);
        const quint64 b = addDevice(QStringLiteral("10-00-00-00-00-02"), QStringLiteral("mine-b"), 0);
        const auto listed = getMyDeviceList();
        QCOMPARE(listed.first, quint8(1));
        QVERIFY(listed.second.contains(a));
        QVERIFY(listed.second.contains(b));
        QCOMPARE(listed.second.value(a)->deviceName, QStringLiteral("mine-a"));
        qDeleteAll(listed.second);

        // 9000 ids do not fit one payload: two requests, nothing cut off.
        QList<quint64> ids{a};
        for (quint64 i = 0; i < 8998; ++i)
            ids.append(0x7000000000000000ULL + i);
        ids.append(b);
        const int before = tcpCount(QStringLiteral("1a37"));
        const auto removed = removeMyDevice(ids);
        QCOMPARE(removed.first, quint8(1));
        QCOMPARE(tcpCount(QStringLiteral("1a37")), before + 2);
        // Only ids that were really removed are reported, joined from both replies in request
        // order.
        QCOMPARE(removed.second, (QList<quint64>{a, b}));
        const auto after = getMyDeviceList();
        QVERIFY(!after.second.contains(a));
        QVERIFY(!after.second.contains(b));
        qDeleteAll(after.second);
    }

    void listDeletedWhileWaiting()
    {
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("groupof alice crew"), &rest));
        // The reply is kept until the list has gone.
        QVERIFY(standin.commandOk(QStringLiteral("hold 1a15")));
        // The QPointer turns null when the list is deleted, which lets the test check for the
        // deletion without touching freed memory.
        QPointer<DGroupUserInfoList> list = new DGroupUserInfoList(rest.toULongLong());
        QSignalSpy done(list.data(), &DGroupUserInfoList::signal_updateList_finished);
        bool released = false;
        // The timer fires inside the event loop that updateList runs while it waits, so the list
        // is destroyed in the middle of its own call. Only then is the held reply let go.
        QTimer::singleShot(0, [&, list] {
            QVERIFY(!list->isIdle());
            delete list.data();
            released = standin.commandOk(QStringLiteral("hold 1a15 off"));
        });
        list->updateList();
        // This fails too if the timer never ran during the wait or if the check inside it failed,
        // as either leaves the flag false.
        QVERIFY(released);
        QVERIFY(list.isNull());
        // A deleted list must not announce an update, not even for a reply that arrives
        // afterwards.
        QCOMPARE(done.count(), 0);
        // The late reply reaches no one. Replies come in order on the one
        // connection: once a later request is answered, it has been read.
        QCOMPARE(getGroupInfo(rest.toULongLong()).first, quint8(1));
    }
};

QTEST_MAIN(TstGroupRequests)
#include "tst_GroupRequests.moc"
