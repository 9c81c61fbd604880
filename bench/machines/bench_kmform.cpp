// A 4096 x 32768 pattern (64 MiB): time until the grid's reader has the
// first page and the whole table, beside reading the same bytes in the same
// blocks and hex-encoding them; and repaints of one page, which reuse the
// page image.
#include "KMForm.h"
#include "KMReadFileThread.h"
#include "KmFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// On a busy machine a few iterations lose the core for milliseconds and
// dominate the mean; the median of single iterations shows the usual case.
class IterationTimes
{
public:
    void start() { begin = std::chrono::steady_clock::now(); }
    // The clock is read before push_back runs, so growth of the vector is not part of the sample.
    void stop() { times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count()); }
    // Sorts the samples in place, then picks by index: with 10 samples the median is the sixth
    // smallest and p90 the largest. Both indices stay below size() for any non-empty list, and an
    // empty one reports nothing.
    void report(benchmark::State &state)
    {
        if (times.empty())
            return;
        std::sort(times.begin(), times.end());
        state.counters["median ms"] = times[times.size() / 2];
        state.counters["p90 ms"] = times[times.size() * 9 / 10];
    }

private:
    std::chrono::steady_clock::time_point begin;
    std::vector<double> times;
};

// A cell takes half a byte, so a row is 2048 bytes and 32768 rows make the 64 MiB.
constexpr int patternWidth = 4096;
constexpr int patternHeight = 32768;

// Empty until main() fills it, which must happen before any benchmark runs.
QString &patternPath()
{
    static QString path;
    return path;
}

// The file is one row-sized header followed by the rows. The header starts with width and height
// as 16-bit little-endian values: 4096 is stored as 00 10, 32768 as 00 80. The same buffer is
// reused for the rows, whose loop overwrites every byte of it.
void writePattern(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray row(patternWidth / 2, '\0');
    row[0] = char(patternWidth & 0xff);
    row[1] = char(patternWidth >> 8);
    row[2] = char(patternHeight & 0xff);
    row[3] = char(patternHeight >> 8);
    f.write(row);
    for (int r = 0; r < patternHeight; ++r) {
        for (int i = 0; i < row.size(); ++i)
            row[i] = char((r + i) * 37);
        f.write(row);
    }
}

std::unique_ptr<KMForm> makeGrid()
{
    std::unique_ptr<KMForm> grid(new KMForm);
    grid->setCellSize(QSize(20, 20));
    grid->setGeometry(QRectF(0, 0, 800, 400));
    return grid;
}

void BM_GridFirstPage(benchmark::State &state)
{
    auto grid = makeGrid();
    // The first open also makes the shared keypad.
    grid->openPat(patternPath());
    // Ends the warm-up read, so that it does not run on beside the first timed one.
    grid->reader()->stopReading();
    IterationTimes times;
    for (auto _ : state) {
        times.start();
        grid->openPat(patternPath());
        // The block stays empty until the reader has delivered it. Sleeping instead of spinning
        // leaves the core to the reader, at the price of a sample that can run over by about one
        // sleep.
        while (grid->reader()->block(0).isEmpty())
            QThread::usleep(20);
        times.stop();
        state.PauseTiming();
        // Reading would go on past the first page. It is stopped with the timer paused, so neither
        // the stop nor the leftover reading counts towards a sample.
        grid->reader()->stopReading();
        state.ResumeTiming();
    }
    times.report(state);
}
// The reading happens in another thread, so this thread's CPU time would miss it; real time is
// used instead.
BENCHMARK(BM_GridFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReaderFirstPage(benchmark::State &state)
{
    // The same measurement with the reader alone, so the difference from BM_GridFirstPage is what
    // the grid adds.
    KMReadFileThread reader;
    IterationTimes times;
    for (auto _ : state) {
        times.start();
        reader.startReading(patternPath(), 20);
        while (reader.block(0).isEmpty())
            QThread::usleep(20);
        times.stop();
        state.PauseTiming();
        reader.stopReading();
        state.ResumeTiming();
    }
    times.report(state);
}
BENCHMARK(BM_ReaderFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first page's floor: its block read and hex-encoded in this thread.
void BM_PlainReadHexFirstPage(benchmark::State &state)
{
    // The block size is asked of a real grid, so the floor follows its geometry. The temporary
    // grid is gone before timing starts.
    const int pageRows = makeGrid()->pageRowCount();
    IterationTimes times;
    for (auto _ : state) {
        times.start();
        QFile f(patternPath());
        f.open(QIODevice::ReadOnly);
        // Skips the header row, which is as long as a pattern row.
        f.seek(patternWidth / 2);
        QByteArray block = f.read(qint64(qMin(pageRows, patternHeight)) * patternWidth / 2).toHex();
        benchmark::DoNotOptimize(block);
        times.stop();
    }
    times.report(state);
}
BENCHMARK(BM_PlainReadHexFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridWholeTable(benchmark::State &state)
{
    auto grid = makeGrid();
    for (auto _ : state) {
        grid->openPat(patternPath());
        // openPat() alone would not cover the table, since the reader works in the background;
        // this wait makes the iteration last until it is done.
        grid->reader()->waitForRead();
    }
    state.SetBytesProcessed(state.iterations() * qint64(patternWidth / 2) * patternHeight);
}
BENCHMARK(BM_GridWholeTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same blocks read and hex-encoded in this thread.
void BM_PlainReadHex(benchmark::State &state)
{
    const int pageRows = makeGrid()->pageRowCount();
    for (auto _ : state) {
        QFile f(patternPath());
        f.open(QIODevice::ReadOnly);
        f.seek(patternWidth / 2);
        // The blocks are kept, as the grid keeps them.
        QList<QByteArray> blocks;
        // The last block is cut to the rows that remain. With pages of 20 rows, 1638 full blocks
        // cover 32760 rows and the last holds 8.
        for (int row = 0; row < patternHeight; row += pageRows)
            blocks << f.read(qint64(qMin(pageRows, patternHeight - row)) * patternWidth / 2).toHex();
        benchmark::DoNotOptimize(blocks);
    }
    state.SetBytesProcessed(state.iterations() * qint64(patternWidth / 2) * patternHeight);
}
BENCHMARK(BM_PlainReadHex)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageRepaint(benchmark::State &state)
{
    auto grid = makeGrid();
    grid->openPat(patternPath());
    // The whole table is read first, so no reading competes with the repaints being timed.
    grid->reader()->waitForRead();
    QImage target(800, 400, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        QPainter p(&target);
        grid->paint(&p, &option, nullptr);
    }
    // Shows whether the page image was reused: the count should stay small however many iterations
    // ran.
    state.counters["page renders"] = grid->pageRenderCount();
}
BENCHMARK(BM_PageRepaint);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // HOME is replaced before kmRootPath() is asked for the folder that the pattern is written to.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    patternPath() = kmRootPath() + QStringLiteral("bench/BIG.pat");
    writePattern(patternPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
