// Data-log records handed over at a fixed rate for 10 s: rows written,
// records dropped and GUI-thread time per record, beside a bare sqlite3 loop with the
// same pragmas and batch size. The writer's CPU per row comes from the
// writer thread's own clock and is set beside the bare loop's, measured in
// the same run: once into a table alone, once into the writer's own layout
// (the same table with its index on the time column), and once into that
// layout at the writer's own cadence at the rate (its batch size, with the
// pause between batches the rate leaves), which shows what the pauses
// alone cost a bare loop. It also counts how often the writer went to sleep
// per batch: each sleep is a wake-up that pays a cold start. The loaded
// runs add stalls of the writer's core of their own (CoreHog below), and
// count what is dropped under them.
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "LogDatWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int Seconds = 10;
constexpr int Batch = DataLogThread::BatchRows;

// The writer thread's own CPU clock, in nanoseconds: read from this thread
// through the clock's id while the writer runs, and by the writer itself as
// it ends, so the final flush is counted and the thread's exit does not
// hide it.
struct WriterClock
{
    std::atomic<bool> known{false};
    clockid_t id {};
    std::atomic<qint64> endNs{-1};
    // The writer thread's id, for its count of wake-ups.
    std::atomic<long> tid{0};
};

// Times the thread gave up the processor of its own accord, which for the
// writer is once per sleep: each is a wake-up to come.
long voluntarySwitches(long tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (tid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(int(sizeof("voluntary_ctxt_switches:")) - 1).trimmed().toLong();
    }
    return -1;
}

qint64 clockNs(clockid_t id)
{
    timespec ts {};
    if (clock_gettime(id, &ts) != 0)
        return -1;
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void watchWriter(QThread *thread, WriterClock *clock)
{
    // Direct connections: both signals are emitted in the writer thread.
    QObject::connect(thread, &QThread::started, thread, [clock] {
        if (pthread_getcpuclockid(pthread_self(), &clock->id) == 0)
            clock->known = true;
        clock->tid = long(syscall(SYS_gettid));
    }, Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, thread, [clock] {
        clock->endNs = clockNs(CLOCK_THREAD_CPUTIME_ID);
    }, Qt::DirectConnection);
}

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Load of the bench's own: a thread on the writer's core that keeps it
// busy for 500 ms at a time, then leaves it 500 ms. With the real-time
// policy (as root) the writer does not run at all meanwhile; otherwise it
// shares the core. The writer's core is the first of the cores the bench
// was given (taskset), and the posting thread keeps to the others, so the
// load stays on the bench's own cores.
class CoreHog
{
public:
    explicit CoreHog(long writerTid)
    {
        sched_getaffinity(0, sizeof(before), &before);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &before)) {
                core = c;
                break;
            }
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(pid_t(writerTid), sizeof(one), &one);
        cpu_set_t others = before;
        CPU_CLR(core, &others);
        if (CPU_COUNT(&others) > 0)
            sched_setaffinity(0, sizeof(others), &others);
        worker = std::thread([this] { run(); });
    }
    ~CoreHog()
    {
        stop = true;
        worker.join();
        sched_setaffinity(0, sizeof(before), &before);
    }
    int stalls() const { return count.load(); }
    bool realTime() const { return fifo.load(); }

private:
    void run()
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof(one), &one);
        sched_param p {};
        p.sched_priority = 1;
        fifo = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
        while (!stop) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            volatile unsigned spin = 0;
            while (std::chrono::steady_clock::now() < until && !stop)
                spin = spin + 1;
            ++count;
            for (int i = 0; i < 50 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int core = 0;
    cpu_set_t before {};
    std::atomic<bool> stop{false};
    std::atomic<bool> fifo{false};
    std::atomic<int> count{0};
    std::thread worker;
};

struct BareFigures
{
    double rowsPerSecond = 0;
    double cpuPerRow = 0;
};

// The plain floor inserts into the table alone; the writer's layout adds
// the index on the time column the writer creates and keeps up to date.
enum class Layout { Plain, Writer };

// Rows per commit and the pause between commits: the full-batch floor runs
// without pauses; the cadence floor commits what the writer gathers at a
// rate (BatchRows rows, or what arrives in BatchDelayMs) as often as the
// writer does.
struct Cadence
{
    int batch = Batch;
    int rows = 200000;
    qint64 pauseUs = 0;
};

Cadence writerCadence(int rate)
{
    Cadence c;
    c.batch = qBound(1, rate * DataLogThread::BatchDelayMs / 1000, DataLogThread::BatchRows);
    c.pauseUs = qint64(c.batch) * 1000000 / rate;
    c.rows = qMax(c.batch * 20, rate * 3);
    return c;
}

BareFigures runBareLoop(Layout layout, const Cadence &cadence = Cadence())
{
    BareFigures f;
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    const QByteArray path = (dir.path() + QStringLiteral("/bare.db")).toLocal8Bit();
    sqlite3_open(path.constData(), &db);
    for (const char *p : {"PRAGMA page_size = 4096", "PRAGMA synchronous = 0", "PRAGMA cache_size = 8000",
                          "PRAGMA temp_store = 2",
                          "CREATE TABLE t (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, Value TEXT, "
                          "Validity INTEGER, DateTime TEXT, ValId INTEGER)"})
        sqlite3_exec(db, p, nullptr, nullptr, nullptr);
    if (layout == Layout::Writer)
        sqlite3_exec(db, "CREATE INDEX t_DateTime ON t (DateTime)", nullptr, nullptr, nullptr);
    const int rows = cadence.rows;
    const int batch = cadence.batch;
    QElapsedTimer clock;
    clock.start();
    double cpu = 0;
    for (int base = 0; base < rows; base += batch) {
        if (cadence.pauseUs > 0) {
            // The next batch is due a pause after the previous one began.
            const qint64 left = qint64(base / batch) * cadence.pauseUs - clock.nsecsElapsed() / 1000;
            if (left > 0)
                QThread::usleep(ulong(left));
        }
        const double cpu0 = threadCpuSeconds();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (TagName, Value, Validity, DateTime, ValId, RowCount) "
                               "VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
        for (int i = base; i < qMin(rows, base + batch); ++i) {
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
        cpu += threadCpuSeconds() - cpu0;
    }
    f.cpuPerRow = cpu / rows;
    f.rowsPerSecond = rows / (clock.nsecsElapsed() / 1e9);
    sqlite3_close(db);
    return f;
}

void postedRate(benchmark::State &state)
{
    const int rate = int(state.range(0));
    const bool loaded = state.range(1) != 0;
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
        WriterClock writerClock;
        watchWriter(thread.get(), &writerClock);
        QSignalSpy ready(thread.get(), &DataLogThread::createDatabaseFinished);
        thread->start();
        ready.wait(10000);

        if (!writerClock.known) {
            state.SkipWithError("no CPU clock for the writer thread");
            return;
        }
        std::unique_ptr<CoreHog> hog;
        if (loaded)
            hog = std::make_unique<CoreHog>(writerClock.tid);
        const qint64 writerNs0 = clockNs(writerClock.id);
        const long switches0 = voluntarySwitches(writerClock.tid);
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
                // The hand-over the tag service makes.
                thread->offerData(DataLogEvent(1, 1, int(sent), "2026-01-01", "00:00:00",
                                               QStringLiteral("Tag_Level_1"), QString::number(sent)));
                guiNs += t.nsecsElapsed();
                ++sent;
            }
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        const long switches = voluntarySwitches(writerClock.tid);
        const int stalls = hog ? hog->stalls() : 0;
        const bool realTime = hog && hog->realTime();
        hog.reset();
        const int passes = thread->passCount();
        thread->stopLogging();
        const double writerCpu = writerNs0 >= 0 && writerClock.endNs >= 0
            ? double(writerClock.endNs - writerNs0) / 1e9 : -1;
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
        state.counters["stalls_500ms"] = stalls;
        state.counters["stalls_real_time"] = realTime ? 1 : 0;
        state.counters["rows_per_s"] = double(rows) / (clock.nsecsElapsed() / 1e9);
        state.counters["gui_ns_per_event"] = double(guiNs) / double(sent);
        const double perRow = rows > 0 && writerCpu >= 0 ? writerCpu / double(rows) : 0;
        // The floors right after the writer's run, so a load that comes and
        // goes on a shared machine weighs on both alike.
        const BareFigures plain = runBareLoop(Layout::Plain);
        const BareFigures floor = runBareLoop(Layout::Writer);
        const Cadence cadence = writerCadence(rate);
        const BareFigures paced = runBareLoop(Layout::Writer, cadence);
        const Cadence cadenceOfRate = writerCadence(rate);
        const double batches = double(total) / cadenceOfRate.batch;
        const double wakesPerBatch = switches0 >= 0 && switches >= 0 ? double(switches - switches0) / batches : -1;
        state.counters["writer_wakes_per_batch"] = wakesPerBatch;
        state.counters["writer_passes"] = passes;
        state.counters["writer_cpu_us_per_row"] = perRow * 1e6;
        state.counters["bare_cpu_us_per_row"] = floor.cpuPerRow * 1e6;
        state.counters["cpu_ratio"] = floor.cpuPerRow > 0 ? perRow / floor.cpuPerRow : 0;
        state.counters["plain_cpu_us_per_row"] = plain.cpuPerRow * 1e6;
        state.counters["plain_cpu_ratio"] = plain.cpuPerRow > 0 ? perRow / plain.cpuPerRow : 0;
        state.counters["paced_cpu_us_per_row"] = paced.cpuPerRow * 1e6;
        state.counters["paced_cpu_ratio"] = paced.cpuPerRow > 0 ? perRow / paced.cpuPerRow : 0;
        std::printf("datalog %d events/s: writer CPU per row %.2fx the bare %d-row batch without the time index "
                    "(%.1f us vs %.1f us), %d dropped\n",
                    rate, plain.cpuPerRow > 0 ? perRow / plain.cpuPerRow : 0.0, Batch, perRow * 1e6,
                    plain.cpuPerRow * 1e6, dropped);
        std::printf("datalog %d events/s: writer CPU per row %.2fx the bare %d-row batch into the writer's layout "
                    "(%.1f us vs %.1f us), %d dropped\n",
                    rate, floor.cpuPerRow > 0 ? perRow / floor.cpuPerRow : 0.0, Batch, perRow * 1e6,
                    floor.cpuPerRow * 1e6, dropped);
        std::printf("datalog %d events/s: the bare loop in %d-row batches every %.1f ms costs %.2fx the bare %d-row "
                    "batch (%.1f us vs %.1f us); the writer costs %.2fx that paced loop\n",
                    rate, cadence.batch, cadence.pauseUs / 1000.0,
                    floor.cpuPerRow > 0 ? paced.cpuPerRow / floor.cpuPerRow : 0.0, Batch, paced.cpuPerRow * 1e6,
                    floor.cpuPerRow * 1e6, paced.cpuPerRow > 0 ? perRow / paced.cpuPerRow : 0.0);
        std::printf("datalog %d events/s: the writer slept %.2f times per %d-row batch, %d dropped\n", rate,
                    wakesPerBatch, cadence.batch, dropped);
        if (loaded)
            std::printf("datalog %d events/s under %d stalls of 500 ms of the writer's core (%s): %d of %lld "
                        "dropped\n",
                        rate, stalls, realTime ? "real-time hog, the writer stopped" : "fair hog, the core shared",
                        dropped, static_cast<long long>(total));
    }
}

void bareSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        const BareFigures f = runBareLoop(state.range(0) ? Layout::Writer : Layout::Plain);
        state.counters["rows_per_s"] = f.rowsPerSecond;
        state.counters["cpu_us_per_row"] = f.cpuPerRow * 1e6;
    }
}
} // namespace

// Second argument: 1 puts the bench's own load on the writer's core.
BENCHMARK(postedRate)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(bareSqlite)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
