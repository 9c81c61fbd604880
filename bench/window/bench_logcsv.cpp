// The CSV export of a data log of 100,000 rows beside the sqlite3 shell
// writing the same rows with -csv.
#include "LogCsvExport.h"

#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Both benchmarks read one SQLite file, which a shared LogDatabase fills on first use, outside the
// timed loops. The export runs inside this process with its dialogs replaced by callbacks, while
// the floor starts a child process for each pass. Each reports the size of its output file and the
// rows per second, so the two can be set side by side.
const int kRows = 100000;

// Two tags logged every ten seconds: 50,000 times, 100,000 rows.
struct LogDatabase
{
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    LogDatabase()
    {
        path = dir.path() + QStringLiteral("/historicaldata.db");
        {
            // A named connection leaves the default one alone. The block around it ends the lives
            // of db and q before removeDatabase, which requires that nothing still uses the
            // connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
            db.setDatabaseName(path);
            ok = db.open();
            QSqlQuery q(db);
            // The chain stops at the first failure, and the insert loop below then does not run.
            ok = ok
                 && q.exec(QStringLiteral("CREATE TABLE logfileinfo1 (Id INTEGER PRIMARY KEY, RecordName TEXT, "
                                          "LineCount INTEGER, MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER)"))
                 && q.exec(QStringLiteral("CREATE TABLE datalog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, "
                                          "TagName TEXT, Value TEXT, Validity INTEGER, DateTime TEXT, ValId INTEGER)"))
                 && q.exec(QStringLiteral("INSERT INTO logfileinfo1 VALUES (1, 'Line', %1, %1, 0, 0)").arg(kRows));
            // One transaction for all rows; otherwise SQLite would commit each insert on its own,
            // which is far slower.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO datalog_1 (TagName, Value, Validity, DateTime, ValId) "
                                     "VALUES (?, ?, 1, ?, ?)"));
            const QDateTime start(QDate(2024, 5, 1), QTime(8, 0, 0));
            // Two neighbouring rows share a time stamp. For i = 5 the row is TagB with value 1.25,
            // ValId 2 and a time of 2 * 10 seconds after the start, 08:00:20.
            for (int i = 0; ok && i < kRows; ++i) {
                const int tag = i % 2;
                q.addBindValue(tag ? QStringLiteral("TagB") : QStringLiteral("TagA"));
                q.addBindValue(QString::number(i * 0.25, 'f', 2));
                q.addBindValue(start.addSecs(qint64(i / 2) * 10).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                q.addBindValue(tag + 1);
                ok = q.exec();
            }
            // The commit stands first so that it runs even after a failed insert; ok still ends up
            // false in that case.
            ok = db.commit() && ok;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    }
};

LogDatabase &database()
{
    static LogDatabase db;
    return db;
}

void BM_LogCsvExport(benchmark::State &state)
{
    LogDatabase &db = database();
    if (!db.ok) {
        state.SkipWithError("no log database");
        return;
    }
    QTemporaryDir out;
    LogCsvExport::Prompts p;
    // The callbacks stand in for dialogs, so a pass does not wait for a user. This one holds a
    // reference to out and must not outlive it.
    p.chooseFolder = [&out](QWidget *, const QString &, const QString &) { return out.path(); };
    p.warning = [](QWidget *, const QString &, const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    p.about = [](QWidget *, const QString &, const QString &) {};
    LogCsvExport::setPrompts(p);
    for (auto _ : state) {
        if (!LogCsvExport::run(LogCsvExport::DataLogs, db.path, out.path(), nullptr)) {
            state.SkipWithError("export failed");
            // Leaves the loop instead of returning, so that resetPrompts() below is still reached.
            break;
        }
    }
    // The name contains the RecordName stored in logfileinfo1, 'Line'. A missing file would show
    // up as 0 bytes.
    state.counters["bytes"] = QFileInfo(out.path() + QStringLiteral("/datalog_Line.csv")).size();
    state.SetItemsProcessed(state.iterations() * kRows);
    LogCsvExport::resetPrompts();
}
BENCHMARK(BM_LogCsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows in time order through the sqlite3 shell, one row per value.
void BM_Sqlite3CsvFloor(benchmark::State &state)
{
    LogDatabase &db = database();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("no sqlite3");
        return;
    }
    QTemporaryDir out;
    const QString file = out.path() + QStringLiteral("/floor.csv");
    for (auto _ : state) {
        QProcess p;
        // The child writes straight into the file, so the rows do not pass through this process.
        p.setStandardOutputFile(file);
        // The arguments go as a list without a shell, so the quotes in the query need no escaping.
        // Both conditions hold for every row of the table, so they cost time but drop nothing.
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-readonly"), QStringLiteral("-csv"), db.path,
                 QStringLiteral("SELECT DateTime, ValId, Value FROM datalog_1 WHERE RowCount <= %1 AND "
                                "TagName != '######' ORDER BY DateTime")
                     .arg(kRows)});
        // Waits without a time limit, and gives false when the program could not be started.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
    }
    state.counters["bytes"] = QFileInfo(file).size();
    state.SetItemsProcessed(state.iterations() * kRows);
}
// Wall time is needed here, since the work happens in a child process whose CPU time is not
// counted for this one.
BENCHMARK(BM_Sqlite3CsvFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // A platform set by the user is kept, and offscreen is only the default. It has to be settled
    // before the QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
