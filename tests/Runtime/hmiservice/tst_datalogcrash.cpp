// A process that logs without pause is killed at random moments: the log
// file must stay sound and keep every row that was committed before.
#include "DataLogEvent.h"
#include "KillAtCall.h"
#include "DataLogThread.h"
#include "LogDatWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
const char *const ChildFolder = "ORVO_DATALOG_CHILD_FOLDER";
const char *const ChildRun = "ORVO_DATALOG_CHILD_RUN";
// Set: the child logs this many full batches, one after the other.
const char *const ChildBatches = "ORVO_DATALOG_CHILD_BATCHES";

LogDatWriter crashLog()
{
    LogDatWriter w;
    // Circular and kept across restarts, large enough never to wrap here.
    w.dataLogs = {{QStringLiteral("L"), 1, 1000000, 2}};
    return w;
}

// Mounts the crash log in the folder, starts its writer thread and, once
// the database is made, returns what `work` returns.
int withStartedLog(const QString &folder, const std::function<int(DataLogThread &)> &work)
{
    LogDatWriter writer = crashLog();
    QString error;
    if (!writer.mount(folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    DataLogThread::setProjectFolder(folder);
    QObject sink;
    DataLogThread thread(&sink);
    // The signal comes from the writer thread: taken through this thread's
    // event queue, not by a spy filled from the other thread.
    bool ready = false;
    QObject::connect(&thread, &DataLogThread::createDatabaseFinished, &sink, [&ready] { ready = true; },
                     Qt::QueuedConnection);
    thread.start();
    if (!QTest::qWaitFor([&ready] { return ready; }, 20000))
        return 3;
    return work(thread);
}

// Logs rows "run<n>" numbered 0, 1, 2 ... (a refused row keeps its number
// for the next one) and prints how many of them a reader sees committed.
int runChild(const QString &folder, int run)
{
    return withStartedLog(folder, [&](DataLogThread &thread) {
        const QString tag = QStringLiteral("run%1").arg(run);
        int next = 0;
        QTimer post;
        QObject::connect(&post, &QTimer::timeout, [&] {
            for (int i = 0; i < 25; ++i) {
                const int dropped = thread.droppedDataRecords();
                DataLogEvent e(1, 1, next, "2026-01-02", "03:04:05", tag, QString::number(next));
                QCoreApplication::sendEvent(&thread, &e);
                if (thread.droppedDataRecords() == dropped)
                    ++next;
            }
        });
        post.start(5);

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("child"));
        db.setDatabaseName(folder + QStringLiteral("/Logs/historicaldata.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QTimer report;
        QObject::connect(&report, &QTimer::timeout, [&] {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT count(*) FROM datalog_1 WHERE TagName = ?"));
            q.addBindValue(tag);
            // A busy file is simply asked again on the next tick.
            if (q.exec() && q.next()) {
                std::printf("committed %lld\n", q.value(0).toLongLong());
                std::fflush(stdout);
            }
        });
        report.start(10);
        // Ends by itself should the parent be gone.
        QTimer::singleShot(60000, QCoreApplication::instance(), &QCoreApplication::quit);
        return QCoreApplication::exec();
    });
}
// Logs `batches` full batches of rows "run<n>" numbered 0, 1, 2 ..., each
// once the one before is committed, and prints each commit as a reader sees
// it: the same work from one start to the next, so that each start makes
// its file-changing calls in the same order.
int runBatches(const QString &folder, int run, int batches)
{
    return withStartedLog(folder, [&](DataLogThread &thread) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("child"));
        db.setDatabaseName(folder + QStringLiteral("/Logs/historicaldata.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return 4;
        const QString tag = QStringLiteral("run%1").arg(run);
        auto stored = [&] {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT count(*) FROM datalog_1 WHERE TagName = ?"));
            q.addBindValue(tag);
            return q.exec() && q.next() ? q.value(0).toInt() : -1;
        };
        int next = 0;
        for (int b = 0; b < batches; ++b) {
            for (int i = 0; i < DataLogThread::BatchRows; ++i) {
                const int dropped = thread.droppedDataRecords();
                DataLogEvent e(1, 1, next, "2026-01-02", "03:04:05", tag, QString::number(next));
                QCoreApplication::sendEvent(&thread, &e);
                if (thread.droppedDataRecords() != dropped)
                    return 5;
                ++next;
            }
            if (!QTest::qWaitFor([&] { return stored() == next; }, 20000))
                return 6;
            std::printf("committed %d\n", next);
            std::fflush(stdout);
        }
        thread.stopLogging();
        thread.wait(20000);
        return 0;
    });
}
} // namespace

class TestDataLogCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterKeepsCommittedRows();
    void killAtEveryCallKeepsCommittedRows();
};

// A writer of three batches killed at each of its file-changing calls in
// turn (the log file's creation included), then started once more: the
// next start logs as it should, the file is sound, and the killed run's
// rows are whole transactions, first rows first, every one the writer saw
// committed among them.
void TestDataLogCrash::killAtEveryCallKeepsCommittedRows()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const int batches = 3;
    auto start = [&](const QString &folder, int run, long at, const QString &trace, QProcess *child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildFolder), folder);
        env.insert(QString::fromLatin1(ChildRun), QString::number(run));
        env.insert(QString::fromLatin1(ChildBatches), QString::number(run == 0 ? batches : 1));
        child->setProcessEnvironment(at < 0 ? env : KillAtCall::armed(env, at, folder, trace));
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), QStringList());
    };
    auto committedIn = [](const QByteArray &out) {
        int committed = 0;
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("committed "))
                committed = line.mid(10).toInt();
        }
        return committed;
    };

    const QString whole = root.filePath(QStringLiteral("whole"));
    QVERIFY(QDir().mkpath(whole + QStringLiteral("/Logs")));
    const QString trace = root.filePath(QStringLiteral("calls"));
    {
        QProcess child;
        start(whole, 0, 0, trace, &child);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(committedIn(child.readAllStandardOutput()), batches * DataLogThread::BatchRows);
    }
    const QStringList calls = KillAtCall::calls(trace);
    QVERIFY(!calls.isEmpty());

    // A few starts at once, each in a folder of its own.
    const int parallel = qBound(1, QThread::idealThreadCount(), 4);
    struct Run {
        long at;
        QString folder;
        std::unique_ptr<QProcess> killed;
        std::unique_ptr<QProcess> next;
        int committed = 0;
    };
    std::vector<std::unique_ptr<Run>> running;
    QStringList failures;
    auto check = [&](Run &r) -> QString {
        if (r.next->exitStatus() != QProcess::NormalExit || r.next->exitCode() != 0)
            return QStringLiteral("the next start failed with %1").arg(r.next->exitCode());
        if (committedIn(r.next->readAllStandardOutput()) != DataLogThread::BatchRows)
            return QStringLiteral("the next start did not commit its rows");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(r.folder + QStringLiteral("/Logs/historicaldata.db"));
        QString failure;
        if (!db.open()) {
            failure = QStringLiteral("the file does not open");
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != "ok") {
                failure = QStringLiteral("the file is not sound");
            } else {
                q.prepare(QStringLiteral("SELECT count(*), count(DISTINCT ValId), min(ValId), max(ValId) FROM "
                                         "datalog_1 WHERE TagName = ?"));
                q.addBindValue(QStringLiteral("run0"));
                if (!q.exec() || !q.next()) {
                    failure = QStringLiteral("the rows cannot be read");
                } else {
                    const qint64 rows = q.value(0).toLongLong();
                    const bool prefix = rows == 0
                        || (q.value(1).toLongLong() == rows && q.value(2).toLongLong() == 0
                            && q.value(3).toLongLong() == rows - 1);
                    if (rows < r.committed || rows % DataLogThread::BatchRows != 0 || !prefix)
                        failure = QStringLiteral("%1 rows (distinct %2, %3 to %4) where %5 were seen committed")
                                      .arg(rows).arg(q.value(1).toLongLong()).arg(q.value(2).toLongLong())
                                      .arg(q.value(3).toLongLong()).arg(r.committed);
                }
            }
            q.finish();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return failure;
    };
    for (long at = 1; at <= calls.size() || !running.empty();) {
        while (at <= calls.size() && int(running.size()) < parallel) {
            std::unique_ptr<Run> r(new Run);
            r->at = at;
            r->folder = root.filePath(QStringLiteral("run-%1").arg(at));
            QVERIFY(QDir().mkpath(r->folder + QStringLiteral("/Logs")));
            r->killed.reset(new QProcess);
            start(r->folder, 0, at, QString(), r->killed.get());
            running.push_back(std::move(r));
            ++at;
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto &r : running) {
                    if (r->next ? r->next->state() == QProcess::NotRunning
                                : r->killed->state() == QProcess::NotRunning)
                        return true;
                }
                return false;
            },
            120000));
        for (auto it = running.begin(); it != running.end();) {
            Run &r = **it;
            const QString where = QStringLiteral("killed at call %1 of %2 (%3): ")
                                      .arg(r.at).arg(calls.size()).arg(calls.value(int(r.at - 1)));
            if (!r.next && r.killed->state() == QProcess::NotRunning) {
                r.committed = committedIn(r.killed->readAllStandardOutput());
                if (r.killed->exitStatus() != QProcess::CrashExit) {
                    failures << where + QStringLiteral("not killed");
                    it = running.erase(it);
                    continue;
                }
                r.next.reset(new QProcess);
                start(r.folder, 1, -1, QString(), r.next.get());
            } else if (r.next && r.next->state() == QProcess::NotRunning) {
                const QString failure = check(r);
                if (!failure.isEmpty())
                    failures << where + failure;
                else
                    QDir(r.folder).removeRecursively();
                it = running.erase(it);
                continue;
            }
            ++it;
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestDataLogCrash::killedWriterKeepsCommittedRows()
{
    QTemporaryDir dir;
    QTemporaryDir reports;
    QVERIFY(dir.isValid() && reports.isValid());
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Logs")));
    QRandomGenerator rng(QRandomGenerator::global()->generate());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(dir.path() + QStringLiteral("/Logs/historicaldata.db"));
    for (int run = 0; run < 10; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildFolder), dir.path());
        env.insert(QString::fromLatin1(ChildRun), QString::number(run));
        // A killed child's exit status tells nothing: what a sanitizer finds
        // in it goes to a file read below.
        const QString report = reports.filePath(QStringLiteral("run%1").arg(run));
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
            const QString key = QString::fromLatin1(name);
            const QString old = env.value(key);
            env.insert(key, (old.isEmpty() ? QString() : old + QLatin1Char(':')) + QStringLiteral("log_path=") + report);
        }
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        qint64 committed = 0;
        QByteArray pending;
        auto drain = [&] {
            pending += child.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("committed "))
                    committed = qMax(committed, line.mid(10).toLongLong());
            }
        };
        connect(&child, &QProcess::readyReadStandardOutput, drain);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted(10000));
        // The kill lands at a random point: after a random number of rows.
        const qint64 killAt = 1 + qint64(rng.bounded(1500));
        QTRY_VERIFY_WITH_TIMEOUT(committed >= killAt || child.state() == QProcess::NotRunning, 60000);
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        // Output written before the kill may still be in the pipe.
        drain();
        // Sanitizers write "<log_path>.<pid>".
        for (const QFileInfo &f : QDir(reports.path()).entryInfoList({QStringLiteral("run%1.*").arg(run)}, QDir::Files)) {
            QFile log(f.filePath());
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QByteArray text = log.readAll();
            QVERIFY2(text.trimmed().isEmpty(), text.constData());
        }

        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        q.prepare(QStringLiteral("SELECT count(*), count(DISTINCT ValId), min(ValId), max(ValId) FROM datalog_1 "
                                 "WHERE TagName = ?"));
        q.addBindValue(QStringLiteral("run%1").arg(run));
        QVERIFY(q.exec() && q.next());
        const qint64 rows = q.value(0).toLongLong();
        QVERIFY2(rows >= committed, qPrintable(QStringLiteral("run %1: %2 rows, %3 seen committed")
                                                   .arg(run).arg(rows).arg(committed)));
        // What is there is the run's first rows, none missing, none twice.
        QCOMPARE(q.value(1).toLongLong(), rows);
        QCOMPARE(q.value(2).toLongLong(), qint64(0));
        QCOMPARE(q.value(3).toLongLong(), rows - 1);
        q.finish();
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray folder = qgetenv(ChildFolder);
    if (!folder.isEmpty() && qEnvironmentVariableIsSet(ChildBatches))
        return runBatches(QString::fromLocal8Bit(folder), qEnvironmentVariableIntValue(ChildRun),
                          qEnvironmentVariableIntValue(ChildBatches));
    if (!folder.isEmpty())
        return runChild(QString::fromLocal8Bit(folder), qEnvironmentVariableIntValue(ChildRun));
    TestDataLogCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datalogcrash.moc"
