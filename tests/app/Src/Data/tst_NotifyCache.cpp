/*
 * Tests that summary, group join and device transfer notifications survive the way from memory or
 * a binary payload into SQLite tables and back. The helpers at the top build payloads and
 * notifications. The tests hand these to a list, which stores them, then load a fresh list and
 * compare, as after an application restart. Each test function, and each data row of one, runs
 * between init() and cleanup(), so it starts with empty tables in its own directory. All database
 * access goes through the one LocalDBOperator instance, so a query must be finished before the
 * test ends.
 */
#include "NotifyPayloadBuilder.h"

#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "DeviceTransDvcInfo.h"
#include "DeviceTransDvcInfoList.h"
#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "GroupNotifyRow.h"
#include "LocalDBOperator.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "SummaryNotifyRow.h"
#include "TransferDevInfoRow.h"
#include "TransferDevNotifyRow.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// The insert statement in oldDeviceTableIsRekeyedWithItsRows() spells this id as a literal 7, so
// change both together.
const quint64 Account = 7;
// U+3001, the ideographic comma, is what the request text puts between device names.
const QString Comma = QString(QChar(0x3001));

// Returns the first column of every result row as unsigned 64-bit values, or an empty list when
// the query fails. No order is promised unless the SQL asks for one.
QList<quint64> column(const QString& sql, const QVariantList& values = QVariantList())
{
    QList<quint64> out;
    CppSQLite3Query q;
    if (LocalDBOperator::getInstance()->execQuery(sql, q, values)) {
        while (!q.eof()) {
            out.append(LocalDBOperator::columnUInt64(q, 0));
            LocalDBOperator::nextRow(q);
        }
        // The query is finalized and then reported as finished, since cleanup() expects a hold
        // count of zero.
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
    }
    return out;
}

// The caller gets a bare pointer and passes it to a list's addNotify(), which takes it over.
NotifySummary* summary(quint64 id, const QString& title = QStringLiteral("t"))
{
    auto* s = new NotifySummary;
    s->notifyId = id;
    s->notifyType = 0x1A01;
    s->notifyTitle = title;
    s->notifyContent = QStringLiteral("c");
    return s;
}

// The payload always names group 5 and user 12, whatever src is, so a test can tell srcId from the
// parsed userId. The quotes in the group name would break SQL pasted together without escaping.
DGroupJoinNotify* joinRequest(quint64 notifyId, quint16 type, quint64 src, quint64 dest)
{
    auto* n = new DGroupJoinNotify;
    const QByteArray p = NotifyPayloadBuilder().u64(5).text("Line 'A'").u64(12).text("bob");
    n->srcId = src;
    n->destId = dest;
    n->parse(p.constData(), type, 1, p.size());
    n->notifyId = notifyId;
    n->notifyType = type;
    return n;
}

// Layout: user id and name, source group id and name, destination group id and name, a 16-bit
// device count, then an id and a name for each device.
QByteArray transferPayload(const QList<QPair<quint64, QString>>& devices)
{
    NotifyPayloadBuilder b;
    b.u64(12).text("bob").u64(5).text("Src").u64(6).text("Dst").u16(quint16(devices.size()));
    for (const auto& d : devices)
        b.u64(d.first).text(d.second);
    return b;
}

// Parsing a valid payload also writes its device rows, even if the request never joins a list. The
// ids are therefore set before parse(), so that the rows are filed under this notifyId.
std::unique_ptr<DeviceTransReqNotify> transferRequest(quint64 notifyId, const QByteArray& payload,
                                                      bool* ok = nullptr)
{
    auto n = std::make_unique<DeviceTransReqNotify>();
    n->notifyId = notifyId;
    n->notifyType = 0x1A21;
    n->srcId = 12;
    n->destId = Account;
    const bool parsed = n->parse(payload.constData(), payload.size());
    if (ok)
        *ok = parsed;
    return n;
}

// Reads the table through a new list each time, so the result shows what is stored and not what
// some request still holds in memory.
QStringList deviceNamesOf(quint64 notifyId)
{
    DeviceTransDvcInfoList list;
    list.loadFromDB(Account, notifyId);
    QStringList names;
    for (const DeviceTransDvcInfo* d : list.getDeviceList())
        names.append(d->deviceName);
    return names;
}
}

// Notification lists and their cache tables, on a private database file.
class TstNotifyCache : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;

    void createTables(quint64 account)
    {
        createSummaryNotifyTable(account);
        createGroupNotifyTable(account);
        createTransferDevNotifyTable(account);
        createTransferDevInfoTable(account);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Comes before the tables are created, so that a database opened by relative path lands in
        // this test's directory.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        setCurrentUserId(Account);
        createTables(Account);
    }

    void cleanup()
    {
        QCOMPARE(LocalDBOperator::getInstance()->holdCount(), 0);
        // The process leaves the directory before it is deleted, because some platforms refuse to
        // remove a current directory.
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // The list holds at most 200 entries. Adding ids 1 to 201 pushes out id 1 and leaves 2 to 201,
    // oldest first.
    void summaryKeepsTheNewestInMemory()
    {
        NotifySummaryList list;
        for (quint64 id = 1; id <= 201; ++id)
            list.addNotify(summary(id));
        QCOMPARE(list.getNotifyList().size(), 200);
        QCOMPARE(list.getNotifyList().first()->notifyId, quint64(2));
        QCOMPARE(list.getNotifyList().last()->notifyId, quint64(201));
        // The trimmed entry's row stays; the new one's is written.
        QVERIFY(isNotifySummaryStored(Account, 1));
        QVERIFY(isNotifySummaryStored(Account, 201));
        QVERIFY(!isNotifySummaryStored(Account + 1, 201));
        QVERIFY(!isNotifySummaryStored(Account, 202));
        // Only the table holds entry 1 now.
        list.removeNotify(1);
        // Removing an id that is no longer in memory does not reach its row.
        QVERIFY(isNotifySummaryStored(Account, 1));
    }

    // The table limit is 300 rows: one case lies above it, one exactly on it, and one below it but
    // still above the 200 entries kept in memory.
    void signInPrunesTheTable_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("305 rows") << 305;
        QTest::newRow("exactly 300") << 300;
        QTest::newRow("250 rows") << 250;
    }

    // Worked case with 305 rows: the ids are 10 to 3050, the table keeps the newest 300, starting
    // at (305 - 300 + 1) * 10 = 60, and memory gets the newest 200, starting at 1060. With 250
    // rows nothing is pruned and memory starts at 510.
    void signInPrunesTheTable()
    {
        QFETCH(int, stored);
        // Stored in shuffled order, so the file's own order is not the ids'.
        std::vector<quint64> ids;
        for (int i = 1; i <= stored; ++i)
            ids.push_back(quint64(i) * 10);
        std::shuffle(ids.begin(), ids.end(), *QRandomGenerator::global());
        {
            NotifySummaryList writer;
            for (quint64 id : ids)
                writer.addNotify(summary(id));
        }
        // Another account's rows are not pruned.
        createSummaryNotifyTable(Account + 1);
        {
            NotifySummaryList other;
            for (int i = 1; i <= 3; ++i)
                other.addNotify(summary(quint64(i)));
        }
        // addNotify() takes no account, yet the three rows above are expected under Account + 1:
        // the table call selects the account for later writes. This one switches back.
        createSummaryNotifyTable(Account);

        NotifySummaryList list;
        list.loadFromDB(Account);
        const QString count = QStringLiteral("select notifyID from DT_SummaryNotify where accountID = ?");
        QList<quint64> kept = column(count, {Account});
        // The select has no order clause, so the ids are sorted before the smallest is checked.
        std::sort(kept.begin(), kept.end());
        const int expectKept = qMin(stored, 300);
        QCOMPARE(kept.size(), expectKept);
        QCOMPARE(kept.first(), quint64(stored - expectKept + 1) * 10);
        QCOMPARE(column(count, {Account + 1}).size(), 3);

        const QList<NotifySummary*>& mem = list.getNotifyList();
        QCOMPARE(mem.size(), 200);
        // Entries must come in ascending id order although they were stored shuffled.
        for (int i = 0; i < mem.size(); ++i)
            QCOMPARE(mem.at(i)->notifyId, quint64(stored - 200 + 1 + i) * 10);
    }

    void summaryRoundTrip()
    {
        // Quotes, a percent sign and a %1 marker would be damaged by unescaped SQL or by a later
        // QString::arg() pass.
        const QString title = QStringLiteral("it's 50% 'done' %1");
        {
            NotifySummaryList list;
            NotifySummary* s = summary(9, title);
            s->needProcessFlag = 1;
            s->portraitPath = QStringLiteral(":/images/msg.png");
            list.addNotify(s);
            list.addNotify(summary(10));
            // These setters run after the entry was stored, so the values read back below prove
            // that they update the row too.
            s->setUnreadStatus(1);
            s->setProcessStatus(1);
            s->setNotifyContent(QStringLiteral("Line 1\nAgreed ('yes')"));
            QCOMPARE(list.updateUnreadCount(), 1);
        }
        NotifySummaryList list;
        list.loadFromDB(Account);
        QCOMPARE(list.getNotifyList().size(), 2);
        const NotifySummary* s = list.getNotifyList().first();
        QCOMPARE(s->notifyId, quint64(9));
        QCOMPARE(s->notifyType, quint16(0x1A01));
        QCOMPARE(s->notifyTitle, title);
        QCOMPARE(s->notifyContent, QStringLiteral("Line 1\nAgreed ('yes')"));
        QCOMPARE(s->portraitPath, QStringLiteral(":/images/msg.png"));
        QCOMPARE(s->needProcessFlag, quint8(1));
        QCOMPARE(s->unreadStatus, quint8(1));
        QCOMPARE(s->processStatus, quint8(1));
        // The test never sets notifyTime, so a valid time here was filled in by the code under
        // test.
        QVERIFY(QDateTime::fromString(s->notifyTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        QCOMPARE(list.updateUnreadCount(), 1);

        list.removeAllNotify(Account);
        QVERIFY(list.getNotifyList().isEmpty());
        QVERIFY(!isNotifySummaryStored(Account, 10));
    }

    void joinRequestsSurviveARestart()
    {
        {
            DGroupJoinNotifyList list;
            list.addNotify(joinRequest(100, 0x1A04, 12, Account));
            list.addNotify(joinRequest(101, 0x1A07, 13, Account));
        }
        // A row of another account is not listed.
        createGroupNotifyTable(Account + 1);
        {
            DGroupJoinNotifyList other;
            other.addNotify(joinRequest(102, 0x1A23, 14, Account + 1));
        }
        createGroupNotifyTable(Account);

        DGroupJoinNotifyList list;
        list.loadFromDB(Account);
        QCOMPARE(list.getNotifyList().size(), 2);
        const DGroupJoinNotify* n = list.findNotify(101);
        QVERIFY(n);
        QCOMPARE(n->notifyType, quint16(0x1A07));
        QCOMPARE(n->srcId, quint64(13));
        QCOMPARE(n->destId, Account);
        QCOMPARE(n->groupId, quint64(5));
        QCOMPARE(n->groupName, QStringLiteral("Line 'A'"));
        QCOMPARE(n->userId, quint64(12));
        QCOMPARE(n->userName, QStringLiteral("bob"));
        QVERIFY(!list.findNotify(102));

        // A second sign-in of the same account adds nothing twice.
        list.loadFromDB(Account);
        QCOMPARE(list.getNotifyList().size(), 2);

        // Unknown id: neither list nor table changes.
        DGroupJoinNotify stranger;
        stranger.notifyId = 555;
        // The stranger lives on the stack, so removing an unknown id must not delete the pointer
        // passed in.
        list.removeNotify(&stranger);
        QCOMPARE(list.getNotifyList().size(), 2);

        list.removeNotify(list.findNotify(100));
        QCOMPARE(list.getNotifyList().size(), 1);
        // A separate list shows that the removal reached the table and not just memory.
        DGroupJoinNotifyList reloaded;
        reloaded.loadFromDB(Account);
        QCOMPARE(reloaded.getNotifyList().size(), 1);

        // Another account signing in does not see these requests.
        list.loadFromDB(Account + 1);
        // Loading replaces the previous account's entries: request 101 is gone and only 102 is
        // listed.
        QCOMPARE(list.getNotifyList().size(), 1);
        QVERIFY(list.findNotify(102));

        list.removeAllNotify(Account + 1);
        reloaded.loadFromDB(Account + 1);
        QVERIFY(reloaded.getNotifyList().isEmpty());
    }

    void transferRequestTexts_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        const QString head = QStringLiteral(
            "The user bob applies to transfer some devices from the group named Src to your group named Dst, \n");
        QTest::newRow("three devices")
            << transferPayload({{1, "P1"}, {2, "P2"}, {3, "P3"}})
            << head + "device count: 3, device name: P1" + Comma + "P2" + Comma + "P3. \nAgree/Refuse?" << 3;
        QTest::newRow("one device") << transferPayload({{1, "P1"}})
                                    << head + "device count: 1, device name: P1. \nAgree/Refuse?" << 1;
        // A count of zero is a valid payload. The name part of the text is then empty and no
        // device row is written.
        QTest::newRow("no devices") << transferPayload({})
                                    << head + "device count: 0, device name: . \nAgree/Refuse?" << 0;
    }

    void transferRequestTexts()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QFETCH(int, rows);
        bool ok = false;
        // Id 300 can be reused by each data row because init() gives every row a new database.
        auto n = transferRequest(300, payload, &ok);
        QVERIFY(ok);
        QCOMPARE(n->notifyTitle, QStringLiteral("Device Transfer Request"));
        QCOMPARE(n->notifyContent, text);
        QCOMPARE(n->srcUserId, quint64(12));
        QCOMPARE(n->srcGroupId, quint64(5));
        QCOMPARE(n->destGroupName, QStringLiteral("Dst"));
        QCOMPARE(deviceNamesOf(300).size(), rows);
    }

    void truncatedTransferRequestStoresNothing()
    {
        const QByteArray payload = transferPayload({{1, "P1"}, {2, "P2"}});
        // Tries every proper prefix, from empty to one byte short. Some cuts fall inside the
        // second device, when the first is already complete, and even then no row may be stored.
        for (int n = 0; n < payload.size(); ++n) {
            // Starts as true, so the check fails unless parse() really reports false.
            bool ok = true;
            auto r = transferRequest(301, payload.left(n), &ok);
            QVERIFY(!ok);
            QVERIFY(r->notifyContent.isEmpty());
        }
        QVERIFY(deviceNamesOf(301).isEmpty());
        // A count far beyond the payload is rejected the same way.
        bool ok = true;
        QByteArray oversize = transferPayload({{1, "P1"}});
        // Turns the count from 1 into 0xFF01, or 65281, with one device following. The offset is
        // counted back over that device, so it changes with the length of its name.
        oversize[oversize.size() - 12] = char(0xFF); // high byte of the count
        transferRequest(302, oversize, &ok);
        QVERIFY(!ok);
        QVERIFY(deviceNamesOf(302).isEmpty());
    }

    void transferRequestsSurviveARestart()
    {
        {
            DeviceTransReqNotifyList list;
            auto a = transferRequest(400, transferPayload({{1, "P1"}, {2, "P2"}}));
            auto b = transferRequest(401, transferPayload({{2, "P2"}, {3, "P3"}}));
            // release() hands ownership to the list, so the unique_ptr no longer deletes the
            // request.
            list.addNotify(a.release());
            list.addNotify(b.release());
            // A request answered earlier left device rows behind.
            transferRequest(399, transferPayload({{9, "P9"}}));
        }
        // Both requests keep their own row for the shared device.
        QCOMPARE(deviceNamesOf(400), (QStringList{"P1", "P2"}));
        QCOMPARE(deviceNamesOf(401), (QStringList{"P2", "P3"}));

        // Quitting keeps the devices of pending requests only.
        clearTransferDevInfoTable();
        // Request 399 has no stored notification, so its device goes, while those of 401 are still
        // found below.
        QCOMPARE(deviceNamesOf(399), QStringList());

        DeviceTransReqNotifyList list;
        list.loadFromDB(Account);
        QCOMPARE(list.getNotifyList().size(), 2);
        const DeviceTransReqNotify* n = list.findNotify(401);
        QVERIFY(n);
        QCOMPARE(n->notifyType, quint16(0x1A21));
        QCOMPARE(n->srcId, quint64(12));
        QCOMPARE(n->destId, Account);
        QCOMPARE(n->srcUserName, QStringLiteral("bob"));
        QCOMPARE(n->srcGroupName, QStringLiteral("Src"));
        QCOMPARE(n->destGroupId, quint64(6));
        QCOMPARE(deviceNamesOf(401), (QStringList{"P2", "P3"}));

        list.loadFromDB(Account);
        QCOMPARE(list.getNotifyList().size(), 2);

        DeviceTransReqNotify stranger;
        stranger.notifyId = 999;
        list.removeNotify(&stranger);
        QCOMPARE(list.getNotifyList().size(), 2);

        // Removing a request deletes its own device rows only: P2 also belongs to 401 and must
        // stay there.
        list.removeNotify(list.findNotify(400));
        QVERIFY(deviceNamesOf(400).isEmpty());
        QCOMPARE(deviceNamesOf(401).size(), 2);
        list.removeAllNotify(Account);
        QVERIFY(list.getNotifyList().isEmpty());
        QVERIFY(deviceNamesOf(401).isEmpty());
        DeviceTransReqNotifyList reloaded;
        reloaded.loadFromDB(Account);
        QVERIFY(reloaded.getNotifyList().isEmpty());
    }

    // The table row keeps the full value 0x11A21, which needs 17 bits. The notification's 16-bit
    // field drops the top bit and holds 0x1A21.
    void notifyTypeKeepsItsLow16Bits()
    {
        TransferDevNotifyRow row;
        row.notifyId = 500;
        row.notifyType = 0x11A21;
        saveTransferDevNotify(row);
        CppSQLite3Query q;
        queryTransferDevNotify(q, Account);
        QVERIFY(!q.eof());
        TransferDevNotifyRow read;
        readTransferDevNotifyRow(q, read);
        // The query function leaves the query open for the caller, who must close it here before
        // the list runs its own.
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        QCOMPARE(read.notifyType, 0x11A21);
        DeviceTransReqNotifyList list;
        list.loadFromDB(Account);
        QCOMPARE(list.findNotify(500)->notifyType, quint16(0x1A21));
    }

    void oldDeviceTableIsRekeyedWithItsRows()
    {
        LocalDBOperator* db = LocalDBOperator::getInstance();
        db->execDML(QStringLiteral("drop table DT_TransferDevInfo"));
        // The old layout has deviceID alone as its key, so one device could not belong to two
        // requests.
        db->execDML(QStringLiteral(
            "create table DT_TransferDevInfo ([accountID] INTEGER, [notifyID] INTEGER, [srcGroupID] INTEGER, "
            "[srcGroupName] TEXT, [destGroupID] INTEGER, [destGroupName] TEXT, [deviceID] INTEGER, "
            "[deviceName] TEXT,PRIMARY KEY([deviceID]))"));
        db->execDML(QStringLiteral("insert into DT_TransferDevInfo values(7, 600, 5, 'Src', 6, 'Dst', 1, 'P1')"));

        createTransferDevInfoTable(Account);
        // The row inserted under the old key must still be there after the table is rebuilt.
        QCOMPARE(deviceNamesOf(600), QStringList{"P1"});
        // Device 1 is stored again under another request. Both rows must now exist side by side,
        // which the old key would not allow.
        transferRequest(601, transferPayload({{1, "P1"}}));
        QCOMPARE(deviceNamesOf(600), QStringList{"P1"});
        QCOMPARE(deviceNamesOf(601), QStringList{"P1"});
        // Creating again leaves the new layout as it is.
        createTransferDevInfoTable(Account);
        QCOMPARE(deviceNamesOf(601), QStringList{"P1"});
    }
};

// Runs the tests with a QCoreApplication, without a GUI. The moc include that follows is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstNotifyCache)
#include "tst_NotifyCache.moc"
