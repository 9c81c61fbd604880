// The data-log view's once-a-second newest-first refresh against the same
// statements through the sqlite3 C API, on data logs of 10,000, 100,000 and
// 1,000,000 rows (a frame is 16 ms), on an unchanged log and on one just written. The
// file carries the indexes the logging thread lays beside each data-log
// table: on DateTime, and on the blank rows' DateTime. A new view's first
// refresh counts the log's rows and is timed apart; the refreshes after it
// are timed on a view that had its first one before the timing starts. Each
// benchmark reads a log of its own, since two of them write theirs.
#include "DataView.h"
#include "RatioReporter.h"
#include "ReadLogConnection.h"
#include "TagServiceState.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {
const char *const PageSql = "select RowCount, TagName, Value, DateTime, Validity, ValId from datalog_1 "
                            "where RowCount < ? and TagName != '######' and DateTime >= ? "
                            "order by DateTime DESC, ValId ASC limit ? offset ?";
// The page count as the view takes it: rows on the time index, less the
// blank rows on their own index.
const char *const CountSql = "select count(*) from datalog_1 where +RowCount < ? and DateTime >= ?";
const char *const BlankSql = "select count(*) from datalog_1 where +RowCount < ? "
                             "and (TagName IS NULL OR TagName = '######') and DateTime >= ?";
const QString Start = QStringLiteral("2026-01-01 00:00:00");

// A data log as the logging thread lays it out, filled in one transaction;
// two values a second.
struct LogFile
{
    QTemporaryDir dir;
    QString path;
    int rows = 0;

    explicit LogFile(int count) : rows(count)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/Logs"));
        path = dir.path() + QStringLiteral("/Logs/historicaldata.db");
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "create table logfileinfo1 (Id INTEGER PRIMARY KEY, RecordName TEXT, LineCount INTEGER, "
                     "MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER);"
                     "create table datalog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, Value TEXT, "
                     "Validity INTEGER, DateTime TEXT, ValId INTEGER);"
                     "create index if not exists datalog_1_DateTime on datalog_1 (DateTime);"
                     "create index if not exists datalog_1_Blank on datalog_1 (DateTime) "
                     "where TagName is null or TagName = '######';",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db, "insert into datalog_1 (TagName, Value, Validity, DateTime, ValId) values (?, ?, 1, ?, ?)",
                           -1, &ins, nullptr);
        const QDateTime base = QDateTime::fromString(Start, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        for (int i = 0; i < count; ++i) {
            const QByteArray stamp = base.addSecs(i / 2).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
            const QByteArray value = QByteArray::number(i % 977);
            sqlite3_bind_text(ins, 1, i % 2 ? "Pressure" : "Temperature", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 2, value.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, stamp.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 4, 1 + i % 2);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        const QByteArray info =
            QStringLiteral("insert into logfileinfo1 values (1, 'Line A', %1, %1, %1, 0)").arg(count).toLatin1();
        sqlite3_exec(db, info.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// The log of `rows` rows that the benchmark `owner` reads, made on its first
// run and kept for its further runs; the logs of the benchmark before are
// let go, since the benchmarks run one after another.
LogFile &logFile(const char *owner, int rows)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<LogFile>> files;
    for (auto it = files.begin(); it != files.end();)
        it = it->first.first != owner ? files.erase(it) : std::next(it);
    auto &f = files[{owner, rows}];
    if (!f)
        f.reset(new LogFile(rows));
    return *f;
}

// A view over the file with the record list, the first page and the start
// time of its oldest row loaded; null (the run skipped) when no page loads.
std::unique_ptr<DataView> openView(benchmark::State &state, LogFile &file)
{
    tagState().projectDir = file.dir.path();
    std::unique_ptr<DataView> view(new DataView);
    view->resize(640, 400);
    view->setDatalogId(1);
    view->setDisplay(true);
    QMetaObject::invokeMethod(view.get(), "updateLogsInfo");
    if (!view->findChild<QAbstractItemView *>()->model()) {
        state.SkipWithError("no page loaded");
        return nullptr;
    }
    return view;
}

// The same view after its first refresh, which counts the whole log.
std::unique_ptr<DataView> refreshedView(benchmark::State &state, LogFile &file)
{
    std::unique_ptr<DataView> view = openView(state, file);
    if (view)
        QMetaObject::invokeMethod(view.get(), "slot_timer_refreshData");
    return view;
}

// A new view's first refresh alone: the view is made and let go outside the
// time taken.
void BM_DataViewFirstRefresh(benchmark::State &state)
{
    LogFile &file = logFile("first", int(state.range(0)));
    std::unique_ptr<DataView> view;
    for (auto _ : state) {
        state.PauseTiming();
        view.reset();
        view = openView(state, file);
        state.ResumeTiming();
        if (!view)
            break;
        QMetaObject::invokeMethod(view.get(), "slot_timer_refreshData");
    }
    state.counters["frame_ms"] = 16;
    view.reset();
    tagState().projectDir.clear();
}

void BM_DataViewNewestFirstRefresh(benchmark::State &state)
{
    LogFile &file = logFile("unchanged", int(state.range(0)));
    std::unique_ptr<DataView> view = refreshedView(state, file);
    if (!view)
        return;
    for (auto _ : state)
        QMetaObject::invokeMethod(view.get(), "slot_timer_refreshData");
    state.counters["frame_ms"] = 16;
    view.reset();
    tagState().projectDir.clear();
}

// The same refresh when the log was written since the last one: another
// connection rewrites the newest row in place before each refresh, so the
// page count is brought up to date.
void BM_DataViewRefreshAfterWrite(benchmark::State &state)
{
    LogFile &file = logFile("rewritten", int(state.range(0)));
    std::unique_ptr<DataView> view = refreshedView(state, file);
    if (!view)
        return;
    sqlite3 *writer = nullptr;
    sqlite3_open(file.path.toUtf8().constData(), &writer);
    sqlite3_stmt *rewrite = nullptr;
    sqlite3_prepare_v2(writer, "update datalog_1 set Value = ? where RowCount = ?", -1, &rewrite, nullptr);
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_bind_int(rewrite, 1, ++value);
        sqlite3_bind_int(rewrite, 2, file.rows);
        sqlite3_step(rewrite);
        sqlite3_reset(rewrite);
        state.ResumeTiming();
        QMetaObject::invokeMethod(view.get(), "slot_timer_refreshData");
    }
    sqlite3_finalize(rewrite);
    sqlite3_close(writer);
    state.counters["frame_ms"] = 16;
    view.reset();
    tagState().projectDir.clear();
}

// The refresh after the writer's own kind of write: the ring is full, and
// before each refresh the oldest row is overwritten with a newer one and the
// log's position moves on, as the logging thread does it.
void BM_DataViewRefreshAfterNewRow(benchmark::State &state)
{
    LogFile &file = logFile("ring", int(state.range(0)));
    std::unique_ptr<DataView> view = refreshedView(state, file);
    if (!view)
        return;
    sqlite3 *writer = nullptr;
    sqlite3_open(file.path.toUtf8().constData(), &writer);
    sqlite3_stmt *row = nullptr;
    sqlite3_prepare_v2(writer, "update datalog_1 set Value = ?, DateTime = ? where RowCount = ?", -1, &row, nullptr);
    sqlite3_stmt *position = nullptr;
    sqlite3_prepare_v2(writer, "update logfileinfo1 set CurrPos = ? where Id = 1", -1, &position, nullptr);
    const QDateTime base = QDateTime::fromString(Start, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    int written = file.rows;
    for (auto _ : state) {
        state.PauseTiming();
        const int slot = written % file.rows + 1;
        const QByteArray stamp = base.addSecs(written / 2).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
        sqlite3_exec(writer, "begin", nullptr, nullptr, nullptr);
        sqlite3_bind_int(row, 1, written);
        sqlite3_bind_text(row, 2, stamp.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(row, 3, slot);
        sqlite3_step(row);
        sqlite3_reset(row);
        sqlite3_bind_int(position, 1, slot);
        sqlite3_step(position);
        sqlite3_reset(position);
        sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr);
        ++written;
        state.ResumeTiming();
        QMetaObject::invokeMethod(view.get(), "slot_timer_refreshData");
    }
    sqlite3_finalize(row);
    sqlite3_finalize(position);
    sqlite3_close(writer);
    state.counters["frame_ms"] = 16;
    view.reset();
    tagState().projectDir.clear();
}

void sqliteRefresh(benchmark::State &state, bool withCount)
{
    LogFile &file = logFile(withCount ? "count floor" : "floor", int(state.range(0)));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray start = Start.toLatin1();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *page = nullptr;
        sqlite3_prepare_v2(db, PageSql, -1, &page, nullptr);
        sqlite3_bind_int(page, 1, file.rows + 1);
        sqlite3_bind_text(page, 2, start.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(page, 3, 100);
        sqlite3_bind_int(page, 4, 0);
        rows = 0;
        while (sqlite3_step(page) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(page, c));
            ++rows;
        }
        sqlite3_finalize(page);
        if (withCount) {
            for (const char *sql : {CountSql, BlankSql}) {
                sqlite3_stmt *count = nullptr;
                sqlite3_prepare_v2(db, sql, -1, &count, nullptr);
                sqlite3_bind_int(count, 1, file.rows + 1);
                sqlite3_bind_text(count, 2, start.constData(), -1, SQLITE_STATIC);
                if (sqlite3_step(count) == SQLITE_ROW)
                    benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
                sqlite3_finalize(count);
            }
        }
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
    state.counters["with_count"] = withCount ? 1 : 0;
    state.counters["frame_ms"] = 16;
}
void BM_SqliteRefreshFloor(benchmark::State &state)
{
    sqliteRefresh(state, false);
}

void BM_SqliteRefreshCountFloor(benchmark::State &state)
{
    sqliteRefresh(state, true);
}
} // namespace

BENCHMARK(BM_DataViewFirstRefresh)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataViewNewestFirstRefresh)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataViewRefreshAfterWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataViewRefreshAfterNewRow)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The page statement alone, and with the page count the view also reads.
BENCHMARK(BM_SqliteRefreshFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteRefreshCountFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioReporter reporter;
    // A new view's first refresh counts the rows of the log, as the floor
    // with the count does.
    reporter.addPair("BM_DataViewFirstRefresh", "BM_SqliteRefreshCountFloor", "data view first refresh");
    reporter.addPair("BM_DataViewNewestFirstRefresh", "BM_SqliteRefreshFloor", "data view refresh");
    // The view keeps its count as the log grows: a refresh after a write
    // costs what the page statement alone does, whatever the log's size.
    reporter.addPair("BM_DataViewRefreshAfterWrite", "BM_SqliteRefreshFloor", "data view refresh after a write");
    reporter.addPair("BM_DataViewRefreshAfterNewRow", "BM_SqliteRefreshFloor", "data view refresh after a new row");
    return runWithRatios(&argc, argv, reporter);
}
