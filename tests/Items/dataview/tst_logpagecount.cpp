#include "DataLogFixture.h"
#include "LogPageCount.h"
#include "StatementDeadline.h"

#include <QSqlDatabase>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The page count a data view keeps as the logging thread writes: after each
// write it must equal a count of the whole log, while reading only what was
// written since, unless the log went round whole.
class TestLogPageCount : public QObject
{
    Q_OBJECT
private slots:
    void followsTheWriter_data();
    void followsTheWriter();
    void rowRewrittenInPlaceAndClearedLog();
    void longLogIsCountedWithinTheStepBound();

private:
    static QString stamp(int second) { return base().addSecs(second).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
    static QDateTime base() { return QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0)); }
    static LogFileRecord info(const QSqlDatabase &db);
    static int brute(const QSqlDatabase &db, const QString &start, const QString &end, int lineCount);
};

LogFileRecord TestLogPageCount::info(const QSqlDatabase &db)
{
    LogFileRecord r;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select LineCount, MaxCount, CurrPos from logfileinfo1 where Id = 1")) && q.next()) {
        r.LineCount = q.value(0).toInt();
        r.MaxCount = q.value(1).toInt();
        r.CurrPos = q.value(2).toInt();
    }
    return r;
}

int TestLogPageCount::brute(const QSqlDatabase &db, const QString &start, const QString &end, int lineCount)
{
    QString sql = QStringLiteral("select count(*) from datalog_1 where RowCount <= %1 and TagName != '######'")
                      .arg(lineCount);
    if (!start.isEmpty())
        sql += QStringLiteral(" and DateTime >= '%1'").arg(start);
    if (!end.isEmpty())
        sql += QStringLiteral(" and DateTime <= '%1'").arg(end);
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

void TestLogPageCount::followsTheWriter_data()
{
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("endAt");
    QTest::newRow("whole log") << -1 << -1;
    QTest::newRow("from a start time") << 40 << -1;
    QTest::newRow("between two times") << 40 << 150;
}

void TestLogPageCount::followsTheWriter()
{
    QFETCH(int, startAt);
    QFETCH(int, endAt);
    const QString start = startAt < 0 ? QString() : stamp(startAt);
    const QString end = endAt < 0 ? QString() : stamp(endAt);
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Ring"), 1, 50}}));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    auto drop = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("reader")); });
    db.setDatabaseName(logs.database());
    QVERIFY(db.open());

    // Rows written between two counts, and whether the count reads the
    // whole log for them: filling up, going past the end of the ring, a
    // write of nothing, and a whole round (and more) between two counts.
    struct Step
    {
        int rows;
        bool whole;
    };
    const QList<Step> steps{{30, true}, {15, false}, {10, false}, {3, false}, {0, false},
                            {20, false}, {120, true}, {1, false}, {49, true}};
    LogPageCount count;
    int written = 0;
    int version = 0;
    for (const Step &step : steps) {
        if (step.rows > 0) {
            QVERIFY(logs.fill(1, step.rows, base().addSecs(written)));
            QVERIFY(logs.waitWritten());
        }
        written += step.rows;
        const LogFileRecord now = info(db);
        const int n = count.count(db, QStringLiteral("datalog_1"), start, end, now,
                                  QString::number(step.rows > 0 ? ++version : version));
        const QByteArray where = QByteArray("after ") + QByteArray::number(written) + " rows";
        QVERIFY2(n == brute(db, start, end, now.LineCount), where.constData());
        QVERIFY2(count.lastCountWasWhole() == step.whole, where.constData());
    }
    db.close();
    QVERIFY(logs.finish());
}

void TestLogPageCount::rowRewrittenInPlaceAndClearedLog()
{
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Ring"), 1, 40}}));
    QVERIFY(logs.fill(1, 60, base()));
    QVERIFY(logs.finish());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    auto drop = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("reader")); });
    db.setDatabaseName(logs.database());
    QVERIFY(db.open());
    const QString start = stamp(30);
    LogPageCount count;
    const LogFileRecord full = info(db);
    QCOMPARE(count.count(db, QStringLiteral("datalog_1"), start, QString(), full, QStringLiteral("1")),
             brute(db, start, QString(), full.LineCount));

    // Another connection moves the newest row out of the range and back.
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("update datalog_1 set DateTime = '%1' where RowCount = %2").arg(stamp(0)).arg(full.CurrPos)));
    QCOMPARE(count.count(db, QStringLiteral("datalog_1"), start, QString(), full, QStringLiteral("2")),
             brute(db, start, QString(), full.LineCount));
    QVERIFY(!count.lastCountWasWhole());
    QVERIFY(q.exec(QStringLiteral("update datalog_1 set TagName = '######' where RowCount = %1").arg(full.CurrPos)));
    QVERIFY(q.exec(QStringLiteral("update datalog_1 set DateTime = '%1' where RowCount = %2").arg(stamp(59)).arg(full.CurrPos)));
    QCOMPARE(count.count(db, QStringLiteral("datalog_1"), start, QString(), full, QStringLiteral("3")),
             brute(db, start, QString(), full.LineCount));

    // A cleared log, and one whose counters lie past its rows.
    QVERIFY(q.exec(QStringLiteral("delete from datalog_1 where RowCount > 10")));
    LogFileRecord cleared = full;
    cleared.LineCount = 10;
    cleared.CurrPos = 10;
    QCOMPARE(count.count(db, QStringLiteral("datalog_1"), QString(), QString(), cleared, QStringLiteral("4")),
             brute(db, QString(), QString(), 10));
    LogFileRecord lying = cleared;
    lying.LineCount = 2000000000;
    lying.MaxCount = 2000000000;
    QCOMPARE(count.count(db, QStringLiteral("datalog_1"), QString(), QString(), lying, QStringLiteral("5")),
             brute(db, QString(), QString(), 10));
    q.finish();
    db.close();
}

// On a connection whose statements are bounded, a log whose whole count
// takes longer than one statement may is still counted whole: the bound
// holds for each step of it. The bound here is the test's own, 30 ms,
// against a log of 300,000 rows.
void TestLogPageCount::longLogIsCountedWithinTheStepBound()
{
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Long"), 1, 400000}}));
    QVERIFY(logs.fill(1, 10, base()));
    QVERIFY(logs.finish());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    auto drop = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("reader")); });
    db.setDatabaseName(logs.database());
    QVERIFY(db.open());
    {
        // The rows as the writer lays them, straight into the file.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("with recursive c(x) as (select 11 union all select x + 1 from c where x < 300000) "
                                      "insert into datalog_1 (RowCount, TagName, Value, Validity, DateTime, ValId) "
                                      "select x, 'temp', x, 1, datetime('2026-03-01 08:00:00', '+' || x || ' seconds'), 1 "
                                      "from c")));
        QVERIFY(q.exec(QStringLiteral("update logfileinfo1 set LineCount = 300000, CurrPos = 300000 where Id = 1")));
    }
    constexpr int ShortMs = 30;
    QVERIFY(StatementDeadline::install(db, ShortMs));
    // The same count as one statement takes longer than the bound.
    {
        QSqlQuery whole(db);
        QElapsedTimer clock;
        clock.start();
        int n = 0;
        QVERIFY(whole.exec(QStringLiteral("select RowCount from datalog_1 where +RowCount < 300001")));
        while (whole.next())
            ++n;
        QVERIFY2(StatementDeadline::stopped(whole.lastError()),
                 qPrintable(QStringLiteral("%1 rows in %2 ms").arg(n).arg(clock.elapsed())));
    }
    LogPageCount count;
    const LogFileRecord all = info(db);
    QCOMPARE(all.LineCount, 300000);
    const int counted = count.count(db, QStringLiteral("datalog_1"), stamp(0), QString(), all, QStringLiteral("1"));
    StatementDeadline::install(db, 60000);
    QCOMPARE(counted, brute(db, stamp(0), QString(), all.LineCount));
    QCOMPARE(counted, 300000);
}

QTEST_MAIN(TestLogPageCount)
#include "tst_logpagecount.moc"
