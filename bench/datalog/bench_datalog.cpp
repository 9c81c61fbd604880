// Data-log events posted at a fixed rate for 10 s: rows written, records
// dropped and GUI-thread time per event, beside a bare sqlite3 loop with the
// same pragmas and batch size.
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "LogDatWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {
constexpr int Seconds = 10;
constexpr int Batch = DataLogThread::QueueLimit + 1;

void postedRate(benchmark::State &state)
{
    const int rate = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/Logs"));
        LogDatWriter writer;
        writer.dataLogs = {{QStringLiteral("L"), 1, 1000000, 2}};
        if (!writer.mount(dir.path())) {
            state.SkipWithError("cannot pack log.dat");
            return;
        }
        DataLogThread::setProjectFolder(dir.path());
        QObject sink;
        auto thread = std::make_unique<DataLogThread>(&sink);
        QSignalSpy ready(thread.get(), &DataLogThread::createDatabaseFinished);
        thread->start();
        ready.wait(10000);

        QElapsedTimer clock;
        clock.start();
        qint64 guiNs = 0;
        qint64 sent = 0;
        const qint64 total = qint64(rate) * Seconds;
        while (sent < total) {
            const qint64 due = qMin(total, clock.nsecsElapsed() * rate / 1000000000 + 1);
            while (sent < due) {
                QElapsedTimer t;
                t.start();
                DataLogEvent e(1, 1, int(sent), "2026-01-01", "00:00:00", QStringLiteral("Tag_Level_1"),
                               QString::number(sent));
                QCoreApplication::sendEvent(thread.get(), &e);
                guiNs += t.nsecsElapsed();
                ++sent;
            }
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        thread->stopLogging();
        const int dropped = thread->droppedDataRecords();
        qint64 rows = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchcheck"));
            db.setDatabaseName(dir.path() + QStringLiteral("/Logs/historicaldata.db"));
            db.open();
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM datalog_1")) && q.next())
                rows = q.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("benchcheck"));
        thread.reset();
        writer.unmount();
        state.counters["rows"] = double(rows);
        state.counters["dropped"] = dropped;
        state.counters["rows_per_s"] = double(rows) / (clock.nsecsElapsed() / 1e9);
        state.counters["gui_ns_per_event"] = double(guiNs) / double(sent);
    }
}

void bareSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3 *db = nullptr;
        const QByteArray path = (dir.path() + QStringLiteral("/bare.db")).toLocal8Bit();
        sqlite3_open(path.constData(), &db);
        for (const char *p : {"PRAGMA page_size = 4096", "PRAGMA synchronous = 0", "PRAGMA cache_size = 8000",
                              "PRAGMA temp_store = 2",
                              "CREATE TABLE t (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, Value TEXT, "
                              "Validity INTEGER, DateTime TEXT, ValId INTEGER)"})
            sqlite3_exec(db, p, nullptr, nullptr, nullptr);
        const int rows = 200000;
        QElapsedTimer clock;
        clock.start();
        for (int base = 0; base < rows; base += Batch) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO t (TagName, Value, Validity, DateTime, ValId, RowCount) "
                                   "VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
            for (int i = base; i < qMin(rows, base + Batch); ++i) {
                const QByteArray v = QByteArray::number(i);
                sqlite3_bind_text(st, 1, "Tag_Level_1", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 2, v.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 3, 1);
                sqlite3_bind_text(st, 4, "2026-01-01 00:00:00", -1, SQLITE_STATIC);
                sqlite3_bind_int(st, 5, i);
                sqlite3_bind_int(st, 6, i + 1);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        state.counters["rows_per_s"] = rows / (clock.nsecsElapsed() / 1e9);
        sqlite3_close(db);
    }
}
} // namespace

BENCHMARK(postedRate)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(bareSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
