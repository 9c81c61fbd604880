// A process that logs without pause is killed at random moments: the log
// file must stay sound and keep every row that was committed before.
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "LogDatWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {
const char *const ChildFolder = "ORVO_DATALOG_CHILD_FOLDER";
const char *const ChildRun = "ORVO_DATALOG_CHILD_RUN";

LogDatWriter crashLog()
{
    LogDatWriter w;
    // Circular and kept across restarts, large enough never to wrap here.
    w.dataLogs = {{QStringLiteral("L"), 1, 1000000, 2}};
    return w;
}

// Logs rows "run<n>" numbered 0, 1, 2 ... (a refused row keeps its number
// for the next one) and prints how many of them a reader sees committed.
int runChild(const QString &folder, int run)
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
}
} // namespace

class TestDataLogCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterKeepsCommittedRows();
};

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
    if (!folder.isEmpty())
        return runChild(QString::fromLocal8Bit(folder), qEnvironmentVariableIntValue(ChildRun));
    TestDataLogCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datalogcrash.moc"
