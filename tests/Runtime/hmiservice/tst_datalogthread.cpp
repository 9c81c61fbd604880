/*
 * Runs the real logging thread against a temporary scene folder and checks what ends up in its
 * SQLite file. A test fills in the log definitions, mounts them, starts the writer and waits for
 * its tables, sends records, stops it and reads tables and counters back over a separate
 * connection. The fixture's folder, definitions, notice sink and thread are set up afresh around
 * each test row, and the thread has to be stopped before the folder goes. Other tests hold the
 * file locked from a second connection to block the writer's commit, or fill the scene with links
 * and pipes to see that nothing outside it is touched. Generated cases use fixed seeds, so they
 * are the same on each run.
 */
#include "AlarmLogEvent.h"
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "DataLogThreadBackend.h"
#include "FolderListing.h"
#include "HotJournalRecovery.h"
#include "LogDatWriter.h"
#include "ReadLogConnection.h"
#include "ResourcePacker.h"
#include "SceneDamage.h"
#include "SystemAlarmEvent.h"
#include "TagApi.h"
#include "TagRecord.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <cstring>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Collects the notices the logging thread posts.
class NoticeSink : public QObject
{
public:
    QList<QPair<int, QString>> notices;

protected:
    // The event belongs to Qt and is deleted after delivery, so number and text are copied out
    // here. The cast is valid only because the type was checked first. Notices arrive only while
    // this thread runs its event loop or calls sendPostedEvents().
    void customEvent(QEvent *e) override
    {
        if (e->type() == SystemAlarmEvent::EventType) {
            auto *s = static_cast<SystemAlarmEvent *>(e);
            notices.append(qMakePair(s->number, s->text));
        }
    }
};

// Starts the writer and waits until its tables are ready (true) or it has
// ended without them (false). The signal comes from the writer thread: it
// is taken through this thread's event queue rather than a spy filled from
// the other thread.
bool startWriter(DataLogThread *thread)
{
    bool ready = false;
    // Receiver for the queued call. It dies with this function, so a signal that comes after the
    // timeout is discarded rather than writing to a `ready` that no longer exists.
    QObject context;
    // Connected before start(), or a quick writer could signal before anyone listens. The queued
    // call runs on the test thread, so `ready` needs no lock.
    QObject::connect(thread, &DataLogThread::createDatabaseFinished, &context, [&ready]() { ready = true; },
                     Qt::QueuedConnection);
    thread->start();
    QTest::qWaitFor([&]() { return ready || thread->isFinished(); }, 20000);
    // The thread can signal and end between two looks of the wait, which then stops on
    // isFinished() with the call still queued. Delivering it here keeps a writer that did make its
    // tables from being reported as failed.
    QCoreApplication::sendPostedEvents(&context);
    return ready;
}

// What a log must hold once these records were handed to it, in order:
// one that fills and stops keeps the first `size`, a ring keeps the last
// `size`, each in the slot it was laid in (slots in turn from the first).
QStringList rowsAfter(int mode, int size, const QStringList &offered)
{
    // The size must not be negative here: mid() takes a negative length to mean everything. The
    // generated logs that use this have sizes from 1 up.
    if (mode != 2)
        return offered.mid(0, qMin(size, offered.size()));
    QStringList rows;
    const int n = offered.size();
    // The index is the newest record laid in that slot. With 5 records and size 3, slot 0 gives 0
    // + 4/3*3 = 3, slot 1 gives 1 + 3/3*3 = 4 and slot 2 gives 2 + 2/3*3 = 2, so the 4th, 5th and
    // 3rd records are left. With fewer records than slots the division gives 0 and the order is
    // unchanged; size 0 skips the loop and so the division.
    for (int slot = 0; slot < qMin(n, size); ++slot)
        rows << offered.at(slot + (n - 1 - slot) / size * size);
    return rows;
}
// What a name in the scene's "Logs" (or "Logs" itself) is made to be.
enum Place {
    Missing,
    Real,
    LinkOutToNothing,
    LinkOutToSomething,
    HardLinkOut,
    Fifo,
    LinkInside,
};
// Indexed by Place, so both must keep the same order and length. The generated rows also draw
// places with bounded(7), which has to follow when a kind is added.
const char *const PlaceNames[] = {"missing", "real", "a link out to nothing", "a link out to something",
                                  "a hard link out", "a pipe", "a link inside the scene"};
// The order is that of the `files` list in the test rows: entry f of that list says what
// LogFiles[f] is made to be.
const char *const LogFiles[] = {"historicaldata.db", "historicaldata.db-journal", "historicaldata.db-wal",
                                "historicaldata.db-shm"};

// Whether the log may be written: "Logs" missing or a real folder, and each
// file missing or a regular file of its own.
bool logUsable(int logs, const QList<int> &files)
{
    // A link is refused wherever it leads, even to a folder of the same scene, so LinkInside
    // counts as unusable just like the links out.
    if (logs != Missing && logs != Real)
        return false;
    for (int f : files) {
        if (f != Missing && f != Real)
            return false;
    }
    return true;
}

// Makes `name` in `folder` the place asked for; `outside` holds what links
// lead to. A folder for "Logs", a file for the others.
void makePlace(const QString &folder, const QString &name, int place, bool isFolder, const QString &outside)
{
    const QString path = folder + QLatin1Char('/') + name;
    const QByteArray local = QFile::encodeName(path);
    const QString target = outside + QLatin1Char('/') + name;
    switch (place) {
    case Missing:
        break;
    case Real:
        if (isFolder)
            QDir().mkpath(path);
        else
            QFile(path).open(QIODevice::WriteOnly);
        break;
    case LinkOutToNothing:
        // The target does not exist. A writer that followed the link would create it, and the new
        // name would show up in the listing of the outside folder.
        QFile::link(target + QStringLiteral(".nowhere"), path);
        break;
    case LinkOutToSomething:
        if (isFolder) {
            QDir().mkpath(target);
            // The linked folder gets a file of its own, so that a change to what was already there
            // can be noticed as well as an added log.
            QFile kept(target + QStringLiteral("/kept.txt"));
            kept.open(QIODevice::WriteOnly);
            kept.write("the user's own");
        } else {
            QFile there(target);
            there.open(QIODevice::WriteOnly);
            there.write("the user's own file");
        }
        // The file object above has gone out of scope by now, so its text is on disk before the
        // link is made and before the outside folder is listed.
        QFile::link(target, path);
        break;
    case HardLinkOut: {
        QFile there(target);
        there.open(QIODevice::WriteOnly);
        there.write("the user's own file");
        // Closed first so the content is written out. QFile::link() makes symbolic links, so the
        // hard link needs the system call; afterwards both names are one file, and writing to the
        // scene's name would change the outside one.
        there.close();
        ::link(QFile::encodeName(target).constData(), local.constData());
        break;
    }
    case Fifo:
        mkfifo(local.constData(), 0600);
        break;
    // The target sits beside the link in the same folder, as "inside-" plus the name, so nothing
    // leads out of the scene and only the link itself is the reason for refusal.
    case LinkInside: {
        const QString inside = folder + QStringLiteral("/inside-") + name;
        if (isFolder)
            QDir().mkpath(inside);
        else
            QFile(inside).open(QIODevice::WriteOnly);
        QFile::link(inside, path);
        break;
    }
    }
}
} // namespace

// The test framework calls init() and cleanup() around each test function and each of its data
// rows, so no row sees another's files or notices.
class TestDataLogThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void circularOverwritesOldest();
    void fillModes_data();
    void fillModes();
    void restartKeepsOrEmpties_data();
    void restartKeepsOrEmpties();
    void negativeSizeHoldsNothing();
    void negativeNumberRefusedAsDamage();
    void blockOfAnotherKindRefused();
    void staleTablesDropped();
    void timeIndexesLaidOnOldFilesToo();
    void recordFieldsCutAndStamped();
    void alarmRowsWithAndWithoutTexts();
    void clearLogEmptiesTable();
    void closedLogsDropAndReopen();
    void stopWritesQueuedAndIsRepeatable();
    void burstAccountsForEveryRecord();
    void commitBlockedByAReaderKeepsItsRows();
    void fullQueueKeepsTheEarlierRecords_data();
    void fullQueueKeepsTheEarlierRecords();
    void handedOverRecordsNeedNoEventLoop();
    void logWrittenOnlyInsideTheScene_data();
    void logWrittenOnlyInsideTheScene();
    void stopReturnsOnceTheThreadHasEnded();

private:
    // With `damage`, the thread notes into that report.
    bool startThread(SceneDamage *damage = nullptr);
    void stopThread();
    // The defaults give a plain record with value "1" and a fixed stamp, so a test names only what
    // it checks.
    void postData(int log, const QString &tag, const QString &value = QStringLiteral("1"),
                  const char *date = "2026-01-02", const char *time = "03:04:05");
    qint64 infoValue(const QString &column, int log, bool data = true);
    QStringList column(const QString &sql);

    // Members are destroyed in reverse order, so the thread goes first, before the sink it posts
    // to, the mounted definitions and the folder holding its file.
    std::unique_ptr<QTemporaryDir> dir;
    LogDatWriter writer;
    NoticeSink sink;
    std::unique_ptr<DataLogThread> thread;
};

void TestDataLogThread::init()
{
    // A new folder for each row means each log file starts from nothing unless the test itself
    // starts the thread twice.
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    QDir().mkpath(dir->path() + QStringLiteral("/Logs"));
    writer = LogDatWriter();
    sink.notices.clear();
}

// The order matters: the thread is stopped and the checking connection dropped while the file
// still exists, then the definitions are unmounted, and the folder is deleted last.
void TestDataLogThread::cleanup()
{
    stopThread();
    writer.unmount();
    dir.reset();
}

// Mounts the current `writer` definitions, so a test that changes them and calls this again gets a
// thread that sees the new ones. Returns false when the mount fails or the thread ends without
// tables; a test that expects that has to build the thread itself.
bool TestDataLogThread::startThread(SceneDamage *damage)
{
    QString error;
    if (!writer.mount(dir->path(), &error)) {
        qWarning() << error;
        return false;
    }
    // Set before the thread is constructed and started, so that it looks for its log in this
    // test's folder and not in the one of the row before.
    DataLogThread::setProjectFolder(dir->path());
    thread.reset(damage ? new DataLogThread(&sink, *damage) : new DataLogThread(&sink));
    return startWriter(thread.get());
}

void TestDataLogThread::stopThread()
{
    if (thread) {
        thread->stopLogging();
        thread.reset();
    }
    // The connection keeps the path of the file it opened. Dropping it makes the next column()
    // call open the file of the current folder; a name that was never added is ignored.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestDataLogThread::postData(int log, const QString &tag, const QString &value, const char *date,
                                 const char *time)
{
    // sendEvent() delivers at once on the calling thread and does not take the event over, so it
    // can live on the stack. When this returns, the record has been handed over but need not be in
    // the file yet.
    DataLogEvent e(1, log, 42, date, time, tag, value);
    QCoreApplication::sendEvent(thread.get(), &e);
}

// Runs any statement on the checking connection and returns the first column as text. A statement
// that fails and one that yields no rows both give an empty list, and NULL reads as an empty
// string. The connection stays open between calls, until stopThread() or the test removes it.
QStringList TestDataLogThread::column(const QString &sql)
{
    QStringList out;
    {
        // The inner block ends the database and query handles before returning, because Qt
        // complains when a connection is removed while handles to it are still alive.
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("check"))
            ? QSqlDatabase::database(QStringLiteral("check"))
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(dir->path() + QStringLiteral("/Logs/historicaldata.db"));
        if (!db.isOpen())
            db.open();
        QSqlQuery q(db);
        if (q.exec(sql))
            while (q.next())
                out << q.value(0).toString();
    }
    return out;
}

qint64 TestDataLogThread::infoValue(const QString &col, int log, bool data)
{
    const QStringList v = column(QStringLiteral("SELECT %1 FROM %2 WHERE Id=%3")
                                     .arg(col, data ? QStringLiteral("logfileinfo1") : QStringLiteral("logfileinfo2"))
                                     .arg(log));
    // -1 means there is no row for this log (or the query failed), which keeps it apart from a
    // counter that is really 0.
    return v.isEmpty() ? -1 : v.first().toLongLong();
}

// Five records into three slots: r1 to r3 fill it, r4 replaces slot 1 and r5 slot 2. That leaves
// CurrPos at 2, LineCount still at 3 and the rows reading r4, r5, r3.
void TestDataLogThread::circularOverwritesOldest()
{
    writer.dataLogs = {{QStringLiteral("ring"), 1, 3, 2}};
    QVERIFY(startThread());
    for (int i = 1; i <= 5; ++i)
        postData(1, QStringLiteral("r%1").arg(i));
    QTRY_COMPARE(infoValue(QStringLiteral("CurrPos"), 1), qint64(2));
    QCOMPARE(infoValue(QStringLiteral("LineCount"), 1), qint64(3));
    QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_1 ORDER BY RowCount")),
             QStringList({QStringLiteral("r4"), QStringLiteral("r5"), QStringLiteral("r3")}));
}

void TestDataLogThread::fillModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("noticeNumbers");
    QTest::addColumn<QString>("noticeText");
    // Each row offers one record more than the log holds. Mode 0 reports the full log, while mode
    // 1 warns on the way there: 80 percent of 10 is reached by the 8th record. With 0 percent the
    // same log fills up without any notice.
    QTest::newRow("stop when full") << 0 << 2 << 0 << 3 << 2 << QList<int>{100001}
                                    << QStringLiteral("Data log \"L\"is full");
    QTest::newRow("warning at 80 percent") << 1 << 10 << 80 << 11 << 10 << QList<int>{100002}
                                           << QStringLiteral("Log \"L\" is 80 percent full.");
    QTest::newRow("no warning at 0 percent") << 1 << 10 << 0 << 11 << 10 << QList<int>{} << QString();
}

void TestDataLogThread::fillModes()
{
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(int, percent);
    QFETCH(int, records);
    QFETCH(int, stored);
    QFETCH(QList<int>, noticeNumbers);
    QFETCH(QString, noticeText);
    writer.dataLogs = {{QStringLiteral("L"), 4, size, qint16(mode), qint16(percent)}};
    QVERIFY(startThread());
    for (int i = 1; i <= records; ++i) {
        postData(4, QStringLiteral("t%1").arg(i));
        if (i == 8 && mode == 1) {
            // The warning comes with the 8th record, not later.
            QTRY_COMPARE(infoValue(QStringLiteral("LineCount"), 4), qint64(8));
            QTRY_COMPARE(sink.notices.size(), noticeNumbers.size());
        }
    }
    QTRY_COMPARE(infoValue(QStringLiteral("LineCount"), 4), qint64(stored));
    // The counter is waited for first, then the thread is stopped. With no writer left to post,
    // delivering what is queued for the sink gives the final list, so a surplus notice would be
    // caught too.
    thread->stopLogging();
    QCoreApplication::sendPostedEvents(&sink);
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM datalog_4")).value(0).toInt(), stored);
    QList<int> numbers;
    for (const auto &n : qAsConst(sink.notices))
        numbers << n.first;
    QCOMPARE(numbers, noticeNumbers);
    if (!noticeText.isEmpty())
        QCOMPARE(sink.notices.first().second, noticeText);
}

void TestDataLogThread::restartKeepsOrEmpties_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<qint64>("lineCount");
    QTest::addColumn<int>("rowsAfterMore");
    // Keeping the log over a lowered size of 50 cuts the counters to 50 but leaves the 80 rows in
    // the table, and the extra record is refused. With keep cleared the table starts empty, so the
    // extra record is its only row.
    QTest::newRow("keep, size lowered") << true << qint64(50) << 80;
    QTest::newRow("keep cleared") << false << qint64(0) << 1;
}

void TestDataLogThread::restartKeepsOrEmpties()
{
    QFETCH(bool, keep);
    QFETCH(qint64, lineCount);
    QFETCH(int, rowsAfterMore);
    writer.dataLogs = {{QStringLiteral("L"), 2, 100, 0, 0, true, keep}};
    QVERIFY(startThread());
    for (int i = 0; i < 80; ++i)
        postData(2, QStringLiteral("t%1").arg(i));
    // All 80 must be stored before the restart, as the rows left over from this run are what the
    // second one is judged by.
    QTRY_COMPARE(infoValue(QStringLiteral("LineCount"), 2), qint64(80));
    stopThread();

    writer.dataLogs = {{QStringLiteral("L"), 2, 50, 0, 0, true, keep}};
    QVERIFY(startThread());
    // LineCount and CurrPos are read before another record is sent, so they show what the start
    // itself made of the old file.
    QCOMPARE(infoValue(QStringLiteral("LineCount"), 2), lineCount);
    QCOMPARE(infoValue(QStringLiteral("CurrPos"), 2), lineCount);
    QCOMPARE(infoValue(QStringLiteral("MaxCount"), 2), qint64(50));
    // A full mode 0 log takes nothing more; an emptied one starts again at 1.
    postData(2, QStringLiteral("more"));
    thread->stopLogging();
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM datalog_2")).value(0).toInt(), rowsAfterMore);
}

// A damaged log size below zero: the log takes no rows, and opened again
// over its file the counters stay at zero.
void TestDataLogThread::negativeSizeHoldsNothing()
{
    writer.dataLogs = {{QStringLiteral("L"), 2, -1, 2, 0, true, true}};
    // The first run lays out the file, the second opens it again with keep set. In both the size
    // of -1 is stored as a MaxCount of 0, and the ring takes no row.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(startThread());
        postData(2, QStringLiteral("t"));
        thread->stopLogging();
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM datalog_2")).value(0).toInt(), 0);
        for (const char *counter : {"LineCount", "CurrPos", "MaxCount"})
            QCOMPARE(infoValue(QString::fromLatin1(counter), 2), qint64(0));
        stopThread();
    }
}

// A log numbered below zero is damage: it is left out and named, and the
// logs beside it are made as ever.
void TestDataLogThread::negativeNumberRefusedAsDamage()
{
    writer.dataLogs = {{QStringLiteral("Broken"), -865795997, 10}, {QStringLiteral("L"), 2, 10}};
    writer.alarmLogs = {{QStringLiteral("Alarms"), -3, 10}};
    SceneDamage damage;
    // Expected messages must be announced before they come, and the test fails if one does not.
    // The patterns ask for the file, the log's name and its number, so a warning that leaves any
    // of them out is not enough.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("log\\.dat.*Broken.*-865795997")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("log\\.dat.*Alarms.*-3")));
    QVERIFY(startThread(&damage));
    postData(2, QStringLiteral("kept"));
    thread->stopLogging();
    QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_2")), QStringList{QStringLiteral("kept")});
    // A table for a negative number would carry a minus sign in its name, so no name in the schema
    // may contain one.
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%-%'")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(column(QStringLiteral("SELECT Id FROM logfileinfo1")), QStringList{QStringLiteral("2")});
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM logfileinfo2")), QStringList{QStringLiteral("0")});
    QVERIFY(damage.text().contains(QStringLiteral("log.dat")));
    // One entry for the data log and one for the alarm log: each refused log is noted on its own.
    QCOMPARE(damage.entries().size(), 2);
}

// The definitions' first block is a picture rather than bytes, which the
// logging thread could not even make (there is no GUI here at all): the
// definitions are refused and no log file is laid out.
void TestDataLogThread::blockOfAnotherKindRefused()
{
    writer.dataLogs = {{QStringLiteral("L"), 2, 10}};
    QByteArray dat;
    {
        QDataStream s(&dat, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_12);
        // Written by hand in the layout QDataStream uses for a QVariant: type id, null flag, then
        // the content. That way the block claims to be a pixmap without one having to be created.
        // The proper definitions follow as the second block, so a reader that merely skipped the
        // first would still find a log to make.
        s << quint32(QMetaType::QPixmap) << quint8(0) << QByteArray("no picture");
        s << QVariant(writer.logDat());
    }
    ResourcePacker packer;
    QVERIFY(packer.addFile(QStringLiteral("log.dat"), dat));
    const QString rcc = dir->path() + QStringLiteral("/picture.rcc");
    QVERIFY(packer.write(rcc));
    QVERIFY(QResource::registerResource(rcc));
    // The check macros return from the function on failure; the guard unregisters the resource on
    // that path too, so it cannot shadow the definitions of later tests.
    auto unmount = qScopeGuard([&rcc]() { QResource::unregisterResource(rcc); });
    DataLogThread::setProjectFolder(dir->path());
    thread.reset(new DataLogThread(&sink));
    thread->start();
    // startThread() is not used because it would mount the good definitions. The thread has to end
    // by itself here, as nobody asks it to stop.
    QVERIFY(thread->wait(10000));
    QVERIFY(!QFile::exists(DataLogThread::databasePath()));
}

void TestDataLogThread::staleTablesDropped()
{
    writer.dataLogs = {{QStringLiteral("A"), 3, 5, 2}, {QStringLiteral("B"), 7, 5, 2}};
    QVERIFY(startThread());
    stopThread();
    writer.dataLogs = {{QStringLiteral("A"), 3, 5, 2}};
    QVERIFY(startThread());
    // SQLite's LIKE ignores ASCII case and its underscore matches any one character, so the
    // pattern finds the table under its stored spelling, dataLog_3. Log 7, defined only in the
    // first run, must be gone both as a table and from logfileinfo1.
    QCOMPARE(column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'datalog_%'")),
             QStringList{QStringLiteral("dataLog_3")});
    QCOMPARE(column(QStringLiteral("SELECT Id FROM logfileinfo1")), QStringList{QStringLiteral("3")});
}

void TestDataLogThread::timeIndexesLaidOnOldFilesToo()
{
    writer.dataLogs = {{QStringLiteral("D"), 1, 100, 2}};
    writer.alarmLogs = {{QStringLiteral("A"), 2, 100, 2}};
    // Indexes SQLite makes itself for key and unique constraints have no SQL text, so the NULL
    // test leaves only the ones laid explicitly. Comparing the full statements also pins the
    // indexed columns and the condition of the partial index.
    const QString indexes = QStringLiteral("SELECT tbl_name || ':' || sql FROM sqlite_master WHERE type='index' "
                                           "AND sql IS NOT NULL ORDER BY tbl_name, name");
    const QStringList expected{QStringLiteral("alarmLog_2:CREATE INDEX alarmLog_2_DateTime ON alarmLog_2 (Date, Time)"),
                               QStringLiteral("dataLog_1:CREATE INDEX dataLog_1_Blank ON dataLog_1 (DateTime) "
                                              "WHERE TagName IS NULL OR TagName = '######'"),
                               QStringLiteral("dataLog_1:CREATE INDEX dataLog_1_DateTime ON dataLog_1 (DateTime)")};
    QVERIFY(startThread());
    postData(1, QStringLiteral("kept"));
    stopThread();
    QCOMPARE(column(indexes), expected);

    // A file written before the indexes: they are laid on the next start,
    // the rows stay, and a further start adds nothing.
    QVERIFY(column(QStringLiteral("DROP INDEX dataLog_1_DateTime")).isEmpty());
    QVERIFY(column(QStringLiteral("DROP INDEX dataLog_1_Blank")).isEmpty());
    QVERIFY(column(QStringLiteral("DROP INDEX alarmLog_2_DateTime")).isEmpty());
    QCOMPARE(column(indexes), QStringList());
    // Closes the connection that changed the schema, so the writer starts on a file nobody else
    // has open.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    for (int start = 0; start < 2; ++start) {
        QVERIFY(startThread());
        stopThread();
        QCOMPARE(column(indexes), expected);
        QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_1")), QStringList{QStringLiteral("kept")});
    }
}

void TestDataLogThread::recordFieldsCutAndStamped()
{
    writer.dataLogs = {{QStringLiteral("L"), 1, 10, 2}};
    QVERIFY(startThread());
    // The expected name is the first 29 characters, and the value is cut from 23 to 19.
    postData(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), QStringLiteral("12345678901234567890123"),
             "2025-06-07", "08:09:10");
    // Non-ASCII names are cut between whole characters.
    postData(1, QString(20, QChar(0x00e9)));
    thread->stopLogging();
    QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_1 ORDER BY RowCount")),
             QStringList({QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"), QString(14, QChar(0x00e9))}));
    QCOMPARE(column(QStringLiteral("SELECT Value FROM datalog_1 WHERE RowCount=1")),
             QStringList{QStringLiteral("1234567890123456789")});
    QCOMPARE(column(QStringLiteral("SELECT DateTime FROM datalog_1 WHERE RowCount=1")),
             QStringList{QStringLiteral("2025-06-07 08:09:10")});
    QCOMPARE(column(QStringLiteral("SELECT ValId || ',' || Validity FROM datalog_1 WHERE RowCount=1")),
             QStringList{QStringLiteral("42,1")});
}

void TestDataLogThread::alarmRowsWithAndWithoutTexts()
{
    LogDatWriter::Log plain{QStringLiteral("P"), 2, 10, 2};
    // Only this log differs. Its row keeps the numbers but has Text and ConnectName empty.
    plain.withTexts = false;
    writer.alarmLogs = {{QStringLiteral("T"), 1, 10, 2}, plain};
    QVERIFY(startThread());
    for (int log : {1, 2}) {
        AlarmLogPayload p;
        p.classNumber = 2;
        p.messageProcedure = 7;
        p.status = 6;
        p.number = 17;
        p.group = 4;
        p.alarmLogId = log;
        std::strcpy(p.text, "Pressure high");
        std::strcpy(p.connectionName, "PLC1");
        AlarmLogEvent e(p);
        QCoreApplication::sendEvent(thread.get(), &e);
    }
    thread->stopLogging();
    // In SQL, joining with NULL gives NULL, so a single NULL column would blank the whole line.
    // The expected "|2|7|17|6|4|" therefore also shows that the left out texts are stored as empty
    // strings.
    const QString cols = QStringLiteral("SELECT Text || '|' || Name || '|' || MSG_PROC || '|' || Number || '|' || "
                                        "Status || '|' || GR || '|' || ConnectName FROM alarmlog_%1");
    QCOMPARE(column(cols.arg(1)), QStringList{QStringLiteral("Pressure high|2|7|17|6|4|PLC1")});
    QCOMPARE(column(cols.arg(2)), QStringList{QStringLiteral("|2|7|17|6|4|")});
    // The two lengths are joined as text and not added: 10 characters of date and 8 of time read
    // as "108". The test sets no date or time in the payload, so only the form is checked.
    QCOMPARE(column(QStringLiteral("SELECT length(Date) || length(Time) FROM alarmlog_1")),
             QStringList{QStringLiteral("108")});
}

void TestDataLogThread::clearLogEmptiesTable()
{
    writer.dataLogs = {{QStringLiteral("L"), 5, 10, 2}};
    QVERIFY(startThread());
    for (int i = 0; i < 4; ++i)
        postData(5, QStringLiteral("t"));
    // Waits until the rows are in the table, so the clearing has something to empty.
    QTRY_COMPARE(infoValue(QStringLiteral("LineCount"), 5), qint64(4));
    thread->clearLog(5, true);
    // The clearing is not assumed done when clearLog() returns, hence the wait. The counters go
    // back to 0 but MaxCount stays at 10, so the log can be used at once and the next record lands
    // in the first slot.
    QTRY_COMPARE(infoValue(QStringLiteral("LineCount"), 5), qint64(0));
    QCOMPARE(infoValue(QStringLiteral("CurrPos"), 5), qint64(0));
    QCOMPARE(infoValue(QStringLiteral("MaxCount"), 5), qint64(10));
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM datalog_5")).value(0).toInt(), 0);
    postData(5, QStringLiteral("after"));
    QTRY_COMPARE(infoValue(QStringLiteral("CurrPos"), 5), qint64(1));
}

void TestDataLogThread::closedLogsDropAndReopen()
{
    writer.dataLogs = {{QStringLiteral("L"), 1, 10, 2}};
    QVERIFY(startThread());
    thread->closeAllLogs();
    postData(1, QStringLiteral("dropped"));
    thread->openAllLogs();
    // Reopening is done by the writer; events count again once it is.
    QTRY_VERIFY(!DataLogThread::getDataLogDatabase().isOpenError());
    QTRY_COMPARE(thread->passCount() > 0, true);
    // Offers a record about every 10 ms until one is counted, for 200 tries at most. Probes sent
    // too early may be lost and several may be stored, which is why the names are read with
    // DISTINCT below. "dropped" must not be among them.
    for (int i = 0; i < 200 && thread->passCount() >= 0; ++i) {
        QTest::qWait(10);
        DataLogEvent probe(1, 1, 1, "2026-01-01", "00:00:00", QStringLiteral("kept"), QStringLiteral("1"));
        QCoreApplication::sendEvent(thread.get(), &probe);
        if (infoValue(QStringLiteral("LineCount"), 1) > 0)
            break;
    }
    thread->stopLogging();
    const QStringList names = column(QStringLiteral("SELECT DISTINCT TagName FROM datalog_1"));
    QCOMPARE(names, QStringList{QStringLiteral("kept")});
}

void TestDataLogThread::stopWritesQueuedAndIsRepeatable()
{
    writer.dataLogs = {{QStringLiteral("L"), 1, 1000, 2}};
    QVERIFY(startThread());
    for (int i = 0; i < 200; ++i)
        postData(1, QStringLiteral("t%1").arg(i));
    QElapsedTimer t;
    t.start();
    thread->stopLogging();
    QVERIFY(thread->isFinished());
    thread->stopLogging();
    QVERIFY(t.elapsed() < 5000);
    const int written = column(QStringLiteral("SELECT count(*) FROM datalog_1")).value(0).toInt();
    // How many records the writer managed is left open; each of the 200 must be either in the
    // table or in the drop count, so none vanishes unseen.
    QCOMPARE(written + thread->droppedDataRecords(), 200);
    // The stopped thread must also have taken its connection out of Qt's list.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("datalog")));
}

void TestDataLogThread::burstAccountsForEveryRecord()
{
    // Large enough that 5000 records do not wrap the ring; otherwise rows would be overwritten and
    // the sum of written and dropped could not match.
    writer.dataLogs = {{QStringLiteral("L"), 1, 100000, 2}};
    QVERIFY(startThread());
    const int total = 5000;
    for (int i = 0; i < total; ++i)
        postData(1, QStringLiteral("t%1").arg(i));
    thread->stopLogging();
    const int written = column(QStringLiteral("SELECT count(*) FROM datalog_1")).value(0).toInt();
    QCOMPARE(qint64(written), infoValue(QStringLiteral("LineCount"), 1));
    QCOMPARE(written + thread->droppedDataRecords(), total);
    // Rows keep arrival order.
    const QStringList rows = column(QStringLiteral("SELECT TagName FROM datalog_1 ORDER BY RowCount LIMIT 1"));
    QCOMPARE(rows, QStringList{QStringLiteral("t0")});
}

void TestDataLogThread::commitBlockedByAReaderKeepsItsRows()
{
    writer.dataLogs = {{QStringLiteral("L"), 1, 1000, 2}};
    // The busy wait runs out as the normal path here: not after five seconds.
    DataLogThread::setBusyTimeout(200);
    auto restore = qScopeGuard([] { DataLogThread::setBusyTimeout(0); });
    QVERIFY(startThread());
    {
        // A reader inside a read transaction keeps the writer's commit out
        // past its busy wait.
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocker"));
        reader.setDatabaseName(dir->path() + QStringLiteral("/Logs/historicaldata.db"));
        QVERIFY(reader.open());
        QSqlQuery q(reader);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // A plain BEGIN takes no lock in SQLite; it is this first read that takes the shared one.
        // finish() ends the statement, but the open transaction holds the lock until COMMIT.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM datalog_1")) && q.next());
        q.finish();
        // Noted before the record is sent. A higher count later means the writer has been through
        // a pass with the file still locked, so its commit has failed at least once when the
        // reader lets go.
        const int passes = thread->passCount();
        postData(1, QStringLiteral("held"));
        QTRY_VERIFY_WITH_TIMEOUT(thread->passCount() > passes, 30000);
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        reader.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
    postData(1, QStringLiteral("after"));
    thread->stopLogging();
    // "held" must be there once and before "after": the blocked rows were kept for a later commit,
    // neither lost nor written twice.
    QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_1 ORDER BY RowCount")),
             QStringList({QStringLiteral("held"), QStringLiteral("after")}));
    QCOMPARE(infoValue(QStringLiteral("LineCount"), 1), qint64(2));
}

void TestDataLogThread::fullQueueKeepsTheEarlierRecords_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("kept");
    // A writer held up for two seconds while records come at the highest
    // rate a scene logs (200 tags changing on each of 100 passes a second)
    // loses none of them; past what the queue holds, the earlier records
    // are kept.
    QTest::newRow("two seconds at the peak rate") << 40000 << 40000;
    QTest::newRow("twice what the queue holds") << 80000 << 40000;
}

void TestDataLogThread::fullQueueKeepsTheEarlierRecords()
{
    QFETCH(int, offered);
    QFETCH(int, kept);
    const int dropped = offered - kept;
    writer.dataLogs = {{QStringLiteral("L"), 1, 100000, 2}};
    // The writer's commit waits for the reader below for as long as it takes.
    DataLogThread::setBusyTimeout(60000);
    auto restore = qScopeGuard([] { DataLogThread::setBusyTimeout(0); });
    QVERIFY(startThread());
    const QString file = dir->path() + QStringLiteral("/Logs/historicaldata.db");
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocker"));
        reader.setDatabaseName(file);
        QVERIFY(reader.open());
        QSqlQuery q(reader);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM datalog_1")) && q.next());
        q.finish();
        // Once the writer has written its row into the file's journal, it
        // waits in that row's commit and takes no more records meanwhile.
        postData(1, QStringLiteral("held"));
        // Waiting here also gets "held" out of the queue. Were it still in there, it would take
        // one of the 40000 places, and the row that expects no loss would lose one.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file + QStringLiteral("-journal")), 20000);
        // An announced message has to appear or the test fails, so it is expected only in the row
        // that overfills the queue.
        if (dropped > 0)
            QTest::ignoreMessage(QtWarningMsg, "data log queue full: records are being dropped");
        for (int i = 0; i < offered; ++i)
            postData(1, QStringLiteral("t%1").arg(i));
        // Checked while the reader still blocks the commit: the writer has freed no place, so with
        // 80000 offered exactly 40000 are dropped.
        QCOMPARE(thread->droppedDataRecords(), dropped);
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        reader.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
    // One row more than the queue held, as "held" was already with the writer.
    QTRY_COMPARE_WITH_TIMEOUT(column(QStringLiteral("SELECT count(*) FROM datalog_1")).value(0).toInt(), 1 + kept,
                              20000);
    // Taking records again is logged with the run's count.
    if (dropped > 0) {
        // arg() replaces each occurrence of %1, so the same number stands for this run and for the
        // total since the start; there was only one run of drops.
        const QString ended =
            QStringLiteral("data log queue: taking records again after %1 were dropped, %1 since the start")
                .arg(dropped);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(ended));
    }
    postData(1, QStringLiteral("after"));
    thread->stopLogging();
    QCOMPARE(thread->droppedDataRecords(), dropped);

    // The table must hold "held", then the earliest records without a gap, then "after". This
    // shows that the later records were turned away and no queued ones pushed out.
    QStringList expected{QStringLiteral("held")};
    for (int i = 0; i < kept; ++i)
        expected << QStringLiteral("t%1").arg(i);
    expected << QStringLiteral("after");
    QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_1 ORDER BY RowCount")), expected);
    QCOMPARE(infoValue(QStringLiteral("LineCount"), 1), qint64(expected.size()));
}

// Records the tag service and the alarm administration hand over are in
// the writer's queue when the call returns, not in the GUI thread's event
// queue: here the event loop never runs between the hand-over and the stop,
// and every record is written all the same. Generated logs (kinds, sizes)
// and records, against what each log must hold.
void TestDataLogThread::handedOverRecordsNeedNoEventLoop()
{
    TagServiceState &s = tagState();
    // A failed check leaves the function in the middle of a round. The tag service state outlives
    // the test, so it must not go on pointing to a backend that is gone.
    auto restore = qScopeGuard([&s] {
        s.dataLogThread = nullptr;
        s.loggingEnabled = false;
        s.tagLogId.clear();
    });
    QRandomGenerator random(20260317);
    for (int run = 0; run < 40; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        // Names the failing round. It is declared after `where`, which it refers to, and so runs
        // before that string is destroyed.
        auto named = qScopeGuard([&where] {
            if (QTest::currentTestFailed())
                qWarning().noquote() << "failed in generated" << where;
        });
        // The rounds run inside one test function, so the framework does not reset the fixture
        // between them; init() here and cleanup() at the end of the round do.
        init();
        QList<LogDatWriter::Log> data, alarms;
        const int dataLogs = 1 + random.bounded(3);
        for (int k = 1; k <= dataLogs; ++k)
            data << LogDatWriter::Log{QStringLiteral("D%1").arg(k), k, 1 + random.bounded(60), qint16(random.bounded(3))};
        const int alarmLogs = random.bounded(2);
        for (int k = 1; k <= alarmLogs; ++k)
            alarms << LogDatWriter::Log{QStringLiteral("A%1").arg(k), k, 1 + random.bounded(60), qint16(random.bounded(3))};
        writer.dataLogs = data;
        writer.alarmLogs = alarms;
        QVERIFY2(writer.mount(dir->path()), qPrintable(where));
        SceneDamage report;
        std::unique_ptr<DataLogThreadBackend> backend(new DataLogThreadBackend(dir->path(), &sink, report));
        QVERIFY2(startWriter(backend->thread()), qPrintable(where));

        s.dataLogThread = backend.get();
        s.loggingEnabled = true;
        s.logStartTime = QDateTime(QDate(2026, 3, 17), QTime(9, 30));
        QVector<TagRecord> tags(dataLogs);
        for (int k = 0; k < dataLogs; ++k) {
            tags[k].id = 100 + k;
            tags[k].name = QStringLiteral("tag%1").arg(k);
            // Routes each tag to its own log: id 100 to log 1, 101 to log 2 and so on. The
            // expected lists below are kept under the same numbers.
            s.tagLogId.insert(tags[k].id, k + 1);
        }
        QHash<int, QStringList> offeredData, offeredAlarms;
        const int records = 1 + random.bounded(300);
        // The counter is used as value or alarm number, so each record in a round is unique and a
        // lost, doubled or misplaced one shows in the comparison. With an alarm log present, about
        // one in four goes there.
        for (int i = 0; i < records; ++i) {
            if (alarmLogs > 0 && random.bounded(4) == 0) {
                AlarmLogPayload p;
                p.alarmLogId = 1 + random.bounded(alarmLogs);
                p.number = i;
                postAlarmLogEvent(p);
                offeredAlarms[p.alarmLogId] << QString::number(i);
            } else {
                const int k = random.bounded(dataLogs);
                postDataLogEvent(&tags[k], i);
                offeredData[k + 1] << QString::number(i);
            }
        }
        // Called straight after the last hand-over. A record still waiting as a posted event of
        // this thread would not reach the writer any more and would be missing below.
        backend->stopLogging();
        for (const LogDatWriter::Log &log : qAsConst(data)) {
            const QStringList expected = rowsAfter(log.mode, log.size, offeredData.value(log.number));
            QCOMPARE(column(QStringLiteral("SELECT Value FROM datalog_%1 ORDER BY RowCount").arg(log.number)), expected);
            QCOMPARE(infoValue(QStringLiteral("LineCount"), log.number), qint64(expected.size()));
        }
        for (const LogDatWriter::Log &log : qAsConst(alarms)) {
            const QStringList expected = rowsAfter(log.mode, log.size, offeredAlarms.value(log.number));
            QCOMPARE(column(QStringLiteral("SELECT Number FROM alarmlog_%1 ORDER BY RowCount").arg(log.number)),
                     expected);
        }
        QCOMPARE(backend->thread()->droppedDataRecords(), 0);
        s.dataLogThread = nullptr;
        s.loggingEnabled = false;
        s.tagLogId.clear();
        backend.reset();
        // Delivers the notices of logs that filled up in this round, so the next init() clears
        // them with the rest.
        QCoreApplication::sendPostedEvents(&sink);
        cleanup();
    }
    // Sets the fixture up once more, so the framework's own cleanup() after the test finds it as
    // after any other.
    init();
}

void TestDataLogThread::logWrittenOnlyInsideTheScene_data()
{
    QTest::addColumn<int>("logs");
    // historicaldata.db, its -journal, -wal and -shm.
    QTest::addColumn<QList<int>>("files");
    const QList<int> none{Missing, Missing, Missing, Missing};
    QTest::newRow("Logs a link to a folder outside") << int(LinkOutToSomething) << none;
    QTest::newRow("the log a link to a missing path") << int(Real) << QList<int>{LinkOutToNothing, Missing, Missing, Missing};
    QTest::newRow("the log a hard link to a file outside") << int(Real) << QList<int>{HardLinkOut, Missing, Missing, Missing};
    // The log itself is an ordinary file here. SQLite puts its journal beside it under a fixed
    // name, so a link waiting at that name could lead a write out of the scene even though the log
    // is fine.
    QTest::newRow("the journal a link to a missing path") << int(Real) << QList<int>{Real, LinkOutToNothing, Missing, Missing};
    QTest::newRow("the journal a hard link to a file outside") << int(Real) << QList<int>{Real, HardLinkOut, Missing, Missing};
    QTest::newRow("Logs a link to nothing") << int(LinkOutToNothing) << none;
    QTest::newRow("Logs a link to a folder of the scene") << int(LinkInside) << none;
    QTest::newRow("the log a pipe") << int(Real) << QList<int>{Fifo, Missing, Missing, Missing};
    QTest::newRow("no Logs at all") << int(Missing) << none;
    QTest::newRow("a log of its own") << int(Real) << QList<int>{Real, Missing, Missing, Missing};
    // Generated: what each name is, in any mix.
    QRandomGenerator random(70002);
    for (int i = 0; i < 40; ++i) {
        // In about one case in seven "Logs" is drawn from all seven places, otherwise it is a real
        // folder. Each file in a real folder is drawn from all places one time in three, and else
        // is missing or real, so usable and refused mixes both turn up.
        const int logs = random.bounded(7) == 0 ? random.bounded(7) : int(Real);
        QList<int> files;
        for (int f = 0; f < 4; ++f)
            files << (logs == Real && random.bounded(3) == 0 ? random.bounded(7) : (random.bounded(2) ? int(Missing) : int(Real)));
        // Files can be laid only in a real folder. Through a link they would be made outside by
        // the test itself, and without "Logs" there is nowhere to put them.
        if (logs != Real)
            files = none;
        QStringList shown;
        for (int f = 0; f < 4; ++f)
            shown << QStringLiteral("%1 %2").arg(QLatin1String(LogFiles[f]), QLatin1String(PlaceNames[files.at(f)]));
        QTest::newRow(qPrintable(QStringLiteral("generated %1: Logs %2; %3")
                                     .arg(i)
                                     .arg(QLatin1String(PlaceNames[logs]), shown.join(QStringLiteral(", ")))))
            << logs << files;
    }
}

// Whatever a scene folder brings in "Logs", nothing outside the folder is
// made or changed, by the writer or by the readers after it: the log is
// kept where the folder and its files are its own, and otherwise refused
// and named in the scene's damage message.
void TestDataLogThread::logWrittenOnlyInsideTheScene()
{
    QFETCH(int, logs);
    QFETCH(QList<int>, files);
    const bool usable = logUsable(logs, files);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    QFile own(outside.path() + QStringLiteral("/unrelated.txt"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("left alone");
    own.close();
    const QString scene = dir->path();
    // init() has already made a real "Logs"; it must go before another kind can take the name. The
    // files come after the folder because they are laid inside it.
    QVERIFY(QDir(scene + QStringLiteral("/Logs")).removeRecursively());
    makePlace(scene, QStringLiteral("Logs"), logs, true, outside.path());
    for (int f = 0; f < 4; ++f)
        makePlace(scene + QStringLiteral("/Logs"), QLatin1String(LogFiles[f]), files.at(f), false, outside.path());
    // Taken only now, because makePlace() itself puts the link targets into the outside folder.
    // From here on the listing must not change.
    const QStringList before = FolderListing::of(outside.path());

    writer.dataLogs = {{QStringLiteral("L"), 1, 10, 2}};
    QVERIFY(writer.mount(scene));
    SceneDamage report;
    DataLogThread::setProjectFolder(scene);
    thread.reset(new DataLogThread(&sink, report));
    // A refused log shows as a thread that ends without its tables. The record is sent all the
    // same, as a scene would go on doing.
    QCOMPARE(startWriter(thread.get()), usable);
    postData(1, QStringLiteral("kept"));
    thread->stopLogging();
    // The readers after it.
    const QString path = DataLogThread::databasePath();
    // The readers reach the file by their own ways and each could create or change something
    // through a link, so each has to come to the same answer as the writer.
    HotJournalRecovery::recover(path);
    QCOMPARE(DataLogThread::getDataLogDatabase().isOpen(), usable);
    // Asked again, as every trend query does: still not opened.
    QCOMPARE(DataLogThread::getDataLogDatabase().isOpen(), usable);
    QCOMPARE(ReadLogConnection::acquire(path), usable);
    ReadLogConnection::release();
    thread->stopLogging();

    QCOMPARE(FolderListing::of(outside.path()), before);
    const bool named = report.text().contains(QStringLiteral("Logs/historicaldata.db"));
    // Works in both directions: a refused log has to be named, and a usable one must not be
    // reported.
    QCOMPARE(named, !usable);
    if (usable)
        QCOMPARE(column(QStringLiteral("SELECT TagName FROM datalog_1")), QStringList{QStringLiteral("kept")});
    // The thread notes into `report`, a local of this function, so it is destroyed here rather
    // than in cleanup(), when the report is already gone.
    thread.reset();
}

void TestDataLogThread::stopReturnsOnceTheThreadHasEnded()
{
    // With no project mounted the thread ends at once; its finish is held
    // open in a finished() handler until just after the stop is asked.
    thread.reset(new DataLogThread(&sink));
    QSemaphore entered;
    QSemaphore proceed;
    QAtomicInt handlerDone;
    // finished() is emitted by the ending thread, and the direct connection runs the handler there
    // too. The thread therefore cannot end before the handler returns. The limit of 30 seconds
    // keeps a failure from hanging the test.
    connect(thread.get(), &QThread::finished, thread.get(), [&]() {
        entered.release();
        proceed.tryAcquire(1, 30000);
        handlerDone.storeRelease(1);
    }, Qt::DirectConnection);
    thread->start();
    // From here on the thread is known to be inside its finish, the short span this test is about.
    QVERIFY(entered.tryAcquire(1, 10000));
    // The handler goes on after the stop is asked: at once when the stop
    // waits for the thread, else (at the latest) once the stop has returned.
    QAtomicInt returned;
    // stopLogging() blocks this thread if it waits as it should, so the handler has to be let go
    // from another one. The loop gives a stop that does not wait time to return first; it then
    // leaves handlerDone at 0.
    std::thread releaser([&]() {
        for (int i = 0; i < 10000 && !returned.loadAcquire(); ++i)
            std::this_thread::yield();
        proceed.release();
    });
    thread->stopLogging();
    // Read before `returned` is set, as setting it lets the handler go on and would hide a stop
    // that came back too early. isFinished() could not decide this, since Qt already reports true
    // while finished() is being handled.
    const bool ended = handlerDone.loadAcquire() == 1;
    returned.storeRelease(1);
    // Joined before the checks, which return on failure: destroying a std::thread that is still
    // joinable ends the program, and the lambda uses locals of this function.
    releaser.join();
    QVERIFY(ended);
    QVERIFY(thread->isFinished());
}

// Runs with a QCoreApplication only, which gives the event loop that queued signals and notices
// need without a display. The class is declared in a source file, so its moc output has to be
// included at the end.
QTEST_GUILESS_MAIN(TestDataLogThread)
#include "tst_datalogthread.moc"
