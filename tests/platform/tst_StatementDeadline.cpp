#include "StatementDeadline.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The bound these tests give, and how late past it a stop may come on a
// loaded machine.
constexpr int TestBoundMs = 150;
constexpr int LateMs = 1500;

// Rows 1..n, or 1, 2, 3 ... for ever when n is 0.
QString numbers(int n)
{
    return QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c%1) select x from c")
        .arg(n > 0 ? QStringLiteral(" where x < %1").arg(n) : QString());
}

struct Outcome
{
    bool ran = false;
    bool stopped = false;
    qint64 value = -1;
    qint64 elapsedMs = 0;
};

} // namespace

class tst_StatementDeadline : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    int m_connection = 0;

    QSqlDatabase open(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("c%1").arg(++m_connection));
        db.setDatabaseName(m_dir.filePath(file));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(db.lastError().text()));
        // No disk waits inside the statements timed here.
        QSqlQuery q(db);
        q.exec(QStringLiteral("pragma journal_mode=memory"));
        q.exec(QStringLiteral("pragma synchronous=off"));
        return db;
    }

    // Runs one shape over a source: reads every row, counts, sorts, filters
    // or copies into a table; the value is what the finite source gives.
    Outcome run(QSqlDatabase db, const QString &shape, const QString &source)
    {
        Outcome o;
        QSqlQuery q(db);
        QElapsedTimer clock;
        clock.start();
        if (shape == QLatin1String("rows")) {
            o.ran = q.exec(QStringLiteral("select x from ") + source);
            qint64 n = 0;
            while (o.ran && q.next())
                ++n;
            o.value = n;
        } else if (shape == QLatin1String("count")) {
            o.ran = q.exec(QStringLiteral("select count(*) from ") + source) && q.next();
            o.value = o.ran ? q.value(0).toLongLong() : -1;
        } else if (shape == QLatin1String("top")) {
            o.ran = q.exec(QStringLiteral("select x from ") + source + QStringLiteral(" order by x desc limit 3"))
                    && q.next();
            o.value = o.ran ? q.value(0).toLongLong() : -1;
        } else if (shape == QLatin1String("first")) {
            o.ran = q.exec(QStringLiteral("select x from ") + source + QStringLiteral(" where x = 1"));
            qint64 n = 0;
            while (o.ran && q.next())
                ++n;
            o.value = n;
        } else if (shape == QLatin1String("copy")) {
            o.ran = q.exec(QStringLiteral("insert into sink select x from ") + source);
            QSqlQuery count(db);
            count.exec(QStringLiteral("select count(*) from sink"));
            o.value = count.next() ? count.value(0).toLongLong() : -1;
            count.exec(QStringLiteral("delete from sink"));
        }
        o.elapsedMs = clock.elapsed();
        o.stopped = StatementDeadline::stopped(q.lastError());
        return o;
    }

    // What the source of n rows gives for a shape; for an endless one the
    // statement is stopped, and only a copy's table is known: unchanged.
    static qint64 expected(const QString &shape, int n)
    {
        if (shape == QLatin1String("first"))
            return 1;
        if (shape == QLatin1String("copy"))
            return n > 0 ? n : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = open(QStringLiteral("scene.db"));
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("create table sink(x)")));
        QVERIFY(q.exec(QStringLiteral("create view endless as ") + numbers(0)));
        QVERIFY(q.exec(QStringLiteral("create view tenthousand as ") + numbers(10000)));
        QVERIFY(StatementDeadline::install(m_db, TestBoundMs));
    }

    // The view a damaged log holds in place of its file table.
    void endlessViewIsStoppedWithinItsBound()
    {
        QSqlQuery q(m_db);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!q.exec(QStringLiteral("select * from endless where x = 0")));
        const qint64 took = clock.elapsed();
        QVERIFY2(StatementDeadline::stopped(q.lastError()), qPrintable(q.lastError().text()));
        QVERIFY2(took >= TestBoundMs && took < TestBoundMs + LateMs, qPrintable(QString::number(took)));
        // The connection goes on.
        QVERIFY(q.exec(QStringLiteral("select count(*) from tenthousand")) && q.next());
        QCOMPARE(q.value(0).toInt(), 10000);
        QVERIFY(!StatementDeadline::stopped(q.lastError()));
    }

    // Without a bound of its own a watch stops a statement well inside a
    // second, and leaves time for a real page.
    void defaultBoundIsShort()
    {
        QSqlDatabase db = open(QStringLiteral("scene.db"));
        QVERIFY(StatementDeadline::install(db));
        QSqlQuery q(db);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!q.exec(QStringLiteral("select count(*) from endless")));
        const qint64 took = clock.elapsed();
        QVERIFY(StatementDeadline::stopped(q.lastError()));
        QVERIFY2(took >= 50 && took < 1000, qPrintable(QString::number(took)));
    }

    void unwatchedConnectionIsNotStopped()
    {
        QSqlDatabase db = open(QStringLiteral("scene.db"));
        QSqlQuery q(db);
        QVERIFY(!StatementDeadline::install(QSqlDatabase()));
        // A statement that runs past the bound the other connection has.
        QElapsedTimer clock;
        clock.start();
        qint64 n = 0;
        QVERIFY(q.exec(QStringLiteral("select x from endless")));
        while (clock.elapsed() < 2 * TestBoundMs && q.next())
            ++n;
        QVERIFY(clock.elapsed() >= 2 * TestBoundMs);
        QVERIFY(q.isActive());
        QVERIFY(!StatementDeadline::stopped(q.lastError()));
        QVERIFY(n > 0);
    }

    // Measured per row, the reader's own time between rows does not count,
    // a step that gives no row does.
    void eachRowCountsTheStepsOnly()
    {
        QSqlDatabase db = open(QStringLiteral("scene.db"));
        QVERIFY(StatementDeadline::install(db, TestBoundMs, StatementDeadline::EachRow));
        auto pause = [] {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() <= 2 * TestBoundMs)
                QThread::yieldCurrentThread();
        };
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select x from tenthousand where x % 5000 = 0")));
        int rows = 0;
        while (q.next()) {
            ++rows;
            pause();
        }
        QVERIFY2(!StatementDeadline::stopped(q.lastError()), qPrintable(q.lastError().text()));
        QCOMPARE(rows, 2);
        // Rows that keep coming are not stopped; a row that never comes is.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(q.exec(QStringLiteral("select x from endless")));
        while (clock.elapsed() < 3 * TestBoundMs && q.next()) {
        }
        QVERIFY(q.isActive());
        QVERIFY(!StatementDeadline::stopped(q.lastError()));
        clock.restart();
        QVERIFY(!q.exec(QStringLiteral("select x from endless where x = 0")));
        const qint64 took = clock.elapsed();
        QVERIFY(StatementDeadline::stopped(q.lastError()));
        QVERIFY2(took >= TestBoundMs && took < TestBoundMs + LateMs, qPrintable(QString::number(took)));
        // Back to the whole statement: the same row loop is stopped.
        QVERIFY(StatementDeadline::install(db, TestBoundMs));
        QVERIFY(q.exec(QStringLiteral("select x from endless")));
        clock.restart();
        while (q.next()) {
        }
        QVERIFY(StatementDeadline::stopped(q.lastError()));
        QVERIFY(clock.elapsed() < TestBoundMs + LateMs);
        // Row by row for a scope, then as before: whole statements, at the
        // bound this connection was given.
        {
            StatementDeadline::RowByRow rowByRow(db);
            QVERIFY(q.exec(QStringLiteral("select x from endless")));
            clock.restart();
            while (clock.elapsed() < 3 * TestBoundMs && q.next()) {
            }
            QVERIFY(q.isActive());
            QVERIFY(!StatementDeadline::stopped(q.lastError()));
        }
        q.finish();
        QVERIFY(q.exec(QStringLiteral("select x from endless")));
        clock.restart();
        while (q.next()) {
        }
        QVERIFY(StatementDeadline::stopped(q.lastError()));
        QVERIFY2(clock.elapsed() >= TestBoundMs && clock.elapsed() < TestBoundMs + LateMs,
                 qPrintable(QString::number(clock.elapsed())));
        // A connection not watched stays so.
        QSqlDatabase plain = open(QStringLiteral("scene.db"));
        QCOMPARE(StatementDeadline::setMeasure(plain, StatementDeadline::EachRow), StatementDeadline::WholeStatement);
        QSqlQuery p(plain);
        QVERIFY(p.exec(QStringLiteral("select x from endless")));
        clock.restart();
        while (clock.elapsed() < 2 * TestBoundMs && p.next()) {
        }
        QVERIFY(p.isActive());
    }

    // A lock another connection holds is waited for as long as a
    // statement may run, not the driver's five seconds.
    void lockHeldElsewhereIsWaitedForOnlyTheBound()
    {
        QSqlDatabase other = open(QStringLiteral("scene.db"));
        QSqlQuery hold(other);
        QVERIFY(hold.exec(QStringLiteral("begin exclusive")));
        QSqlQuery q(m_db);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!q.exec(QStringLiteral("select count(*) from sink")));
        const qint64 took = clock.elapsed();
        QVERIFY2(StatementDeadline::stopped(q.lastError()), qPrintable(q.lastError().text()));
        QVERIFY2(took >= TestBoundMs && took < TestBoundMs + LateMs, qPrintable(QString::number(took)));
        QVERIFY(hold.exec(QStringLiteral("rollback")));
        QVERIFY(q.exec(QStringLiteral("select count(*) from sink")) && q.next());
        QVERIFY(!StatementDeadline::stopped(q.lastError()));
    }

    // A statement begun while an earlier one waits unfinished has a clock
    // of its own: the earlier one's age does not stop it.
    void unfinishedStatementDoesNotStopTheNext()
    {
        QSqlQuery open(m_db);
        QVERIFY(open.exec(QStringLiteral("select x from tenthousand")) && open.next());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() <= 2 * TestBoundMs)
            QThread::yieldCurrentThread();
        QSqlQuery next(m_db);
        QVERIFY2(next.exec(QStringLiteral("select count(*) from tenthousand")) && next.next(),
                 qPrintable(next.lastError().text()));
        QCOMPARE(next.value(0).toInt(), 10000);
    }

    // SQLite tells the close before it refuses it for a statement still
    // open: the statement goes on to its end, and nothing freed is called.
    void closeRefusedForAnOpenStatement()
    {
        QSqlDatabase db = open(QStringLiteral("scene.db"));
        QVERIFY(StatementDeadline::install(db, TestBoundMs));
        const QVariant h = db.driver()->handle();
        sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(handle, "select x from tenthousand", -1, &stmt, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        db.close();
        int rows = 1;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        QCOMPARE(rows, 10000);
        sqlite3_finalize(stmt);
        sqlite3_close(handle);
    }

    // Generated statements of every shape over sources that end after up to
    // a few thousand rows or never: the ones that end give what the source
    // holds, the others are stopped within their bound and change nothing.
    void generatedStatementsAgainstWhichEnd()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        const QStringList shapes = {QStringLiteral("rows"), QStringLiteral("count"), QStringLiteral("top"),
                                    QStringLiteral("first"), QStringLiteral("copy")};
        QSqlQuery q(m_db);
        for (int i = 0; i < 40; ++i) {
            const QString shape = shapes.at(int(random.bounded(shapes.size())));
            const bool endless = random.bounded(3) == 0;
            const int n = endless ? 0 : 1 + int(random.bounded(5000));
            // Straight from the statement, or through a view of the file.
            QString source = QLatin1Char('(') + numbers(n) + QLatin1Char(')');
            if (random.bounded(2) == 0) {
                const QString view = QStringLiteral("v%1").arg(i);
                QVERIFY(q.exec(QStringLiteral("create view %1 as %2").arg(view, numbers(n))));
                source = view;
            }
            const Outcome o = run(m_db, shape, source);
            const QString what = QStringLiteral("%1 %2 over %3 rows: ran %4 stopped %5 value %6 in %7 ms")
                                     .arg(i)
                                     .arg(shape, endless ? QStringLiteral("endless") : QString::number(n))
                                     .arg(o.ran)
                                     .arg(o.stopped)
                                     .arg(o.value)
                                     .arg(o.elapsedMs);
            if (endless) {
                QVERIFY2(o.stopped, qPrintable(what));
                QVERIFY2(o.elapsedMs >= TestBoundMs && o.elapsedMs < TestBoundMs + LateMs, qPrintable(what));
                if (shape == QLatin1String("copy"))
                    QVERIFY2(o.value == expected(shape, n), qPrintable(what));
            } else {
                QVERIFY2(o.ran && !o.stopped, qPrintable(what));
                QVERIFY2(o.value == expected(shape, n), qPrintable(what));
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_StatementDeadline)
#include "tst_StatementDeadline.moc"
