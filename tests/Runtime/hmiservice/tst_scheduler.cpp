/*
 * Checks when a scheduler reports its jobs, without waiting for real time. load() writes job
 * records to a file and creates the scheduler from it; tick() then moves the clock, calls the
 * timer slot by hand and returns the ids reported by that one call. Time rules are judged from one
 * tick to the next, so the tests often place a tick just before the minute of interest. Event jobs
 * are driven through their slots or through a logon instead. The clock has to be set before
 * loading, because the load already takes a first reading from it.
 */
#include "SceneDamage.h"
#include "Scheduler.h"
#include "UserModel.h"
#include "UserTables.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Time and event jobs against a clock the test sets.
class TestScheduler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void minuteRules_data();
    void minuteRules();
    void lateTickCatchesUp();
    void clockJumpSkips();
    void onceJob();
    void secondJob();
    void eventJobs();
    void userChangeFiresOnce();
    void noFileNoScheduler();

private:
    // One job as load() streams it: these fields in this order, with no header or count before
    // them. The order and the 32-bit integers are therefore the file format.
    struct Rec
    {
        qint32 kind;
        qint32 id;
        QString text;
    };
    Scheduler *load(const QList<Rec> &records);
    QList<int> tick(const QDateTime &at);

    QTemporaryDir dir;
    QDateTime clockNow;
    QObject *owner = nullptr;
    Scheduler *s = nullptr;
};

void TestScheduler::init()
{
    owner = new QObject;
    clockNow = QDateTime(QDate(2024, 3, 4), QTime(8, 0, 30)); // a Monday
    // The lambda reads the member at every call, so assigning clockNow is enough to move the
    // scheduler's time.
    Scheduler::setClock([this] { return clockNow; });
}

// s is only forgotten here, while owner is deleted. The clock has to be taken back as well, since
// the lambda from init() holds a pointer to this object.
void TestScheduler::cleanup()
{
    delete owner;
    owner = nullptr;
    s = nullptr;
    Scheduler::reset();
    Scheduler::setClock({});
}

Scheduler *TestScheduler::load(const QList<Rec> &records)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes independent of the default of the Qt used for the
    // build.
    out.setVersion(QDataStream::Qt_5_12);
    for (const Rec &r : records)
        out << r.kind << r.id << r.text;
    const QString path = dir.filePath(QStringLiteral("jobs.dat"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    // Closing flushes buffered bytes, so the whole file is on disk before create() gets the path.
    f.close();
    SceneDamage damage;
    s = Scheduler::create(owner, damage, path);
    return s;
}

QList<int> TestScheduler::tick(const QDateTime &at)
{
    clockNow = at;
    // The spy lives for this call only, so ids from earlier ticks or from the load cannot slip
    // into the result.
    QSignalSpy spy(s, &Scheduler::jobScheduledEvent);
    s->slot_timeout();
    QList<int> ids;
    for (const auto &args : spy)
        ids << args.at(0).toInt();
    return ids;
}

// Parameters run from the minute upwards: "30:14" is 14:30, "0:8:1" is Monday 08:00 and "0:0:1:5"
// is 1 May 00:00. Each miss differs from a matching moment in one part, such as the month in the
// yearly row, so a rule that ignores that part is caught.
void TestScheduler::minuteRules_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QDateTime>("hit");
    QTest::addColumn<QDateTime>("miss");
    const QDate monday(2024, 3, 4);
    QTest::newRow("daily 14:30") << 2 << "30:14" << QDateTime(monday, QTime(14, 30)) << QDateTime(monday, QTime(13, 30));
    QTest::newRow("weekly monday 08:00") << 3 << "0:8:1" << QDateTime(monday.addDays(7), QTime(8, 0))
                                         << QDateTime(monday.addDays(1), QTime(8, 0));
    QTest::newRow("hourly :15") << 1 << "15" << QDateTime(monday, QTime(9, 15)) << QDateTime(monday, QTime(9, 16));
    QTest::newRow("monthly 5th") << 4 << "0:9:5" << QDateTime(QDate(2024, 4, 5), QTime(9, 0))
                                 << QDateTime(QDate(2024, 4, 6), QTime(9, 0));
    QTest::newRow("yearly 1 May") << 5 << "0:0:1:5" << QDateTime(QDate(2025, 5, 1), QTime(0, 0))
                                  << QDateTime(QDate(2025, 6, 1), QTime(0, 0));
}

void TestScheduler::minuteRules()
{
    QFETCH(int, kind);
    QFETCH(QString, params);
    QFETCH(QDateTime, hit);
    QFETCH(QDateTime, miss);
    QVERIFY(load({{kind, 7, params}}));
    QVERIFY(s->hasTimer());
    // Without this tick the step to the hit would be a jump of the clock, and a jump does not run
    // the minutes it passes.
    tick(hit.addSecs(-1));
    QCOMPARE(tick(hit), QList<int>{7});
    // One second later it is still the same minute, which must not be reported twice.
    QCOMPARE(tick(hit.addSecs(1)), QList<int>{});
    tick(miss.addSecs(-1));
    QCOMPARE(tick(miss), QList<int>{});
}

void TestScheduler::lateTickCatchesUp()
{
    QVERIFY(load({{2, 3, "30:14"}, {6, 4, ""}}));
    const QDate d(2024, 3, 4);
    tick(QDateTime(d, QTime(14, 29, 59)));
    // The tick due at 14:30:00 comes two seconds late; the minute still runs, once.
    QCOMPARE(tick(QDateTime(d, QTime(14, 30, 2))), (QList<int>{3, 4}));
    QCOMPARE(tick(QDateTime(d, QTime(14, 30, 3))), QList<int>{});
}

void TestScheduler::clockJumpSkips()
{
    QVERIFY(load({{2, 3, "30:14"}}));
    const QDate d(2024, 3, 4);
    // The next tick is three hours away, which counts as a jump, unlike the three seconds in
    // lateTickCatchesUp().
    tick(QDateTime(d, QTime(12, 0, 1)));
    // Set forward over 14:30: the skipped period does not run.
    QCOMPARE(tick(QDateTime(d, QTime(15, 0, 1))), QList<int>{});
    // Set back before it: the rule runs again when its minute comes.
    tick(QDateTime(d, QTime(14, 29, 59)));
    QCOMPARE(tick(QDateTime(d, QTime(14, 30, 0))), QList<int>{3});
}

void TestScheduler::onceJob()
{
    // Dated before the load time, and for the minute in which the project loads.
    QVERIFY(load({{0, 1, "0:8:3:3:2024"}, {0, 2, "0:8:4:3:2024"}, {0, 5, "31:8:4:3:2024"}}));
    const QDate d(2024, 3, 4);
    // The project loads at 8:00:30 on 4 March, so jobs 1 and 2 are already over and only job 5,
    // due at 8:31, can still run.
    QCOMPARE(tick(QDateTime(d, QTime(8, 30, 59))), QList<int>{});
    // First reached by a late tick: reported, then done.
    QCOMPARE(tick(QDateTime(d, QTime(8, 31, 1))), QList<int>{5});
    // A job with a full date is finished after its report. Going back and reaching 8:31 again
    // yields nothing, whereas the daily rule in clockJumpSkips() does run after the clock is set
    // back.
    tick(QDateTime(d, QTime(8, 30, 59)));
    QCOMPARE(tick(QDateTime(d, QTime(8, 31, 0))), QList<int>{});
}

void TestScheduler::secondJob()
{
    const QDateTime t0(QDate(2024, 3, 4), QTime(8, 1, 0));
    clockNow = t0;
    QVERIFY(load({{10, 9, "5"}})); // the load tick only sets the last run
    QCOMPARE(tick(t0), QList<int>{});
    QCOMPARE(tick(t0.addSecs(4)), QList<int>{});
    QCOMPARE(tick(t0.addSecs(5)), QList<int>{9});
    QCOMPARE(tick(t0.addSecs(6)), QList<int>{});
    // Clock set back: counts anew without a report.
    QCOMPARE(tick(t0), QList<int>{});
    QCOMPARE(tick(t0.addSecs(3)), QList<int>{});
    QCOMPARE(tick(t0.addSecs(5)), QList<int>{9});
    // Forward by an hour: once.
    QCOMPARE(tick(t0.addSecs(3605)), QList<int>{9});
    // 720 periods of five seconds fit into that hour, yet they gave one report, and the count
    // starts anew from it.
    QCOMPARE(tick(t0.addSecs(3606)), QList<int>{});
}

void TestScheduler::eventJobs()
{
    QVERIFY(load({{13, 20, ""}, {13, 21, ""}, {12, 30, ""}, {99, 1, "x"}}));
    // None of these jobs depends on time, so no timer is made. The unknown kind 99 does not make
    // the load fail.
    QVERIFY(!s->hasTimer());
    QSignalSpy spy(s, &Scheduler::jobScheduledEvent);
    s->slot_logon();
    s->slot_startup();
    s->slot_screenChangedEvent();
    QCOMPARE(spy.count(), 3);
    // Two records share the kind of this event; the later one in the file wins.
    QCOMPARE(spy.at(0).at(0).toInt(), 21);
    QCOMPARE(spy.at(1).at(0).toInt(), 30);
    // An event without a job in the file still emits the signal, with id 0.
    QCOMPARE(spy.at(2).at(0).toInt(), 0);
}

void TestScheduler::userChangeFiresOnce()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("runtime.db")));
    QVERIFY(db.open());
    // A query built without arguments uses the default connection, which addDatabase() set above
    // because it was given no name.
    QSqlQuery q;
    q.exec(QStringLiteral("create table if not exists Groups (Id integer, authorizationsvalue integer, DisplayName text)"));
    q.exec(QStringLiteral("create table if not exists Users (Id integer primary key, Name text, Password text, GroupNumber integer, LogoffTime integer)"));
    q.exec(QStringLiteral("delete from Groups"));
    q.exec(QStringLiteral("delete from Users"));
    q.exec(QStringLiteral("insert into Groups values (1, 0, 'Op')"));
    q.exec(QStringLiteral("insert into Users values (1, 'admin', 'pw', 1, 0)"));
    resetUserTables();
    QVERIFY(load({{8, 40, ""}, {8, 41, ""}}));
    QSignalSpy spy(s, &Scheduler::jobScheduledEvent);
    QVERIFY(checkLogon(QStringLiteral("admin"), QStringLiteral("pw")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 41);
    deleteUserModel();
    resetUserTables();
    db.close();
}

void TestScheduler::noFileNoScheduler()
{
    SceneDamage damage;
    QVERIFY(!Scheduler::create(owner, damage, dir.filePath(QStringLiteral("none.dat"))));
    // A failed create() must not leave a scheduler behind for global lookup either.
    QVERIFY(!getScheduler());
}

QTEST_MAIN(TestScheduler)
#include "tst_scheduler.moc"
