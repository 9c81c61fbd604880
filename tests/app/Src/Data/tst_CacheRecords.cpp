/*
 * Checks cached records on two journeys: from record bytes through parse() into objects, and from
 * objects or row structs through SQLite and back. The parse cases build records by hand with le64
 * and text, then compare the fields and the number of bytes consumed. The table cases first call a
 * create...Table function; for the group tables this also picks the account that later saves and
 * lookups work on, so the order of those calls matters. Queries are drained through readAll, which
 * also gives up the hold on the connection. Every case runs in its own temporary working
 * directory, and cleanup checks that the shared LocalDBOperator has no hold left.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "ClientSession.h"
#include "DGroupAuthDevInfo.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupInfo.h"
#include "DGroupInfoList.h"
#include "DGroupUserInfo.h"
#include "GroupDevInfoTable.h"
#include "GroupInfoTable.h"
#include "GroupUserInfoTable.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "MacAddress.h"
#include "MyDeviceInfo.h"
#include "MyDeviceInfoList.h"
#include "MyDeviceInfoTable.h"
#include "RemotePrgPortTable.h"
#include "UserInfo.h"
#include "UserInfoTable.h"

namespace {
// Builds the eight id bytes as they stand in a record, lowest byte first whatever the host's byte
// order: 0x1234 gives 34 12 and then six zero bytes.
QByteArray le64(quint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}
// Texts in a record end in a NUL and that byte counts towards the length: text("") is one byte,
// text("Al") three.
QByteArray text(const char *s) { return QByteArray(s) + '\0'; }

// Drains a query that already stands on its first row, so each row is read before nextRow moves on
// and an empty result gives an empty list. It also ends the query: the statement has to be
// finalized before finishQuery drops the hold, because a connection with a live statement cannot
// be closed. The caller can then reuse the same q.
template <class Row, class Read>
QList<Row> readAll(CppSQLite3Query &q, Read read)
{
    QList<Row> rows;
    while (!q.eof()) {
        Row r;
        read(q, r);
        rows.append(r);
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return rows;
}
}

class tst_CacheRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function, and around each data row where a
    // function has a _data partner.
    void init();
    void cleanup();

    void groupFormsAndTag_data();
    void groupFormsAndTag();
    void groupRecordCutShort();
    void memberAndDeviceRecords();
    void authRecords();
    void macText_data();
    void macText();
    void macTextToBytesOddInput();
    void loginRowsRoundTrip();
    void userProfile();
    void remotePorts();
    void groupRowsOfTwoAccounts();
    void groupDevicesSyncKeepsOtherAccount();
    void deviceListCopies();
    void myDeviceList();
    void updateGroupNameWithoutList();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_cwd;
};

void tst_CacheRecords::init()
{
    // The database file is opened by a relative name, so a new working directory means an empty
    // database. The old path is kept for cleanup.
    m_cwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_CacheRecords::cleanup()
{
    // The operator is one shared instance, so a hold left by an unfinished query or transaction
    // would carry over into the next case.
    QCOMPARE(LocalDBOperator::getInstance()->holdCount(), 0);
    // Leave the folder before it is deleted; some platforms refuse to remove a process's current
    // directory.
    QDir::setCurrent(m_cwd);
    delete m_dir;
}

void tst_CacheRecords::groupFormsAndTag_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("consumed");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("remarks");
    QTest::addColumn<QString>("describe");
    // The record carries the bare id. Every row expects parse to put 0x02 into the top byte,
    // giving 0x0200000000001234.
    const QByteArray id = le64(0x1234);
    // This form has no role byte: 8 id + 2 name + 2 description = 12 bytes. The role must drop to
    // 0 although the object starts as admin, while the remarks, which are not in the record, keep
    // their value.
    QTest::newRow("search form") << 0x1A03 << id + text("G") + text("D") << 8 + 2 + 2 << 0 << "kept" << "D";
    // 1 role + 8 id + 2 + 1 + 2 for the texts + 1 closing byte = 15. The empty middle text is the
    // remarks, so here "kept" is overwritten with nothing.
    QTest::newRow("info form") << 0x1A10 << QByteArray(1, 2) + id + text("A") + text("") + text("B") + '\x09' << 15
                               << 2 << "" << "B";
    // 1 role + 8 id + 2 name + 2 remarks = 13. The description is not part of this form and stays.
    QTest::newRow("list form") << 0x1A11 << QByteArray(1, 3) + id + text("A") + text("r") << 9 + 2 + 2 << 3 << "r"
                               << "kept";
    // Role 7 is read as 0; the record is not refused and is still consumed in full.
    QTest::newRow("list form, odd role") << 0x1A11 << QByteArray(1, 7) + id + text("A") + text("r") << 13 << 0
                                         << "r" << "kept";
}

void tst_CacheRecords::groupFormsAndTag()
{
    QFETCH(int, command);
    QFETCH(QByteArray, record);
    QFETCH(int, consumed);
    QFETCH(int, role);
    QFETCH(QString, remarks);
    QFETCH(QString, describe);
    DGroupInfo g;
    // These starting values tell a field the form leaves out from one it sets to empty.
    g.remarks = QStringLiteral("kept");
    g.describe = QStringLiteral("kept");
    g.userRole = GroupRoleAdmin;
    QCOMPARE(g.parse(record.constData(), record.size(), quint16(command)), consumed);
    QCOMPARE(g.groupId, quint64(0x0200000000001234ULL));
    QCOMPARE(int(g.userRole), role);
    QCOMPARE(g.remarks, remarks);
    QCOMPARE(g.describe, describe);
    QCOMPARE(g.parse(nullptr, 10, quint16(command)), 0);
}

void tst_CacheRecords::groupRecordCutShort()
{
    // Six bytes cover the role and five of the eight id bytes.
    const QByteArray rec = QByteArray(1, 1) + le64(5) + text("Name") + text("r");
    DGroupInfo g(77);
    // The body ends inside the id: nothing is read, nothing changes.
    QCOMPARE(g.parse(rec.constData(), 6, 0x1A11), 0);
    QCOMPARE(g.groupId, quint64(77));
}

void tst_CacheRecords::memberAndDeviceRecords()
{
    // 1 role + 8 id + 1 online + 3 name + 1 empty text + 1 head image = 15 bytes. The group is not
    // in the record, so the 9 given to the constructor must survive.
    const QByteArray user = QByteArray(1, 2) + le64(5) + QByteArray(1, 1) + text("Al") + text("") + QByteArray(1, 3);
    DGroupUserInfo u(9);
    QCOMPARE(u.parse(user.constData(), user.size()), 15);
    QCOMPARE(u.userId, quint64(5));
    QCOMPARE(int(u.userRole), 2);
    QCOMPARE(u.online, quint8(1));
    QCOMPARE(u.headImageId, quint8(3));
    QCOMPARE(u.groupId, quint64(9));
    QCOMPARE(DGroupUserInfo().online, quint8(2));

    // The length is given because the first MAC byte is zero, where a plain literal would end.
    const QByteArray mac("\x00\x0A\xFF\x10\x2B\xC3", 6);
    const QByteArray dev = le64(42) + QByteArray(1, 1) + mac + QByteArray(1, 0) + text("");
    DGroupDevInfo d;
    QCOMPARE(d.parse(dev.constData(), dev.size()), 17);
    QCOMPARE(d.deviceType, quint8(1));
    QCOMPARE(d.macAddr, QStringLiteral("00-0A-FF-10-2B-C3"));

    // 8 + 8 + 6 + 1 + 1 + 1 = 25 bytes. The group id already has its top byte set here and must
    // come out unchanged. Cut to 24, the record loses the NUL of its empty name.
    const QByteArray mine = le64(43) + le64(0x0200000000000007ULL) + mac + QByteArray(1, 0) + QByteArray(1, 1) + text("");
    MyDeviceInfo m;
    QCOMPARE(m.parse(mine.constData(), mine.size()), 25);
    QCOMPARE(m.deviceType, quint8(1));
    QCOMPARE(m.groupId, quint64(0x0200000000000007ULL));
    // Cut inside the name: refused.
    QCOMPARE(MyDeviceInfo().parse(mine.constData(), 24), 0);
}

void tst_CacheRecords::authRecords()
{
    // Forty characters plus the NUL make 41 bytes, so the device record is 8 + 1 + 41 + 6 + 1 + 1
    // = 58 and the user record 8 + 41 + 1 + 1 + 1 + 1 = 53.
    const QByteArray name40(40, 'n');
    const QByteArray mac(6, '\x01');
    const QByteArray dev = le64(8) + QByteArray(1, 9) + name40 + '\0' + mac + QByteArray(1, 0) + QByteArray(1, 5);
    DGroupAuthDevInfo d;
    QCOMPARE(d.parse(dev.constData(), dev.size()), 58);
    // The type comes out as 1 although the single bytes around the name and the MAC are 9, 0 and
    // 5. The 5 is the online state, taken as it stands.
    QCOMPARE(d.deviceType, quint8(1));
    QCOMPARE(d.online, quint8(5));
    const QByteArray user = le64(3) + name40 + '\0' + text("") + QByteArray(1, 4) + QByteArray(1, 1) + QByteArray(1, 0);
    DGroupAuthUserInfo u;
    QCOMPARE(u.parse(user.constData(), user.size()), 53);
    QCOMPARE(u.headImageId, quint8(4));
    QCOMPARE(u.online, quint8(1));
    QCOMPARE(int(u.userRole), 0);
}

void tst_CacheRecords::macText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("mixed") << QByteArray("\x00\x0A\xFF\x10\x2B\xC3", 6) << "00-0A-FF-10-2B-C3";
    QTest::newRow("zeros") << QByteArray(6, '\0') << "00-00-00-00-00-00";
}

void tst_CacheRecords::macText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(macBytesToText(reinterpret_cast<const unsigned char *>(bytes.constData())), text);
    QCOMPARE(macTextToBytes(text), bytes);
}

void tst_CacheRecords::macTextToBytesOddInput()
{
    // Odd text does not fail; it is converted part by part between the dashes. An empty string
    // still counts as one part and gives one zero byte.
    QCOMPARE(macTextToBytes(QString()), QByteArray(1, '\0'));
    // "zz" is no hex number and gives 00; of 0x1FF the low byte FF remains.
    QCOMPARE(macTextToBytes(QStringLiteral("zz-1FF")), QByteArray("\x00\xFF", 2));
    QCOMPARE(macTextToBytes(QStringLiteral("a--b")), QByteArray("\x0A\x00\x0B", 3));
    const unsigned char ip[4] = {127, 0, 0, 9};
    QCOMPARE(ipBytesToText(ip), QStringLiteral("127.0.0.9"));
    // The MAC fills the bits above the low 16, first byte lowest, and the low 16 bits hold 1.
    const unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    QCOMPARE(macToDeviceId(mac), quint64(0x0605040302010001ULL));
}

void tst_CacheRecords::loginRowsRoundTrip()
{
    createLoginInfoTable();
    LoginInfoRow a;
    // A quote would break SQL pasted together from text, and %1 would be filled in by a later
    // QString::arg; both must come back untouched.
    a.userName = QStringLiteral("o'neil");
    a.userPWD = QStringLiteral("prot'ected%1");
    a.rememberPWD = 1;
    a.lastLogin = 100;
    saveLoginInfo(a);
    LoginInfoRow b = a;
    b.userName = QStringLiteral("b");
    b.lastLogin = 200;
    saveLoginInfo(b);
    a.autoLogin = 1;
    saveLoginInfo(a); // replaces as a whole
    LoginInfoRow ghost;
    ghost.userName = QStringLiteral("O'NEIL");
    ghost.userPWD = QStringLiteral("x");
    updateLoginInfo(ghost); // differently cased: no row
    CppSQLite3Query q;
    queryLoginInfoList(q);
    const auto rows = readAll<LoginInfoRow>(q, readLoginInfoRow);
    // The second save of o'neil added no row and the ghost update matched none. o'neil (lastLogin
    // 100) comes before b (200) although it was written last.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).userName, QStringLiteral("o'neil"));
    QCOMPARE(rows.at(0).userPWD, QStringLiteral("prot'ected%1"));
    QCOMPARE(rows.at(0).autoLogin, 1);
    QCOMPARE(rows.at(1).userName, QStringLiteral("b"));
    deleteLoginInfo(QStringLiteral("b"));
    queryLoginInfoList(q);
    QCOMPARE(readAll<LoginInfoRow>(q, readLoginInfoRow).size(), 1);
}

void tst_CacheRecords::userProfile()
{
    createUserInfoTable(10);
    UserInfo empty(0);
    empty.loadFromDB(0);
    QVERIFY(empty.userName.isEmpty());
    UserInfo u(10);
    u.userName = QStringLiteral("ann");
    u.nickName = QStringLiteral("it's 50%");
    u.saveToDB();
    // No saveToDB follows, so the setter itself must write the signature for the load below to
    // find it.
    u.setSignature(QStringLiteral("sig %1 %2"));
    UserInfo back(0);
    back.loadFromDB(10);
    QCOMPARE(back.userId, quint64(10));
    QCOMPARE(back.nickName, QStringLiteral("it's 50%"));
    QCOMPARE(back.signature, QStringLiteral("sig %1 %2"));
    // The quit-time clear follows the signed-in account, not the module's.
    setCurrentUserId(11);
    clearUserInfoTable();
    // Start from a blank object, so that the name has to come from the table and not from the
    // earlier load.
    back = UserInfo(0);
    back.loadFromDB(10);
    QCOMPARE(back.userName, QStringLiteral("ann"));
    setCurrentUserId(10);
    clearUserInfoTable();
    back = UserInfo(0);
    back.loadFromDB(10);
    QVERIFY(back.userName.isEmpty());
    // The current user id is shared by the whole process; put it back for the cases that follow.
    setCurrentUserId(0);
}

void tst_CacheRecords::remotePorts()
{
    createRemotePrgPortInfoTable();
    beginRemotePrgPortTransaction();
    saveRemotePrgPortInfo(1, 0xA, 20000);
    saveRemotePrgPortInfo(2, 0xA, 20000);
    commitRemotePrgPortTransaction();
    beginRemotePrgPortTransaction();
    // The delete and the new save are committed as separate batches. Afterwards 1 has a single
    // row, with device 0xB in place of 0xA.
    deleteRemotePrgPortInfo(1, 0xB, 20000, 0);
    commitRemotePrgPortTransaction();
    beginRemotePrgPortTransaction();
    saveRemotePrgPortInfo(1, 0xB, 20000);
    commitRemotePrgPortTransaction();
    CppSQLite3Query q;
    selectRemotePrgPortInfo(q, 1);
    auto rows = readAll<RemotePrgPortRow>(q, readRemotePrgPortInfo);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().deviceId, quint64(0xB));
    beginRemotePrgPortTransaction();
    // With 1 as the last argument the zero device and port do not narrow the delete: all rows of 1
    // go, and the row of 2 stays.
    deleteRemotePrgPortInfo(1, 0, 0, 1);
    commitRemotePrgPortTransaction();
    selectRemotePrgPortInfo(q, 1);
    QVERIFY(readAll<RemotePrgPortRow>(q, readRemotePrgPortInfo).isEmpty());
    selectRemotePrgPortInfo(q, 2);
    QCOMPARE(readAll<RemotePrgPortRow>(q, readRemotePrgPortInfo).size(), 1);
}

void tst_CacheRecords::groupRowsOfTwoAccounts()
{
    const quint64 gid = kGroupTag | 5;
    // Both accounts store the same group id. createGroupInfoTable also makes its account the
    // current one, so each save lands under the account of that round.
    for (quint64 account : {1, 2}) {
        createGroupInfoTable(account);
        DGroupInfo g(gid);
        g.groupName = QStringLiteral("Bob's 100% group %1").arg(account);
        g.userRole = GroupRoleManager;
        g.saveToDB();
    }
    createGroupInfoTable(1);
    QVERIFY(isGroupInCache(gid));
    QVERIFY(isGroupNameInCache(QStringLiteral("Bob's 100% group 1")));
    QVERIFY(!isGroupNameInCache(QStringLiteral("Bob's 100% group 2")));
    DGroupInfo back;
    back.loadFromDB(gid);
    QCOMPARE(back.groupId, gid);
    QCOMPARE(back.groupName, QStringLiteral("Bob's 100% group 1"));
    QCOMPARE(int(back.userRole), 2);
    back.setDescribe(QStringLiteral("d'%"));
    deleteAllGroupInfo();
    QVERIFY(!isGroupInCache(gid));
    createGroupInfoTable(2);
    QVERIFY(isGroupInCache(gid));
    DGroupInfo other;
    other.loadFromDB(gid);
    QVERIFY(other.describe.isEmpty());
}

void tst_CacheRecords::groupDevicesSyncKeepsOtherAccount()
{
    const quint64 gid = kGroupTag | 9;
    createGroupDevInfoTable(2);
    DGroupDevInfo theirs(gid, 100);
    theirs.deviceName = QStringLiteral("theirs");
    theirs.saveToDB();

    createGroupDevInfoTable(1);
    DGroupDevInfoList list(gid);
    for (quint64 id : {100, 101, 102}) {
        auto *d = new DGroupDevInfo(gid, id);
        d->deviceName = QStringLiteral("dev'%1%").arg(id);
        d->online = id == 101 ? 1 : 0;
        list.getDeviceHash().insert(id, d);
    }
    // The spy is read with no event loop in between, so reload has to emit the signal before it
    // returns.
    QSignalSpy done(&list, &DGroupDevInfoList::signal_updateList_finished);
    list.reload();
    QCOMPARE(done.count(), 1);
    QCOMPARE(list.getOnlineCount(), 1);
    QVERIFY(!list.isEmptyInCache());

    // Second reload with fewer devices: the dropped one's row goes.
    list.removeDevices({102});
    list.reload();
    CppSQLite3Query q;
    queryGroupDevInfoOfGroup(q, gid);
    auto rows = readAll<GroupDevInfoRow>(q, readGroupDevInfoRow);
    QCOMPARE(rows.size(), 2);
    for (const auto &r : rows)
        QCOMPARE(r.deviceName, QStringLiteral("dev'%1%").arg(r.deviceID));

    DGroupDevInfo loaded;
    loaded.loadFromDB(gid, 101);
    QCOMPARE(loaded.online, quint8(1));
    // Starts as device 2 of group 1; a load that finds no row must leave it that way.
    DGroupDevInfo none(1, 2);
    none.loadFromDB(gid, 999);
    QCOMPARE(none.deviceId, quint64(2));

    // Account 2's row of the same device is untouched.
    createGroupDevInfoTable(2);
    queryGroupDevInfoOfGroup(q, gid);
    rows = readAll<GroupDevInfoRow>(q, readGroupDevInfoRow);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().deviceName, QStringLiteral("theirs"));

    // Switch back first: the delete works on the rows of the current account.
    createGroupDevInfoTable(1);
    DGroupDevInfoList::deleteGroupDevicesFromCache(gid);
    QVERIFY(list.isEmptyInCache());
}

void tst_CacheRecords::deviceListCopies()
{
    createGroupDevInfoTable(1);
    DGroupDevInfoList list(kGroupTag | 1);
    for (quint64 id : {1, 2, 3, 4}) {
        auto *d = new DGroupDevInfo(kGroupTag | 1, id);
        d->online = id <= 2 ? 1 : 0;
        list.getDeviceHash().insert(id, d);
    }
    list.reload();
    QList<DGroupDevInfo *> copies;
    // Devices 1 and 2 are online. Asked for three of four, the list gives both online ones first,
    // then one offline.
    list.getDeviceList(copies, 3);
    QCOMPARE(copies.size(), 3);
    QCOMPARE(copies.at(0)->online, quint8(1));
    QCOMPARE(copies.at(1)->online, quint8(1));
    QCOMPARE(copies.at(2)->online, quint8(0));
    // The caller owns the copies. qDeleteAll leaves the dead pointers in the QList, so it is
    // cleared before it is filled again.
    qDeleteAll(copies);
    copies.clear();
    // Asking for 0 still gives one device.
    list.getDeviceList(copies, 0);
    QCOMPARE(copies.size(), 1);
    qDeleteAll(copies);
    // Updating a device the list does not hold must not add it.
    DGroupDevInfo stranger(kGroupTag | 1, 77);
    list.updateDevice(&stranger);
    QCOMPARE(list.getCount(), 4);
}

void tst_CacheRecords::myDeviceList()
{
    MyDeviceInfoList list;
    QHash<quint64, MyDeviceInfo *> hash;
    for (quint64 id : {1, 2, 3}) {
        auto *d = new MyDeviceInfo(id);
        d->online = id == 1 ? 1 : 0;
        hash.insert(id, d);
    }
    QSignalSpy done(&list, &MyDeviceInfoList::signal_updateList_finished);
    list.setDeviceHash(1, hash);
    QCOMPARE(done.count(), 1);
    QList<MyDeviceInfo *> copies;
    // Unlike the group's list, this one does not cut: asked for 2 of its three devices it gives
    // none, asked for 3 it gives all.
    list.getDeviceList(copies, 2);
    QVERIFY(copies.isEmpty());
    list.getDeviceList(copies, 3);
    QCOMPARE(copies.size(), 3);
    // QHash has no fixed order, so device 1 comes first because it is the online one.
    QCOMPARE(copies.first()->deviceId, quint64(1));
    qDeleteAll(copies);
    // State 2 does not count as online, and the device moves to the end of the offline ids.
    list.setDeviceState(1, 2);
    QCOMPARE(list.getOnlineCount(), 0);
    QCOMPARE(list.getOfflineIds().last(), quint64(1));
    // A failed refresh keeps what the list showed.
    auto *stray = new MyDeviceInfo(9);
    list.setDeviceHash(255, {{9, stray}});
    QCOMPARE(list.getCount(), 3);
    QCOMPARE(list.lastResult(), quint8(255));
    QCOMPARE(done.count(), 1);
    list.removeDevice(2);
    QCOMPARE(list.getCount(), 2);
    // Removing an id that is already gone changes nothing.
    list.removeDevice(2);
    QCOMPARE(list.getCount(), 2);

    createMyDeviceInfoTable(1);
    MyDeviceInfoRow row;
    row.deviceID = 5;
    row.deviceName = QStringLiteral("m'%");
    saveMyDeviceInfo(row);
    MyDeviceInfo back;
    back.loadFromDB(5);
    QCOMPARE(back.deviceName, QStringLiteral("m'%"));
}

void tst_CacheRecords::updateGroupNameWithoutList()
{
    DGroupInfoList::setShared(nullptr);
    MyDeviceInfo d(1);
    d.groupName = QStringLiteral("before");
    d.updateGroupName(kGroupTag | 1); // no group list: no group
    QCOMPARE(d.groupName, QStringLiteral("before"));
    auto *groups = new DGroupInfoList;
    DGroupInfoList::setShared(groups);
    DGroupInfo g(kGroupTag | 1);
    g.groupName = QStringLiteral("G1");
    createGroupInfoTable(1);
    // The group is new to this list, yet its name can be looked up afterwards.
    groups->updateGroup(&g);
    d.updateGroupName(kGroupTag | 1);
    QCOMPARE(d.groupName, QStringLiteral("G1"));
    delete groups; // the shared pointer follows
    QVERIFY(!DGroupInfoList::shared());
    d.updateGroupName(kGroupTag | 2);
    QCOMPARE(d.groupName, QStringLiteral("G1"));
}

// A QCoreApplication is enough here. The moc output is included below because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_CacheRecords)
#include "tst_CacheRecords.moc"
