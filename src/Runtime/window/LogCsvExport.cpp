/*
 * Exports the data or alarm logs of a log database to CSV files, one per log, in a folder the
 * operator picks. run opens the database and asks for the folder; exportLogs reads the list of
 * logs and has writeCsv place each file, with writeDataLog or writeAlarmLog producing its text. A
 * stopped read or a refused file travels back as false and ends the export. Dialogs go through the
 * replaceable set in prompts().
 */
#include "LogCsvExport.h"

#include "ConfinedPath.h"
#include "LogFilePlace.h"
#include "RecipeCsvExport.h"
#include "StatementDeadline.h"
#include "WholeFileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCodec>
#include <QTextStream>
#include <QVector>
#include <QtDebug>

namespace {

LogCsvExport::Prompts defaultPrompts()
{
    LogCsvExport::Prompts p;
    p.chooseFolder = [](QWidget *parent, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    p.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };
    p.about = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::about(parent, title, text);
    };
    return p;
}

// The defaults are set at first use, and setPrompts replaces the whole set. The functions are
// called without a check, so a replacement has to fill in all three.
LogCsvExport::Prompts &prompts()
{
    static LogCsvExport::Prompts p = defaultPrompts();
    return p;
}

bool running = false;

QString title()
{
    return QCoreApplication::translate("MainWin", "Tallyforge SCADA");
}

// One row of the log list: number picks the log's table, and lineCount is the highest RowCount
// read from it.
struct LogEntry
{
    qint64 number = 0;
    QString name;
    quint32 lineCount = 0;
};

// False when a read of the log was stopped at its bound: what was written
// is no export of the log.
bool writeDataLog(QSqlDatabase &db, const QString &table, quint32 lineCount, QTextStream &out)
{
    // Turns one row per value into one line per time, with a column per tag. With columns 3 Temp
    // and 7 Flow, the rows (t1, 3, 20), (t1, 7, 5) and (t2, 7, 6) give the heading ",Temp,Flow,"
    // and the lines "t1,20,5" and "t2,,6".
    QVector<qint64> columnIds;
    QStringList header;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("SELECT DISTINCT ValId, TagName FROM %1 WHERE RowCount <= %2 and "
                                  "TagName != '######' Order By ValId")
                       .arg(table)
                       .arg(lineCount))) {
            while (q.next()) {
                columnIds << q.value(0).toLongLong();
                header << RecipeCsvExport::csvCell(q.value(1).toString());
            }
        }
        if (StatementDeadline::stopped(q.lastError()))
            return false;
    }
    out << ',';
    for (const QString &name : qAsConst(header))
        out << name << ',';
    out << '\n';
    if (columnIds.isEmpty())
        return true;
    QHash<qint64, int> columnOf;
    // Runs from last to first so that the first column wins when one ValId was logged under two
    // tag names: ids 3, 3, 7 insert 7 at 2, then 3 at 1, then 3 at 0, which stays.
    for (int i = columnIds.size() - 1; i >= 0; --i)
        columnOf.insert(columnIds.at(i), i);

    // The rows are read with the event loop turning between them: a long
    // log is no stall, a step that gives no row is.
    StatementDeadline::RowByRow rowByRow(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DateTime, ValId, Value FROM %1 WHERE RowCount <= %2 and "
                               "TagName != '######' Order By DateTime")
                    .arg(table)
                    .arg(lineCount)))
        return !StatementDeadline::stopped(q.lastError());
    QString time;
    QStringList cells;
    bool open = false;
    // The cells went through csvCell when they were stored, so only the time is converted here.
    auto flush = [&] {
        out << RecipeCsvExport::csvCell(time);
        for (const QString &c : qAsConst(cells))
            out << ',' << c;
        out << '\n';
    };
    while (q.next()) {
        const QString rowTime = q.value(0).toString();
        // The query sorts by DateTime, so a new time means the previous line is complete. open
        // covers the start, when there is no line to write yet.
        if (!open || rowTime != time) {
            if (open) {
                flush();
                QCoreApplication::processEvents();
            }
            time = rowTime;
            cells = QStringList();
            cells.reserve(columnIds.size());
            for (int i = 0; i < columnIds.size(); ++i)
                cells << QString();
            open = true;
        }
        const auto column = columnOf.constFind(q.value(1).toLongLong());
        if (column != columnOf.constEnd())
            cells[column.value()] = RecipeCsvExport::csvCell(q.value(2).toString());
    }
    // next() returns false for a stopped read as well as at the end, so the error tells them
    // apart; the unfinished last line is then not written.
    if (StatementDeadline::stopped(q.lastError()))
        return false;
    // No later time follows the last line to flush it in the loop.
    if (open)
        flush();
    return true;
}

bool writeAlarmLog(QSqlDatabase &db, const QString &table, quint32 lineCount, QTextStream &out)
{
    // As above.
    StatementDeadline::RowByRow rowByRow(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Text,Time,Date,Status FROM %1 WHERE RowCount <= %2 and Name != '#' "
                               "Order By Date, Time")
                    .arg(table)
                    .arg(lineCount)))
        return !StatementDeadline::stopped(q.lastError());
    // The output order is date, time, text and status code, unlike the order selected, hence the
    // indexes 2, 1, 0, 3: a row (Pump, t, d, 1) becomes "d,t,Pump,C". There is no heading line.
    while (q.next()) {
        out << RecipeCsvExport::csvCell(q.value(2).toString()) << ',' << RecipeCsvExport::csvCell(q.value(1).toString())
            << ',' << RecipeCsvExport::csvCell(q.value(0).toString()) << ','
            << LogCsvExport::alarmStatusCode(q.value(3).toInt()) << '\n';
        QCoreApplication::processEvents();
    }
    return !StatementDeadline::stopped(q.lastError());
}

// A file the export would write inside the scene folder goes only into real
// folders of the scene, and never over a link or a file with a second link:
// the scene brought whatever lies there.
bool outsideOrConfined(const QString &sceneFolder, const QString &path)
{
    QString why;
    // Asked before the log is read, so a refused path costs no long read.
    if (ConfinedPath::writableIfBelow(sceneFolder, path, &why))
        return true;
    qWarning().noquote() << "csv file refused:" << why;
    return false;
}

// Below the scene the file is put in place through the scene's folder,
// never through a link put there after the look; in a folder the operator
// chose elsewhere, by its name.
bool writeCsv(const QString &sceneFolder, const QString &path, const WholeFileWriter::Fill &fill)
{
    // The added slash keeps sibling folders apart: with the scene in /p/scene, the path
    // /p/scene2/a.csv does not start with /p/scene/, while /p/scene/a.csv does and is passed on as
    // a.csv.
    const QString folder = QDir::cleanPath(sceneFolder) + QLatin1Char('/');
    const QString file = QDir::cleanPath(path);
    if (!file.startsWith(folder))
        return WholeFileWriter::write(path, fill, nullptr, QIODevice::Text);
    // replace takes the whole content, so the file is built in memory, and a failed fill returns
    // before replace is called. Text mode keeps the line endings the same as in the other branch.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly | QIODevice::Text) || !fill(buffer))
        return false;
    buffer.close();
    QString why;
    if (ConfinedPath::replace(folder, file.mid(folder.size()), bytes, &why))
        return true;
    qWarning().noquote() << "csv file refused:" << why;
    return false;
}

bool exportLogs(LogCsvExport::Kind kind, QSqlDatabase &db, const QString &folder, const QString &sceneFolder,
                QWidget *parent)
{
    const bool data = kind == LogCsvExport::DataLogs;
    QList<LogEntry> logs;
    {
        QSqlQuery q(db);
        if (!q.exec(data ? QStringLiteral("SELECT * FROM logfileinfo1;") : QStringLiteral("SELECT * FROM logfileinfo2;"))) {
            prompts().warning(parent, title(), QStringLiteral("No historical data!"));
            return false;
        }
        while (q.next())
            logs << LogEntry{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toUInt()};
        // A list that never ends was stopped: it is no list of the logs.
        if (StatementDeadline::stopped(q.lastError())) {
            prompts().warning(parent, title(), QStringLiteral("No historical data!"));
            return false;
        }
    }
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QSet<QString> usedNames;
    for (const LogEntry &log : qAsConst(logs)) {
        // A table name cannot be bound as a query value, so it goes into the SQL text; it is made
        // only of a fixed prefix and an integer.
        const QString table = (data ? QStringLiteral("datalog_") : QStringLiteral("alarmlog_")) + QString::number(log.number);
        // Two logs of one name each keep their file.
        QString name = RecipeCsvExport::cleanFileName(log.name);
        // If logs 4 and 9 both clean to Oven, the files are datalog_Oven.csv and
        // datalog_Oven_9.csv. The set holds the final names, so a later log 12 called Oven_9
        // becomes Oven_9_12.
        if (usedNames.contains(name))
            name += QLatin1Char('_') + QString::number(log.number);
        usedNames.insert(name);
        const QString path = folder + (data ? QStringLiteral("/datalog_%1.csv") : QStringLiteral("/alarmlog_%1.csv")).arg(name);
        // A file the disk refuses keeps any older export of that name and
        // is no saved file.
        const bool saved = !name.isEmpty() && outsideOrConfined(sceneFolder, path)
                           && writeCsv(
                               sceneFolder, path,
                               [&](QIODevice &device) {
                                   QTextStream out(&device);
                                   out.setCodec(gbk);
                                   const bool read = data ? writeDataLog(db, table, log.lineCount, out)
                                                          : writeAlarmLog(db, table, log.lineCount, out);
                                   // The stream buffers its text, so a write error may show in
                                   // status() only after the flush.
                                   out.flush();
                                   return read && out.status() == QTextStream::Ok;
                               });
        // The first log that fails ends the export; files already written for earlier logs stay.
        if (!saved) {
            prompts().warning(parent, title(), QStringLiteral("Can not save csv file!"));
            return false;
        }
    }
    prompts().about(parent, title(), QCoreApplication::translate("MainWin", "The history data file has be saved."));
    return true;
}

} // namespace

void LogCsvExport::setPrompts(const Prompts &p)
{
    prompts() = p;
}

void LogCsvExport::resetPrompts()
{
    prompts() = defaultPrompts();
}

bool LogCsvExport::isRunning()
{
    return running;
}

// Values not listed, 4 and 5 among them, give an empty cell.
QString LogCsvExport::alarmStatusCode(int status)
{
    switch (status) {
    case 0: return QStringLiteral("CD");
    case 1: return QStringLiteral("C");
    case 2: return QStringLiteral("CAD");
    case 3: return QStringLiteral("CA");
    case 6: return QStringLiteral("CDA");
    default: return QString();
    }
}

bool LogCsvExport::run(Kind kind, const QString &databasePath, const QString &startFolder, QWidget *parent)
{
    // The export keeps the event loop turning, so a second call can come in.
    if (running)
        return false;
    // Set before the folder dialog, which turns the event loop too. No return may come between
    // here and the reset below, or later calls would be refused.
    running = true;
    static int calls = 0;
    const QString connection = QStringLiteral("logfile-db-%1").arg(++calls);
    bool ok = false;
    {
        QSqlDatabase db = LogFilePlace::openReader(connection, databasePath);
        if (!db.isOpen()) {
            prompts().warning(parent, title(), QStringLiteral("No historical data!"));
        } else {
            const QString folder =
                prompts().chooseFolder(parent, QCoreApplication::translate("MainWin", "Select directory..."), startFolder);
            // A cancelled dialog gives an empty folder, and the run ends with false and no
            // message.
            if (!folder.isEmpty())
                ok = exportLogs(kind, db, folder, LogFilePlace::sceneFolderOf(databasePath), parent);
        }
        db.close();
    }
    // Qt wants every copy of the connection and its queries gone before it is removed, which is
    // why db lives in the inner block.
    QSqlDatabase::removeDatabase(connection);
    running = false;
    return ok;
}
