// The window's data-log and alarm-log functions and the CSV export.

#include "MainWin.h"

#include "AlarmAdmin.h"
#include "ItemTargets.h"
#include "LogFilePlace.h"
#include "LogCsvExport.h"
#include "TagApi.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#define RUNTIME_DIAG() \
    qDebug().noquote() << QStringLiteral("%1\t%2 %3").arg(QStringLiteral("3.9.1"), QStringLiteral(__FILE__)).arg(__LINE__)

namespace {

// "Data log" selects data logs, any other text alarm logs.
bool splitLogArgs(const QString &args, bool *data, int *number)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return false;
    *data = parts.at(0) == QLatin1String("Data log");
    *number = parts.at(1).toInt();
    return true;
}

QDateTime referencedDateTime(const QString &part)
{
    if (!part.endsWith(QLatin1String("%1")))
        return QDateTime();
    return ::getTagValue(part.left(part.size() - 2).toInt()).toDateTime();
}

} // namespace

void MainWin::ClearAlarmBuffer()
{
    if (alarmAdmin)
        alarmAdmin->clearAlarmBuffer();
}

void MainWin::LogTag(const QString &tagId)
{
    logTagValue(tagId.toInt());
}

void MainWin::OpenAllLogs()
{
    openAllLogs();
}

void MainWin::CloseAllLogs()
{
    closeAllLogs();
}

void MainWin::StartLogging(const QString &args)
{
    bool data = false;
    int number = 0;
    if (!splitLogArgs(args, &data, &number))
        return;
    if (data)
        setDataLogActive(number, true);
    else
        setAlarmLogActive(number, true);
}

void MainWin::StopLogging(const QString &args)
{
    bool data = false;
    int number = 0;
    if (!splitLogArgs(args, &data, &number))
        return;
    if (data)
        setDataLogActive(number, false);
    else
        setAlarmLogActive(number, false);
}

void MainWin::ClearLog(const QString &args)
{
    bool data = false;
    int number = 0;
    if (!splitLogArgs(args, &data, &number))
        return;
    clearLog(number, data);
}

void MainWin::GetLogTagAverage(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    const int tagId = parts.value(0).toInt();
    const int dateTag = parts.value(1).toInt();
    const QString range = parts.value(2);
    const int resultTag = parts.value(3).toInt();
    const int log = getLogIdOfTag(tagId);
    if (log < 1)
        return;
    const QDateTime start = QDateTime::fromString(::getTagValue(dateTag).toString(), Qt::ISODate);
    if (!start.isValid())
        return;
    QString pattern;
    QDateTime next;
    if (range == tr("1 Year")) {
        pattern = QStringLiteral("yyyy-01-01 00:00:00");
        next = start.addYears(1);
    } else if (range == tr("1 Month")) {
        pattern = QStringLiteral("yyyy-MM-01 00:00:00");
        next = start.addMonths(1);
    } else if (range == tr("1 Day")) {
        pattern = QStringLiteral("yyyy-MM-dd 00:00:00");
        next = start.addDays(1);
    } else if (range == tr("1 Hour")) {
        pattern = QStringLiteral("yyyy-MM-dd hh:00:00");
        next = start.addSecs(3600);
    } else if (range == tr("1 Minute")) {
        pattern = QStringLiteral("yyyy-MM-dd hh:mm:00");
        next = start.addSecs(60);
    }
    QString lower, upper;
    if (!pattern.isEmpty()) {
        lower = start.toString(pattern);
        upper = QDateTime::fromString(next.toString(pattern), Qt::ISODate)
                    .addSecs(-1)
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    // A read-only connection of its own: the views' reader may be closed or
    // busy, and this query must never write to the log.
    const QString path = getHistoricalDbPath();
    const QString connection = QStringLiteral("LogTagAverage");
    QVariant average;
    bool ok = false;
    {
        QSqlDatabase db = LogFilePlace::openReader(connection, path);
        if (!db.isOpen()) {
            RUNTIME_DIAG() << db.lastError().text();
        } else {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT AVG(Value) FROM datalog_%1 WHERE ( DateTime between ? and ? ) "
                                     "and ValId in(?)")
                          .arg(log));
            q.addBindValue(lower);
            q.addBindValue(upper);
            q.addBindValue(tagId);
            if (!q.exec()) {
                RUNTIME_DIAG() << q.lastError().text();
            } else {
                while (q.next())
                    average = q.value(0);
                ok = true;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // No row in the period gives no average, and nothing is written.
    if (ok && average.isValid() && !average.isNull())
        ::setTagValue(resultTag, average);
}

void MainWin::QueryHistoryLog(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 3)
        return;
    QObject *view = ItemTargets::object(items.value(parts.at(0).toInt()));
    if (!view || !view->inherits("LogTrendView"))
        return;
    const QDateTime first = referencedDateTime(parts.at(1));
    const QDateTime second = referencedDateTime(parts.at(2));
    if (!first.isValid() || !second.isValid())
        return;
    const int span = int(qAbs(first.secsTo(second)));
    if (QObject *chart = ItemTargets::chart(view, "LogChart"))
        QMetaObject::invokeMethod(chart, "queryHistoryLog", Qt::DirectConnection, Q_ARG(QDateTime, second),
                                  Q_ARG(int, span));
}

void MainWin::ExportDataLogFile()
{
    LogCsvExport::run(LogCsvExport::DataLogs, LogFilePlace::path(projectDir),
                      projectDir + QStringLiteral("/Logs/"), this);
}

void MainWin::ExportAlarmLogFile()
{
    LogCsvExport::run(LogCsvExport::AlarmLogs, LogFilePlace::path(projectDir),
                      projectDir + QStringLiteral("/Logs/"), this);
}
