/*
 * Runs the real logging thread on a temporary project and tells the tests when posted rows have
 * reached the SQLite file. start() mounts the project and waits for the database; post(),
 * postAlarm() and fill() then send events and count them per log. allWritten() compares those
 * counts with the ring counters in the database, and both waitWritten() and finish() rely on it.
 * start() must come before any posting, and finish() ends the thread before its last check.
 */
#include "DataLogFixture.h"

#include "AlarmLogEvent.h"
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "DataView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest>

#include <cstring>

namespace {
// Kept open between the polls of allWritten() and removed in finish().
const QString CheckConnection = QStringLiteral("fixture-check");
}

DataLogFixture::DataLogFixture() : folder(new QTemporaryDir)
{
    QDir().mkpath(folder->path() + QStringLiteral("/Logs"));
}

DataLogFixture::~DataLogFixture()
{
    // The thread works in the mounted folder, so it is ended before the unmount. The temporary
    // folder is the first member and so goes last.
    finish();
    writer.unmount();
}

bool DataLogFixture::start(const QList<LogDatWriter::Log> &logs, const QList<LogDatWriter::Log> &alarmLogs)
{
    writer.dataLogs = logs;
    writer.alarmLogs = alarmLogs;
    // A size below 1 counts as a ring of one line, which also keeps the modulo in allWritten()
    // from dividing by zero.
    for (const LogDatWriter::Log &l : alarmLogs)
        alarmSizes.insert(l.number, qMax(1, l.size));
    for (const LogDatWriter::Log &l : logs)
        sizes.insert(l.number, qMax(1, l.size));
    QString error;
    if (!writer.mount(dir(), &error)) {
        qWarning() << "log.dat:" << error;
        return false;
    }
    DataLogThread::setProjectFolder(dir());
    thread.reset(new DataLogThread(&sink));
    bool ready = false;
    QObject context;
    // Connected before the thread starts, so the signal cannot be missed. The queued call runs in
    // the thread of the context object, so the flag is set here while qWaitFor() handles events;
    // the context also drops the connection when this function returns, before the flag could
    // dangle.
    QObject::connect(thread.get(), &DataLogThread::createDatabaseFinished, &context, [&ready]() { ready = true; },
                     Qt::QueuedConnection);
    thread->start();
    return QTest::qWaitFor([&ready]() { return ready; }, 20000);
}

// The writer's queue is bounded: let it catch up after each full batch,
// which it commits without waiting for the batch's delay.
void DataLogFixture::catchUp()
{
    // Zero is excluded because 0 % BatchRows is 0 as well. Data and alarm rows count together.
    if (posted > 0 && posted % DataLogThread::BatchRows == 0)
        waitWritten();
}

void DataLogFixture::post(int log, int valId, const QDateTime &stamp, const QString &tag, const QString &value)
{
    catchUp();
    // Named arrays keep the pointers given to the event valid for as long as it exists.
    const QByteArray date = stamp.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    const QByteArray time = stamp.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    DataLogEvent e(1, log, valId, date.constData(), time.constData(), tag, value);
    // sendEvent() delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(thread.get(), &e);
    ++posted;
    ++postedTo[log];
}

void DataLogFixture::postAlarm(int log, int number)
{
    catchUp();
    AlarmLogPayload p;
    p.classNumber = 1;
    p.messageProcedure = 7;
    p.status = 1;
    p.number = number;
    p.group = 0;
    p.alarmLogId = log;
    std::strcpy(p.text, "logged");
    std::strcpy(p.connectionName, "");
    AlarmLogEvent e(p);
    QCoreApplication::sendEvent(thread.get(), &e);
    ++posted;
    // Counted apart from data rows, since the alarm rings have their own table of counters.
    ++alarmsPostedTo[log];
}

bool DataLogFixture::fill(int log, int count, const QDateTime &first, int valId, const QString &tag)
{
    for (int i = 0; i < count; ++i)
        post(log, valId, first.addSecs(i), tag, QString::number(i));
    return true;
}

bool DataLogFixture::allWritten()
{
    bool done = true;
    {
        // The handle and its queries stay inside this block: the connection may be removed only
        // once none is left.
        QSqlDatabase db = QSqlDatabase::contains(CheckConnection)
            ? QSqlDatabase::database(CheckConnection)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CheckConnection);
        db.setDatabaseName(database());
        if (!db.isOpen())
            db.open();
        // A ring's counters after k rows: min(k, size) lines, the write
        // position at ((k - 1) mod size) + 1.
        const auto check = [&](const QHash<int, qint64> &counts, const QHash<int, qint64> &ringSizes,
                               const QString &table) {
            for (auto it = counts.cbegin(); it != counts.cend() && done; ++it) {
                const qint64 size = ringSizes.value(it.key(), 1);
                const qint64 k = it.value();
                QSqlQuery q(db);
                q.prepare(QStringLiteral("select LineCount, CurrPos from %1 where Id=?").arg(table));
                q.addBindValue(it.key());
                // With size 5 and k = 12 that is 5 lines and position (11 % 5) + 1 = 2; after
                // exactly 5 rows the position is 5, not 0. A failed query or a missing row counts
                // as not yet written, so the caller polls again.
                done = q.exec() && q.next() && q.value(0).toLongLong() == qMin(k, size)
                    && q.value(1).toLongLong() == (k - 1) % size + 1;
            }
        };
        check(postedTo, sizes, QStringLiteral("logfileinfo1"));
        check(alarmsPostedTo, alarmSizes, QStringLiteral("logfileinfo2"));
    }
    return done;
}

bool DataLogFixture::waitWritten()
{
    // The writer's own periodic flush now; a batch it is gathering is
    // written at the batch's deadline.
    if (thread)
        thread->slot_timeOut();
    return QTest::qWaitFor([this] { return allWritten(); }, 30000);
}

void DataLogFixture::waitDisplayDelay()
{
    QEventLoop loop;
    // A coarse timer may fire up to 5 percent early, which could be before the view's own; the
    // local loop lets that one run meanwhile.
    QTimer::singleShot(DataView::DisplayDelayMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool DataLogFixture::finish()
{
    // Makes a second call harmless, such as the destructor's after a test has already finished.
    if (!thread)
        return true;
    // Writes everything queued, then ends the thread: no batch delay to wait out.
    thread->stopLogging();
    thread.reset();
    // With nothing posted there is nothing to compare, so the database is not opened.
    const bool written = (postedTo.isEmpty() && alarmsPostedTo.isEmpty()) || allWritten();
    QSqlDatabase::removeDatabase(CheckConnection);
    return written;
}

// Failures come back as a row of text, so a comparison in a test shows them instead of an empty
// list.
QStringList DataLogFixture::sqlite3(const QString &sql) const
{
    // A connection of its own, opened for this query and read-only, sees only
    // what is in the file, as another program would; no process to start.
    static const QString name = QStringLiteral("fixture-reader");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database());
        // Connection options take effect on opening, so they are set before open().
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            rows << QStringLiteral("cannot open ") + database();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                rows << QStringLiteral("query failed");
            while (q.next()) {
                QStringList columns;
                for (int i = 0; i < q.record().count(); ++i)
                    columns << q.value(i).toString();
                rows << columns.join(QLatin1Char('|'));
            }
        }
        db.close();
    }
    // Comes after the block, when no handle uses the connection any more; the name is then free
    // for the next call.
    QSqlDatabase::removeDatabase(name);
    return rows;
}
