/*
 * Builds a small history database, swaps one of its tables for an SQLite view whose recursive
 * query has no end, and checks that reading it still returns soon. In each test the table name and
 * select of the data row go through replaceByView once the fixture has finished writing, and only
 * then is the reading code set up. The intact rows take the same path with nothing swapped, which
 * proves that the steps show real rows on a sound file. HangWatch guards the reads from a second
 * thread, while Beat or an elapsed timer measures the pause on the test's own thread.
 */
#include "AlarmAdmin.h"
#include "AlarmClassRecords.h"
#include "AlarmLogModel.h"
#include "AlarmView.h"
#include "DataLogFixture.h"
#include "DataView.h"
#include "LogTrend.h"
#include "PushButton.h"
#include "ReadLogConnection.h"
#include "RecordTableView.h"
#include "SceneDamage.h"
#include "TagServiceState.h"
#include "UserSight.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// A fixed time instead of the current one, so each run asks for the same window: the trend test
// passes Base plus 60 s, 12:01:00.
const QDateTime Base = QDateTime::fromString(QStringLiteral("2026-06-01 12:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));

// How long the window's thread may be away before the test calls it hung,
// and the longest pause between two beats of its event loop it may show.
constexpr int HungMs = 20000;
// Passing this bound fails only the running data row, while HungMs ends the whole process.
constexpr int LongestPauseMs = 1500;

// Numbers 1, 2, 3 ... for ever.
const QString Endless = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) ");

// The test's own bound: a thread that never comes back fails the suite at
// once instead of holding it until ctest's limit.
class HangWatch
{
public:
    // The count starts with the construction; the text is used only in the failure message.
    explicit HangWatch(const QByteArray &what)
        : m_what(what), m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The predicate decides, not the wake-up: a spurious one goes on waiting, and a
              // destructor that set m_over before the wait began is still noticed. The result is
              // false only if m_over is unset after HungMs.
              if (!m_done.wait_for(lock, std::chrono::milliseconds(HungMs), [this] { return m_over; })) {
                  std::fprintf(stderr, "FAIL!  : the window's thread did not come back within %d ms: %s\n", HungMs,
                               m_what.constData());
                  // _exit flushes no stdio buffers and runs no static destructors, so the message
                  // is flushed by hand first. The hung thread cannot be unwound from here, hence
                  // no orderly exit.
                  std::fflush(stderr);
                  ::_exit(1);
              }
          })
    {
    }
    // Sets the flag under the lock, then wakes and joins the thread. Without the lock the
    // notification could fall between the thread's check of m_over and its going to sleep, and the
    // join would then last for the rest of HungMs.
    ~HangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    // Guarded by m_mutex.
    bool m_over = false;
    // Has to stay the last member: members are built in the order of declaration, and the thread
    // uses the mutex, the condition and the flag as soon as it starts.
    std::thread m_thread;
};

// The longest time between two beats of the event loop while it lives.
class Beat
{
public:
    // The timer can fire only when the event loop turns, so a call that blocks this thread shows
    // up as one long gap between two timeouts.
    Beat()
    {
        m_clock.start();
        // The lambda captures this without a context object; the connection ends with m_timer, a
        // member, and so cannot outlive the Beat.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_clock.restart());
        });
        m_timer.start(10);
    }
    // Counts the gap still running too, for a block that ended before the timer could fire again:
    // with 40 ms recorded and 1600 ms on the clock the result is 1600.
    qint64 longest() const { return qMax(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Fixes the name and colour, so that a caller picks only the number; the view block in alarmView
// lists class "1" to match.
QByteArray classRecord(qint32 number)
{
    return AlarmClassRecords::classRecord(number, false, QStringLiteral("Errors"), QStringLiteral("#ff0000"));
}

using AlarmClassRecords::viewBlock;

// Puts a view in place of a table of the written log, as a damaged scene
// brings it.
bool replaceByView(const QString &file, const QString &table, const QString &select)
{
    // The intact rows come here with an empty name and leave the file as it is.
    if (table.isEmpty())
        return true;
    bool ok = false;
    {
        // A named connection leaves the default one alone. The inner block destroys db and q
        // before removeDatabase, which must not be called while a query or a database object still
        // uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        // The chain stops at the first failure, and the drop comes first because a view cannot
        // take a name still in use. SQLite only stores the select here and does not run it, so an
        // endless one returns at once.
        ok = db.open() && q.exec(QStringLiteral("drop table ") + table)
             && q.exec(QStringLiteral("create view %1 as %2").arg(table, select));
        if (!ok)
            qWarning() << q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    return ok;
}

} // namespace

// The alarm and data-log views of a scene whose history file holds a view
// that never ends where a table should be: the window's thread comes back
// at once, and the view says the log could not be read.
class TestLogViewsOnEndlessViews : public QObject
{
    Q_OBJECT
private slots:
    // QtTest does not run the _data slots as tests: it calls each before the test of the same
    // name, then runs that test once per row.
    void alarmView_data();
    void alarmView();
    void dataView_data();
    void dataView();
    void historyTrend_data();
    void historyTrend();
};

void TestLogViewsOnEndlessViews::alarmView_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("select");
    QTest::newRow("intact") << QString() << QString();
    // Repeats record 'A' with 5 lines, as many as the alarms posted; only Id rises.
    QTest::newRow("file table") << QStringLiteral("logfileinfo2")
                                << Endless
                                       + QStringLiteral("select x as Id, 'A' as RecordName, 5 as LineCount, "
                                                        "100 as MaxCount, 5 as CurrPos, 0 as SeqNum from c");
    // Only Number and RowCount rise from row to row. A sort or a count over the view would need a
    // last row that never comes.
    QTest::newRow("log table") << QStringLiteral("alarmlog_1")
                               << Endless
                                      + QStringLiteral("select 'x' as Text, 1 as Name, x as Number, '12:00:00' as Time, "
                                                       "'2026-06-01' as Date, 1 as Status, 0 as GR, '' as ConnectName, "
                                                       "7 as MSG_PROC, x as RowCount from c");
}

void TestLogViewsOnEndlessViews::alarmView()
{
    QFETCH(QString, table);
    QFETCH(QString, select);
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Temperatures"), 1, 100}}, {{QStringLiteral("A"), 1, 100, 2}}));
    for (int n = 1; n <= 5; ++n)
        logs.postAlarm(1, n);
    QVERIFY(logs.finish());
    // The swap stands between finish() and the setting of projectDir, so the model and the view
    // never meet the intact table in the damaged rows.
    QVERIFY(replaceByView(logs.database(), table, select));
    // This state outlasts the test function, so the directory is cleared again at its end.
    tagState().projectDir = logs.dir();

    AlarmAdmin admin;
    SceneDamage damage;
    admin.loadAlarmClasses(classRecord(1), damage);
    // The Id 1 is the one setModelId and getAlarmLogModel ask for below, and alarmLogId 1 is the
    // log that postAlarm(1, n) filled.
    admin.createAlarmViewModels(viewBlock({{"className", "AlarmView"}, {"Id", 1}, {"alarmMode", 5},
                                           {"alarmClasses", QStringList{"1"}}, {"isNewestAlarmFirst", true},
                                           {"alarmLogId", 1}}),
                                damage);
    QGraphicsScene scene;
    auto *view = new AlarmView;
    scene.addItem(view);
    view->setGeometry(QRectF(0, 0, 700, 300));
    view->setModelId(1);
    view->setInitialized(true);
    AlarmLogModel *model = AlarmAdmin::getAlarmLogModel(1);
    QVERIFY(model);
    QCOMPARE(view->model(), model);

    {
        // What the view's update button asks for.
        HangWatch watch("alarm view update on " + table.toUtf8());
        Beat beat;
        // Queued, so the slot runs only when QTRY_COMPARE turns the event loop, with Beat already
        // counting. The slot is looked up by name at run time: after a rename the build still
        // passes, but nothing is called.
        QMetaObject::invokeMethod(view, "slot_emitUpdateLogModelSgnl", Qt::QueuedConnection);
        if (table.isEmpty()) {
            QTRY_COMPARE(model->rowCount(), 5);
            QVERIFY(view->listNotice().isEmpty());
        } else {
            QTRY_COMPARE(view->listNotice(), QStringLiteral("No historical data!"));
            QCOMPARE(model->rowCount(), 0);
        }
        // The waits above allow five seconds by default, so a read that is slow but does end would
        // pass them; this bound catches it.
        QVERIFY2(beat.longest() < LongestPauseMs, qPrintable(QString::number(beat.longest())));
    }
    // The item's destructor takes it out of the scene, which would otherwise delete it itself. It
    // goes while admin and the scene still live.
    delete view;
    tagState().projectDir.clear();
}

void TestLogViewsOnEndlessViews::dataView_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("select");
    QTest::newRow("intact") << QString() << QString();
    // Has the name and the 20 lines of the log the test fills, repeated with a rising Id.
    QTest::newRow("file table") << QStringLiteral("logfileinfo1")
                                << Endless
                                       + QStringLiteral("select x as Id, 'Temperatures' as RecordName, 20 as LineCount, "
                                                        "100 as MaxCount, 20 as CurrPos, 0 as SeqNum from c");
    // Rows that the view's filter never lets through: the page never fills.
    QTest::newRow("log table") << QStringLiteral("datalog_1")
                               << Endless
                                      + QStringLiteral("select x as RowCount, substr('######' || x, 1, 6) as TagName, '0' as Value, "
                                                       "'2026-06-01 ' || time(x, 'unixepoch') as DateTime, 1 as Validity, 1 as ValId "
                                                       "from c");
}

void TestLogViewsOnEndlessViews::dataView()
{
    QFETCH(QString, table);
    QFETCH(QString, select);
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Temperatures"), 1, 100}}));
    logs.fill(1, 20, Base);
    QVERIFY(logs.finish());
    QVERIFY(replaceByView(logs.database(), table, select));
    tagState().projectDir = logs.dir();

    // Declared before the view, so that it also guards the view's construction and destruction.
    HangWatch watch("data view on " + table.toUtf8());
    Beat beat;
    auto view = std::make_unique<DataView>();
    view->resize(640, 400);
    view->setDatalogId(1);
    view->show();
    view->setDisplay(true);
    DataLogFixture::waitDisplayDelay();
    auto *info = view->findChild<QLineEdit *>(QStringLiteral("infoLine"));
    auto *records = view->findChild<RecordTableView *>(QStringLiteral("recordTableView"));
    const QString unreadable = QStringLiteral("The log file cannot be read now (reading it took too long and was "
                                              "stopped); it is tried again at the next load.");
    if (table == QLatin1String("datalog_1")) {
        // The list of logs reads; the page, asked for again, does not.
        USER_CLICK(view->findChild<PushButton *>(QStringLiteral("goButton")));
    }
    if (table.isEmpty()) {
        QTRY_VERIFY(info->text().startsWith(QStringLiteral("Operation succeed.")));
        QVERIFY(records->model() && records->model()->rowCount() == 20);
    } else {
        QTRY_COMPARE(info->text(), unreadable);
        // Holds for a view that has set no model yet as well as for an empty one.
        QVERIFY(!records->model() || records->model()->rowCount() == 0);
    }
    QVERIFY2(beat.longest() < LongestPauseMs, qPrintable(QString::number(beat.longest())));
    // The view is destroyed before the holders are counted, so a connection kept after a stopped
    // read shows up here.
    view.reset();
    tagState().projectDir.clear();
    QCOMPARE(ReadLogConnection::holders(), 0);
}

void TestLogViewsOnEndlessViews::historyTrend_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("select");
    QTest::newRow("intact") << QString() << QString();
    // Unlike the data view's rows, these carry a plain tag name, and Value rises with x.
    QTest::newRow("log table") << QStringLiteral("datalog_1")
                               << Endless
                                      + QStringLiteral("select x as RowCount, 'temp' as TagName, x as Value, "
                                                       "'2026-06-01 ' || time(x, 'unixepoch') as DateTime, 1 as Validity, "
                                                       "1 as ValId from c");
}

// The history trend's window query on the same file: it comes back with
// no points instead of never.
void TestLogViewsOnEndlessViews::historyTrend()
{
    QFETCH(QString, table);
    QFETCH(QString, select);
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Temperatures"), 1, 100}}));
    logs.fill(1, 20, Base);
    QVERIFY(logs.finish());
    QVERIFY(replaceByView(logs.database(), table, select));

    HangWatch watch("history trend on " + table.toUtf8());
    QList<double> values;
    QList<int> positions;
    int newest = -1, oldest = -1;
    QElapsedTimer clock;
    clock.start();
    // A direct call with no event loop, so Beat could not measure it; the whole query has to fit
    // into LongestPauseMs.
    const bool any = LogTrend::runQuery(1, 1, 600, Base.addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                        &values, &positions, &newest, &oldest);
    QVERIFY2(clock.elapsed() < LongestPauseMs, qPrintable(QString::number(clock.elapsed())));
    if (table.isEmpty()) {
        QVERIFY(any);
        QCOMPARE(values.size(), 20);
    } else {
        // Both must hold: points read before the stop may not be left in the list.
        QVERIFY(!any);
        QVERIFY(values.isEmpty());
    }
}

// The test class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestLogViewsOnEndlessViews)
#include "tst_logviewsonendlessviews.moc"
