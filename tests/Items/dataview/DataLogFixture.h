#pragma once

#include "LogDatWriter.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class DataLogThread;

// A project folder whose "Logs/historicaldata.db" the real logging thread
// writes: data logs are declared, rows posted as the log cycle posts them,
// and the thread stopped before the views read.
class DataLogFixture
{
public:
    DataLogFixture();
    ~DataLogFixture();

    // Declares the data logs (number, name, size; ring mode) and starts the thread.
    bool start(const QList<LogDatWriter::Log> &logs, const QList<LogDatWriter::Log> &alarmLogs = {});
    // One row of log `log`: value number `valId`, stamped `stamp`.
    void post(int log, int valId, const QDateTime &stamp, const QString &tag, const QString &value);
    // One came-alarm row of alarm log `log` with the alarm number `number`.
    void postAlarm(int log, int number);
    // `count` rows of tag `tag` a second apart from `first`, value i.
    bool fill(int log, int count, const QDateTime &first, int valId = 1, const QString &tag = QStringLiteral("temp"));
    // Stops the thread, which writes everything posted first; true when all of it is there.
    bool finish();
    QString dir() const { return folder->path(); }
    QString database() const { return dir() + QStringLiteral("/Logs/historicaldata.db"); }
    // Rows of `sql` as a reader of its own finds them in the file, one line
    // each, columns joined by "|".
    QStringList sqlite3(const QString &sql) const;
    bool ok() const { return folder->isValid(); }

    // Has the thread commit what it gathered, then waits until everything
    // posted so far is written.
    bool waitWritten();

    // Returns once a view shown (setDisplay) before the call has read the
    // logs: a timer as long as its delay, started later, fires after it.
    static void waitDisplayDelay();

private:
    bool allWritten();
    void catchUp();

    std::unique_ptr<QTemporaryDir> folder;
    LogDatWriter writer;
    QObject sink;
    std::unique_ptr<DataLogThread> thread;
    qint64 posted = 0;
    // Rows posted and ring size per log.
    QHash<int, qint64> postedTo;
    QHash<int, qint64> sizes;
    QHash<int, qint64> alarmsPostedTo;
    QHash<int, qint64> alarmSizes;
};
