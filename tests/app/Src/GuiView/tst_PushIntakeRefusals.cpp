#include "../Data/NotifyPayloadBuilder.h"
#include "CommittedRows.h"
#include "RefusingDisk.h"

#include "ClientSession.h"
#include "GroupNotifyRow.h"
#include "LocalDBOperator.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummaryList.h"
#include "PushIntake.h"
#include "StallVerdict.h"
#include "StallWatch.h"
#include "SummaryNotifyRow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {
const quint64 kAccount = 4242;
const char* kHolderVariable = "ORVO_TEST_CACHE_LOCK_HOLDER";

NotifyInfoIncludeHeader push(quint64 id, const QString& text)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(0x2003, reinterpret_cast<uchar*>(body.data()) + 8);
    body += NotifyPayloadBuilder().u64(id).text(text).bytes();
    NotifyInfoIncludeHeader n(body.constData(), quint16(body.size()), 1);
    n.destId = kAccount;
    return n;
}

// The second program: takes the lock on the cache file its way, says so,
// holds it for the time asked, then ends its transaction.
int holdLock(const QByteArray& request)
{
    const QList<QByteArray> parts = request.split('|');
    if (parts.size() != 3)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(parts.at(0).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    // The client's turns hold the file only while they write.
    sqlite3_busy_timeout(db, 20000);
    const char* sql = parts.at(1) == "exclusive"
        ? "BEGIN EXCLUSIVE"
        : "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS other_writer(x); INSERT INTO other_writer VALUES (1)";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 4;
    std::printf("locked\n");
    std::fflush(stdout);
    // The hold is what this program is for.
    usleep(useconds_t(parts.at(2).toInt()) * 1000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

QtMessageHandler quietNotifyWarnings()
{
    return qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if ((type == QtWarningMsg || type == QtInfoMsg)
            && (text.startsWith(QLatin1String("local cache:")) || text.startsWith(QLatin1String("notify:"))))
            return;
        fprintf(stderr, "%s\n", qPrintable(text));
    });
}

}

// The Notify tab's intake while the cache refuses its writes: a full disk,
// a read-only file, another program's lock. Nothing received is lost:
// what could not be stored waits unacknowledged and is stored and
// acknowledged once the cache takes writes; the tab says why meanwhile,
// and the window's thread never waits for the other program.
class TstPushIntakeRefusals : public QObject
{
    Q_OBJECT
    QTemporaryDir top;
    QString start;

    // A cache file in dir, the current folder, with its tables.
    void useCacheIn(const QString& dir)
    {
        QVERIFY(QDir::setCurrent(dir));
        QCOMPARE(LocalDBOperator::getInstance()->holdCount(), 0);
        const LocalDBOperator::Hold cacheOpen;
        setCurrentUserId(kAccount);
        setCurrentUserName(QStringLiteral("alice"));
        enterOnlineMode();
        createSummaryNotifyTable(kAccount);
        createGroupNotifyTable(kAccount);
    }

    struct Tab {
        // checkAtAck: each acknowledged push is looked for in the file as it
        // is acknowledged, which a reader cannot do while another program
        // holds the file's exclusive lock.
        explicit Tab(bool checkAtAck = true)
        {
            page.intake()->setAcknowledger([this, checkAtAck](const QList<NotifyInfoIncludeHeader>& pushes) {
                for (const NotifyInfoIncludeHeader& n : pushes) {
                    acks.append(n.getNotifyID());
                    // Acknowledged only once stored.
                    if (checkAtAck && !rows.has(n.getNotifyID()))
                        uncommitted.append(n.getNotifyID());
                }
            });
            page.show();
            page.on_loginModeChange();
        }
        NotifyPage page{nullptr, 1};
        CommittedRows rows{"HistoryInfo.sqlite", kAccount};
        QList<quint64> acks;
        QList<quint64> uncommitted;
        QString header() const { return page.headerLabel()->text(); }
    };

    static QList<quint64> range(quint64 first, int n)
    {
        QList<quint64> ids;
        for (int i = 0; i < n; ++i)
            ids.append(first + quint64(i));
        return ids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(top.isValid());
        start = QDir::currentPath();
    }
    void cleanup() { QDir::setCurrent(start); }

    // A full disk, then a read-only mount of the cache's folder: the burst
    // waits unacknowledged, the tab says why, and once the disk takes
    // writes again every push is stored and acknowledged, in order.
    void refusedWritesLoseNothing_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("said");
        QTest::newRow("full disk") << "full" << "disk is full";
        QTest::newRow("read-only mount") << "read-only" << "read-only";
    }
    void refusedWritesLoseNothing()
    {
        REFUSING_DISK_OR_SKIP();
        QFETCH(QString, refusal);
        QFETCH(QString, said);
        const QtMessageHandler previous = quietNotifyWarnings();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const QString dir = top.filePath(refusal);
        RefusingDisk::Mount disk(dir, 1024 * 1024);
        QVERIFY2(disk.ok(), qPrintable(disk.error()));
        useCacheIn(dir);
        Tab tab;
        tab.page.intake()->setRetryInterval(20);
        tab.page.intake()->enqueue(push(1, QStringLiteral("before")));
        QTRY_COMPARE(tab.acks, QList<quint64>({1}));
        QTRY_COMPARE(tab.header(), QStringLiteral("Message"));

        bool readOnly = false;
        if (refusal == QLatin1String("full")) {
            QVERIFY(RefusingDisk::fillUp(dir));
        } else {
            QString error;
            QVERIFY2(RefusingDisk::mountReadOnly(dir, &error), qPrintable(error));
            readOnly = true;
        }
        auto undo = qScopeGuard([&] {
            if (readOnly)
                RefusingDisk::unmount(dir);
        });
        const int burst = 3000;
        for (quint64 id : range(100, burst))
            tab.page.intake()->enqueue(push(id, QStringLiteral("message %1 of the burst").arg(id)));
        QTRY_VERIFY(tab.page.intake()->isRefused());
        // Turns keep trying and failing; none acknowledges a push.
        QSignalSpy turns(tab.page.intake(), &PushIntake::taken);
        QTRY_VERIFY(turns.count() >= 3);
        QCOMPARE(tab.acks, QList<quint64>({1}));
        QVERIFY(!tab.page.intake()->isIdle());
        QVERIFY2(tab.header().contains(said), qPrintable(tab.header()));
        QVERIFY(tab.page.headerLabel()->isVisible());

        // Room again (or the mount writable again): everything goes in.
        if (readOnly) {
            RefusingDisk::unmount(dir);
            readOnly = false;
        } else {
            QVERIFY(RefusingDisk::makeRoom(dir));
        }
        QTRY_VERIFY_WITH_TIMEOUT(tab.page.intake()->isIdle() && !tab.page.intake()->isRefused(), 60000);
        QCOMPARE(tab.acks, QList<quint64>({1}) + range(100, burst));
        QVERIFY(tab.uncommitted.isEmpty());
        QSet<quint64> all(tab.acks.begin(), tab.acks.end());
        QCOMPARE(tab.rows.ids(), all);
        QTRY_COMPARE(tab.header(), QStringLiteral("Message"));
    }

    // While refused, memory keeps a bounded backlog: later pushes are
    // dropped unacknowledged, what was kept is stored and acknowledged.
    void backlogIsBounded()
    {
        REFUSING_DISK_OR_SKIP();
        const QtMessageHandler previous = quietNotifyWarnings();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const QString dir = top.filePath(QStringLiteral("bounded"));
        RefusingDisk::Mount disk(dir, 1024 * 1024);
        QVERIFY2(disk.ok(), qPrintable(disk.error()));
        useCacheIn(dir);
        Tab tab;
        PushIntake* intake = tab.page.intake();
        intake->setRetryInterval(20);
        // About 1,000 bytes a push: some tens of them fit in 64 KiB.
        intake->setKeptLimit(64 * 1024);
        auto unbound = qScopeGuard([intake] { intake->setKeptLimit(0); });
        QVERIFY(RefusingDisk::fillUp(dir));
        const QString text(1000, QLatin1Char('t'));
        intake->enqueue(push(1, text));
        QTRY_VERIFY(intake->isRefused());
        for (quint64 id : range(2, 500))
            intake->enqueue(push(id, text));
        const int kept = intake->queuedCount();
        QVERIFY2(kept > 10 && kept < 200, qPrintable(QString::number(kept)));
        QVERIFY(RefusingDisk::makeRoom(dir));
        QTRY_VERIFY_WITH_TIMEOUT(intake->isIdle() && !intake->isRefused(), 60000);
        // The first ones, in order; none of the dropped ones.
        QCOMPARE(tab.acks, range(1, kept));
        QCOMPARE(tab.rows.ids().size(), kept);
        QVERIFY(tab.uncommitted.isEmpty());
    }

    // Another program holds the cache's lock during a burst: the window's
    // event loop keeps turning, the tab says why, nothing is acknowledged
    // before it is stored, and once the lock is gone every push is.
    void anotherProgramsLockDoesNotStopTheWindow_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("BEGIN EXCLUSIVE, 10 s") << "exclusive" << 10000;
        QTest::newRow("BEGIN IMMEDIATE with a write, 3 s") << "immediate" << 3000;
    }
    void anotherProgramsLockDoesNotStopTheWindow()
    {
        QFETCH(QString, lock);
        QFETCH(int, holdMs);
        const QtMessageHandler previous = quietNotifyWarnings();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const QString dir = top.filePath(QStringLiteral("lock-") + lock);
        QVERIFY(QDir().mkpath(dir));
        useCacheIn(dir);
        Tab tab(false);
        PushIntake* intake = tab.page.intake();
        // Half of the burst comes before the other program takes the lock,
        // half while it holds it.
        const int burst = 20000;
        for (quint64 id : range(1000, burst / 2))
            intake->enqueue(push(id, QStringLiteral("burst %1").arg(id)));
        QTRY_VERIFY(!tab.acks.isEmpty());

        // What the tab's header said while the intake was refused.
        QStringList said;
        connect(intake, &PushIntake::refusalChanged, &tab.page, [&] {
            if (intake->isRefused())
                said.append(tab.header());
        });
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHolderVariable),
                   QDir(dir).filePath(QStringLiteral("HistoryInfo.sqlite")) + QLatin1Char('|') + lock
                       + QLatin1Char('|') + QString::number(holdMs));
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), QStringList());
        // The window's stall watch, as the journeys run the client with.
        StallWatch watch(250);
        QTRY_VERIFY(watch.beatCount() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || holder.state() == QProcess::NotRunning, 30000);
        QCOMPARE(holder.readLine(), QByteArray("locked\n"));
        for (quint64 id : range(1000 + burst / 2, burst / 2))
            intake->enqueue(push(id, QStringLiteral("burst %1").arg(id)));
        const quint64 beatsAtLock = watch.beatCount();
        QTRY_VERIFY_WITH_TIMEOUT(holder.state() == QProcess::NotRunning, holdMs + 30000);
        QCOMPARE(holder.exitCode(), 0);
        qInfo("longest stall of the event loop: %lld ms over a hold of %d ms", watch.longestGapMs(), holdMs);
        // Well under the hold, whatever the machine's load.
        QVERIFY2(watch.longestGapMs() < holdMs / 4, qPrintable(QString::number(watch.longestGapMs())));
        QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
        // The loop beat all through the hold, not just at its end.
        QVERIFY2(watch.beatCount() - beatsAtLock > quint64(holdMs / (4 * StallWatch::kBeatMs)),
                 qPrintable(QStringLiteral("%1 beats").arg(watch.beatCount() - beatsAtLock)));
        QVERIFY(!said.isEmpty());
        QVERIFY2(said.first().contains(QLatin1String("Another program")), qPrintable(said.first()));
        QTRY_VERIFY_WITH_TIMEOUT(intake->isIdle() && !intake->isRefused(), 60000);
        QCOMPARE(tab.acks, range(1000, burst));
        QVERIFY(tab.uncommitted.isEmpty());
        QCOMPARE(tab.rows.ids().size(), burst);
    }
};

int main(int argc, char** argv)
{
    const QByteArray holder = qgetenv(kHolderVariable);
    if (!holder.isEmpty())
        return holdLock(holder);
    QApplication app(argc, argv);
    TstPushIntakeRefusals t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_PushIntakeRefusals.moc"
