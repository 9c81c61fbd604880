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
    // Waits until everything posted is written, then stops the thread.
    bool finish();
    QString dir() const { return folder->path(); }
    QString database() const { return dir() + QStringLiteral("/Logs/historicaldata.db"); }
    // Rows of `sql` through the sqlite3 program, one line each.
    QStringList sqlite3(const QString &sql) const;
    bool ok() const { return folder->isValid(); }

    // Waits until the thread has written everything posted so far.
    bool waitWritten();

private:
    bool allWritten();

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
