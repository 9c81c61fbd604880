/*
 * Writes alarm records through the real logging thread into a temporary project and checks how
 * AlarmLogModel pages, filters and labels them. A case starts the log, sends entries to the
 * thread, and lets stopLog() or a poll of maxNumber() make sure that they are in the database
 * before the model reads them. Expected orders come from the sqlite3 command line tool, which
 * reads the same file apart from the model. The tag state, the alarm classes and the named
 * database connections are shared by the process, so cleanup() has to undo them after each case.
 */
#include "AlarmAdmin.h"
#include "AlarmLogEvent.h"
#include "AlarmLogModel.h"
#include "AnalogAlarm.h"
#include "DataLogThread.h"
#include "LogDatWriter.h"
#include "ReadLogConnection.h"
#include "SceneDamage.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// The stream carries no field names, so order and integer widths are the format and must match
// what loadAlarmClasses() reads. The four colours are, in turn, those shown for C, CG, CQ and CQG,
// as statusesAndTexts() checks.
QByteArray classRecord(qint32 number, const QString &name)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("first") << name << qint8(1) << qint32(1) << QStringLiteral("#ff0000") << qint8(0)
      << QStringLiteral("#00ff00") << qint8(0) << QStringLiteral("#0000ff") << qint8(0) << QStringLiteral("#808080")
      << qint8(0) << QStringLiteral("C") << QStringLiteral("G") << QStringLiteral("Q") << qint32(0);
    return out;
}

// One record to log. The defaults make a row that has come, in class 1 and with its own text, so
// {i} is enough where only the number matters.
struct Entry
{
    int number;
    int status = 1;
    int classNumber = 1;
    int proc = 7;
    const char *text = "logged";
};
} // namespace

// The alarm history pages, read from what the logging thread wrote.
class TestAlarmLogModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagingButtons_data();
    void pagingButtons();
    void statusesAndTexts();
    void classFilterAndValidLines();
    void wrappedRingPages();
    void pagesFollowOnWhileNewRowsArrive();
    void readerConnectionHeld();
    void refreshWithoutTheLogOpened();

private:
    bool startLog(int size);
    void write(const QList<Entry> &entries);
    void stopLog();
    QStringList numbersShown(AlarmLogModel &m);
    QStringList sqlite3(const QString &sql);
    int maxNumber();

    std::unique_ptr<QTemporaryDir> dir;
    LogDatWriter writer;
    QObject sink;
    std::unique_ptr<DataLogThread> thread;
    std::unique_ptr<AlarmAdmin> admin;
    // The alarm table gets this member's address, not a heap object; cleanup() must clear the
    // table and nothing may delete the entry.
    AnalogAlarm analog5;
};

void TestAlarmLogModel::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    QDir().mkpath(dir->path() + QStringLiteral("/Logs"));
    tagState().projectDir = dir->path();
    writer = LogDatWriter();
    admin.reset(new AlarmAdmin);
    SceneDamage damage;
    admin->loadAlarmClasses(classRecord(1, QStringLiteral("Errors")) + classRecord(2, QStringLiteral("Warnings"))
                            + classRecord(3, QStringLiteral("System")), damage);
    analog5 = AnalogAlarm();
    analog5.id = 5;
    analog5.text = QStringLiteral("Tank 5 high");
    analog5.connectionName = QStringLiteral("PLC_5");
    analog5.infoText = QStringLiteral("Open the drain");
    tagState().analogAlarms.insert(5, &analog5);
}

void TestAlarmLogModel::cleanup()
{
    // The order matters: the thread stops first, as it may still write what is queued, then the
    // writer lets go of its files, and the directory is deleted last, when nothing uses it any
    // more.
    stopLog();
    writer.unmount();
    admin.reset();
    tagState().analogAlarms.clear();
    tagState().projectDir.clear();
    dir.reset();
}

// Sets up one alarm log with id 1, which becomes table alarmlog_1 with room for size rows, and
// returns once the thread has made its database. Returns false if mounting fails or ten seconds
// pass.
bool TestAlarmLogModel::startLog(int size)
{
    writer.alarmLogs = {{QStringLiteral("A"), 1, size, 2}};
    QString error;
    if (!writer.mount(dir->path(), &error)) {
        qWarning() << error;
        return false;
    }
    DataLogThread::setProjectFolder(dir->path());
    thread.reset(new DataLogThread(&sink));
    bool ready = false;
    // Queued to this object, the lambda runs in the test's thread while qWaitFor() handles events,
    // so ready needs no lock. Being declared after ready, the context is destroyed before it,
    // which also drops a late signal after a timeout. The connection is made before start() so
    // that the signal cannot be missed.
    QObject context;
    connect(thread.get(), &DataLogThread::createDatabaseFinished, &context, [&ready]() { ready = true; },
            Qt::QueuedConnection);
    thread->start();
    return QTest::qWaitFor([&ready]() { return ready; }, 10000);
}

void TestAlarmLogModel::write(const QList<Entry> &entries)
{
    // The writer's queue is bounded: hand over a batch, then wait for it.
    int posted = 0;
    for (const Entry &x : entries) {
        // Works for entries numbered upwards without gaps: at the 200th, number 200, it waits
        // until 199 is stored, then goes on. What follows the last full batch is not waited for; a
        // caller that reads the rows must stop the log or poll maxNumber().
        if (++posted % 200 == 0) {
            const int last = x.number - 1;
            QVERIFY(QTest::qWaitFor([&] { return maxNumber() >= last; }, 20000));
        }
        AlarmLogPayload p;
        p.classNumber = quint8(x.classNumber);
        p.messageProcedure = quint8(x.proc);
        p.status = quint8(x.status);
        p.number = x.number;
        p.group = 0;
        p.alarmLogId = 1;
        std::strcpy(p.text, x.text);
        std::strcpy(p.connectionName, "");
        AlarmLogEvent e(p);
        // sendEvent() delivers before it returns, so the event may live on the stack; a posted
        // event would have to be on the heap.
        QCoreApplication::sendEvent(thread.get(), &e);
    }
}

// Gives -1 as long as the table cannot be read and 0 for an empty one, whose maximum is null. The
// "check" connection is opened once and used again, as this is polled many times.
int TestAlarmLogModel::maxNumber()
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("check"))
            ? QSqlDatabase::database(QStringLiteral("check"))
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(dir->path() + QStringLiteral("/Logs/historicaldata.db"));
        if (!db.isOpen())
            db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select max(Number) from alarmlog_1")) && q.next())
            n = q.value(0).toInt();
    }
    return n;
}

void TestAlarmLogModel::stopLog()
{
    if (thread) {
        // Writes what is queued and removes the readers it does not hold.
        thread->stopLogging();
        thread.reset();
    }
    // The next case has another directory, so the connection must not outlive this one. Both a
    // test and cleanup() may call this function; the second time there is no thread and no
    // connection left, and nothing happens.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

QStringList TestAlarmLogModel::numbersShown(AlarmLogModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 2)).toString();
    return out;
}

// Reads the history with a separate program, so that the expected rows do not rest on the model's
// own query. If the tool is absent or hangs, the marker text is returned and the caller's
// comparison fails instead of passing unnoticed.
QStringList TestAlarmLogModel::sqlite3(const QString &sql)
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (cli.isEmpty())
        return {QStringLiteral("no sqlite3")};
    QProcess p;
    p.start(cli, {QStringLiteral("-readonly"), dir->path() + QStringLiteral("/Logs/historicaldata.db"), sql});
    if (!p.waitForFinished(30000))
        return {QStringLiteral("sqlite3 hung")};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), QString::SkipEmptyParts);
}

void TestAlarmLogModel::pagingButtons_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("255") << 255 << false;
    // A page holds 256 rows and a full page enables the next button, although here nothing
    // follows; 255 rows leave the page short and the button off.
    QTest::newRow("256") << 256 << true;
    QTest::newRow("3") << 3 << false;
}

void TestAlarmLogModel::pagingButtons()
{
    QFETCH(int, records);
    QFETCH(bool, nextEnabled);
    QVERIFY(startLog(1000));
    QList<Entry> entries;
    for (int i = 1; i <= records; ++i)
        entries.append({i});
    write(entries);
    stopLog();

    AlarmLogModel m;
    m.setAlarmLogId(1);
    m.setAlarmClasses({QStringLiteral("1")});
    QVERIFY(m.openLogDatabase());
    QCOMPARE(m.alarmMode(), 5);
    QSignalSpy prev(&m, &AlarmLogModel::enabledPreviousButton);
    QSignalSpy next(&m, &AlarmLogModel::enabledNextButton);
    QSignalSpy update(&m, &AlarmLogModel::enableUpdate);
    QSignalSpy done(&m, &AlarmLogModel::completeUpdateAllData);
    m.slot_updateModel();
    QCOMPARE(m.rowCount(), qMin(records, 256));
    QCOMPARE(update.count(), 1);
    QCOMPARE(prev.takeFirst().first().toBool(), false);
    QCOMPARE(done.takeFirst().first().toInt(), -2);
    QCOMPARE(next.takeFirst().first().toBool(), nextEnabled);

    // On the first page there is nowhere to go back to, so neither button signal is sent.
    m.slot_viewPrevios();
    QCOMPARE(prev.count() + next.count(), 0);
    // The slot moves on whatever the button says: even with 3 records page 1 is shown, empty, with
    // only the way back enabled.
    m.slot_viewNext();
    QCOMPARE(m.page(), 1);
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(prev.takeFirst().first().toBool(), true);
    QCOMPARE(next.takeFirst().first().toBool(), false);
    m.slot_viewPrevios();
    QCOMPARE(m.page(), 0);
    QCOMPARE(m.rowCount(), qMin(records, 256));
    QCOMPARE(prev.takeFirst().first().toBool(), false);
    // The next button is now on even for 3 records, because a page after this one has already been
    // visited.
    QCOMPARE(next.takeFirst().first().toBool(), true);
}

void TestAlarmLogModel::statusesAndTexts()
{
    QVERIFY(startLog(100));
    // The fields are number, status, class, procedure and text. Number 5 is logged twice, once
    // without text, to show where the configured alarm 5 fills in; number 7 has no text either,
    // but another procedure and no configured alarm.
    write({{1, 1}, {2, 0}, {3, 3}, {4, 2}, {5, 6}, {6, 9}, {5, 1, 1, 7, ""}, {7, 1, 1, 5, ""}});
    stopLog();
    AlarmLogModel m;
    m.setAlarmLogId(1);
    m.setAlarmClasses({QStringLiteral("1")});
    QVERIFY(m.openLogDatabase());
    m.slot_updateModel();
    QCOMPARE(m.rowCount(), 8);
    QStringList headers;
    for (int c = 0; c < 9; ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Text", "Name", "Number", "Time", "Date", "Status", "GR", "PLC", "MSG_PROC"}));
    QHash<QString, QStringList> byNumber;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QColor bg = m.data(m.index(r, 4), Qt::BackgroundRole).value<QColor>();
        // Rows are looked up by number and procedure, so the checks do not depend on the order in
        // which the model lists them.
        byNumber[m.data(m.index(r, 2)).toString() + QLatin1Char('/') + m.data(m.index(r, 8)).toString()]
            << m.data(m.index(r, 0)).toString() + QLatin1Char('|') + m.data(m.index(r, 1)).toString()
                   + QLatin1Char('|') + m.data(m.index(r, 5)).toString() + QLatin1Char('|')
                   + (bg.isValid() ? bg.name() : QStringLiteral("none")) + QLatin1Char('|')
                   + m.data(m.index(r, 7)).toString();
    }
    QCOMPARE(byNumber.value("1/7"), QStringList{"logged|Errors|C|#ff0000|"});
    QCOMPARE(byNumber.value("2/7"), QStringList{"logged|Errors|CG|#00ff00|"});
    QCOMPARE(byNumber.value("3/7"), QStringList{"logged|Errors|CQ|#0000ff|"});
    QCOMPARE(byNumber.value("4/7"), QStringList{"logged|Errors|CQG|#808080|"});
    // Status 9 is none of the known ones: the row stays, with no status text and no background
    // colour.
    QCOMPARE(byNumber.value("6/7"), QStringList{"logged|Errors||none|"});
    QStringList five = byNumber.value("5/7");
    // Both rows of number 5 share one key, so they are sorted before comparing; capitals sort
    // before small letters, which puts "Tank" first.
    five.sort();
    QCOMPARE(five, QStringList({"Tank 5 high|Errors|C|#ff0000|PLC_5", "logged|Errors|CGQ|#808080|PLC_5"}));
    // With procedure 5 and no text of its own the row shows an empty text.
    QCOMPARE(byNumber.value("7/5"), QStringList{"|Errors|C|#ff0000|"});
    int fiveRow = -1;
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 2)).toInt() == 5)
            fiveRow = r;
    // Either row of number 5 will do, as the info text comes from the configured alarm and not
    // from the log.
    QCOMPARE(m.infoText(fiveRow), QStringLiteral("Open the drain"));
    QCOMPARE(m.infoText(0), QStringLiteral("No info text available."));
}

void TestAlarmLogModel::classFilterAndValidLines()
{
    QVERIFY(startLog(100));
    write({{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 1}, {5, 1, 3}});
    stopLog();
    AlarmLogModel m;
    m.setAlarmLogId(1);
    // Entries that are no numbers never reach the statement.
    m.setAlarmClasses({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2) or (1=1"), QStringLiteral("x")});
    // Only 1 and 3 are left of the four entries, so class 2 stays hidden although one entry
    // contains its digit.
    QCOMPARE(m.classFilter(), QStringLiteral("Name in (1,3)"));
    QVERIFY(m.openLogDatabase());
    m.slot_updateModel();
    QStringList shown = numbersShown(m);
    shown.sort();
    QCOMPARE(shown, QStringList({"1", "3", "4", "5"}));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(dir->path() + QStringLiteral("/Logs/historicaldata.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // LineCount bounds the rows that count as valid. With 3 only the first three lines remain,
        // and number 2 among them is filtered out by its class, which leaves 1 and 3.
        QVERIFY(q.exec(QStringLiteral("update logfileinfo2 set LineCount=3 where Id=1")));
    }
    // Must come after the block, when the query and the database handle are gone; Qt warns about a
    // connection removed while in use.
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    // The same model reads again without being reopened, so the line count must be fetched with
    // each update.
    m.slot_updateModel();
    shown = numbersShown(m);
    shown.sort();
    QCOMPARE(shown, QStringList({"1", "3"}));
}

void TestAlarmLogModel::wrappedRingPages()
{
    const int size = 600;
    QVERIFY(startLog(size));
    QList<Entry> entries;
    // 1000 entries in a ring of 600 overwrite the first 400, so the numbers 401 to 1000 remain.
    for (int i = 1; i <= 1000; ++i)
        entries.append({i});
    write(entries);
    stopLog();
    AlarmLogModel m;
    m.setAlarmLogId(1);
    m.setAlarmClasses({QStringLiteral("1")});
    QVERIFY(m.openLogDatabase());
    m.slot_updateModel();
    QStringList paged;
    QList<int> pageSizes;
    for (int page = 0; page < 5; ++page) {
        if (page)
            m.slot_viewNext();
        pageSizes << m.rowCount();
        paged += numbersShown(m);
    }
    // 256 + 256 + 88 make up the 600 rows; going on past the end gives empty pages.
    QCOMPARE(pageSizes, QList<int>({256, 256, 88, 0, 0}));
    const QStringList cli = sqlite3(QStringLiteral("select Number from alarmlog_1 where RowCount <= %1 "
                                                   "order by Date desc, Time desc, RowCount desc")
                                        .arg(size));
    QCOMPARE(paged, cli);
    QSet<int> numbers;
    for (const QString &n : qAsConst(paged))
        numbers.insert(n.toInt());
    // A row shown on two pages would count once in the set, so reaching 600 proves that none is
    // repeated or left out.
    QCOMPARE(numbers.size(), size);
    for (int i = 401; i <= 1000; ++i)
        QVERIFY2(numbers.contains(i), qPrintable(QString::number(i)));
}

void TestAlarmLogModel::pagesFollowOnWhileNewRowsArrive()
{
    // The ring is larger than the 700 rows written, so no old row is overwritten while the pages
    // are compared.
    QVERIFY(startLog(2000));
    QList<Entry> entries;
    for (int i = 1; i <= 600; ++i)
        entries.append({i});
    write(entries);
    QTRY_COMPARE_WITH_TIMEOUT(maxNumber(), 600, 20000);
    AlarmLogModel m;
    m.setAlarmLogId(1);
    m.setAlarmClasses({QStringLiteral("1")});
    QVERIFY(m.openLogDatabase());
    m.slot_updateModel();
    const QStringList first = numbersShown(m);
    m.slot_viewNext();
    const QStringList second = numbersShown(m);

    // Newer rows come in while the second page is shown: the pages after it
    // go on from its last row, and the pages before it stay as they were;
    // only the first page, read afresh, shows the new rows.
    entries.clear();
    for (int i = 601; i <= 700; ++i)
        entries.append({i});
    write(entries);
    QTRY_COMPARE_WITH_TIMEOUT(maxNumber(), 700, 20000);
    // The second page ended at number 89, so this one must begin at 88. Skipping 512 rows of the
    // new order instead would begin at 700 - 512 = 188 and show a hundred rows again.
    m.slot_viewNext();
    const QStringList third = numbersShown(m);
    m.slot_viewNext();
    QCOMPARE(m.rowCount(), 0);
    m.slot_viewPrevios();
    QCOMPARE(numbersShown(m), third);
    m.slot_viewPrevios();
    QCOMPARE(numbersShown(m), second);
    m.slot_viewPrevios();
    QCOMPARE(m.page(), 0);
    const QStringList fresh = numbersShown(m);

    const QStringList expected = sqlite3(QStringLiteral("select Number from alarmlog_1 where Number <= 600 "
                                                        "order by Date desc, Time desc, RowCount desc"));
    QCOMPARE(first + second + third, expected);
    QCOMPARE(QList<int>({first.size(), second.size(), third.size()}), QList<int>({256, 256, 88}));
    // Back on page 0 the rows are read anew, so the list starts with the newest number, 700, and
    // not with 600.
    QCOMPARE(fresh.first(), QStringLiteral("700"));
    QCOMPARE(fresh.size(), 256);
}

void TestAlarmLogModel::readerConnectionHeld()
{
    QVERIFY(startLog(100));
    write({{1}, {2}});
    std::unique_ptr<AlarmLogModel> a(new AlarmLogModel), b(new AlarmLogModel);
    for (AlarmLogModel *m : {a.get(), b.get()}) {
        m->setAlarmLogId(1);
        m->setAlarmClasses({QStringLiteral("1")});
        QVERIFY(m->openLogDatabase());
    }
    // Both models share one connection named ReadLogFile, and each open model counts as a holder.
    QCOMPARE(ReadLogConnection::holders(), 2);
    // The logging thread stops: the held reader stays.
    stopLog();
    a->slot_updateModel();
    QCOMPARE(a->rowCount(), 2);
    QVERIFY(QSqlDatabase::contains(QStringLiteral("ReadLogFile")));
    // Another stop, or any reader letting go of what it does not hold, keeps it too.
    ReadLogConnection::removeUnheld();
    b->slot_updateModel();
    QCOMPARE(b->rowCount(), 2);
    QCOMPARE(a->rowCount(), 2);
    // One holder less must not take the connection from the other; only when the last one goes is
    // it removed.
    a.reset();
    QCOMPARE(ReadLogConnection::holders(), 1);
    b->slot_updateModel();
    QCOMPARE(b->rowCount(), 2);
    b.reset();
    QCOMPARE(ReadLogConnection::holders(), 0);
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("ReadLogFile")));
    // Without a history file the model is not usable.
    QVERIFY(QFile::remove(dir->path() + QStringLiteral("/Logs/historicaldata.db")));
    AlarmLogModel c;
    QVERIFY(!c.openLogDatabase());
    // A failed open must not count as a holder, or the connection would be kept for a model that
    // never reads.
    QCOMPARE(ReadLogConnection::holders(), 0);
}

QTEST_GUILESS_MAIN(TestAlarmLogModel)
// A model whose view was dropped never opens the log; a refresh (the
// log's database made, say) reads nothing and it goes without a crash,
// whether another reader holds the log or none does.
void TestAlarmLogModel::refreshWithoutTheLogOpened()
{
    QVERIFY(startLog(100));
    write({{1}, {2}});
    for (bool otherHolds : {false, true}) {
        std::unique_ptr<AlarmLogModel> other;
        if (otherHolds) {
            other.reset(new AlarmLogModel);
            other->setAlarmLogId(1);
            QVERIFY(other->openLogDatabase());
        }
        std::unique_ptr<AlarmLogModel> unopened(new AlarmLogModel);
        unopened->setAlarmLogId(1);
        unopened->setAlarmClasses({QStringLiteral("1")});
        unopened->slot_updateModel();
        QCOMPARE(unopened->rowCount(), 0);
        // The holder goes first, so the model that never opened the log is destroyed when nobody
        // holds the connection.
        other.reset();
        unopened.reset();
    }
}

#include "tst_alarmlogmodel.moc"
