// Download of a 256 MiB update file from the stand-in endpoint on loopback:
// FileDownload beside curl in the same run, and a resume from the middle.
#include "FileDownload.h"
#include "UpdateStandinProcess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {
const qint64 kSize = 256LL * 1024 * 1024;
const char kPath[] = "/version_orvo_win/big.bin";

// These point at locals of main() and are set before the benchmarks run, because a benchmark
// function receives nothing but its State.
QTemporaryDir* g_root = nullptr;
QTemporaryDir* g_local = nullptr;
UpdateStandinProcess* g_standin = nullptr;
// Zero means that the benchmark did not finish, for example when it was filtered out or failed.
// The ratio is then not printed.
double g_ownSeconds = 0;
double g_curlSeconds = 0;

// Turns the signal-driven download into a blocking call. Both signals end the loop, so a failure
// returns as well, and a file of the wrong size counts as a failure even when no error was
// reported.
bool runDownload(const QString& target, bool resume)
{
    FileDownload download(g_standin->url(kPath), target, resume);
    QEventLoop loop;
    QObject::connect(&download, &FileDownload::finishDownload, &loop, &QEventLoop::quit);
    QObject::connect(&download, &FileDownload::error, &loop, &QEventLoop::quit);
    download.start();
    loop.exec();
    return !download.hasError() && QFileInfo(target).size() == kSize;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_FileDownload(benchmark::State& state)
{
    const QString target = g_local->path() + "/own.bin";
    double best = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!runDownload(target, false)) {
            state.SkipWithError("download failed");
            return;
        }
        const double s = seconds(t0);
        // Zero stands for no time yet, so the first pass is taken as it is: 2.0, 1.6 and 1.9
        // seconds leave 1.6.
        best = best == 0 ? s : std::min(best, s);
        state.SetIterationTime(s);
    }
    g_ownSeconds = best;
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Curl(benchmark::State& state)
{
    const QString target = g_local->path() + "/curl.bin";
    double best = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The time includes starting the curl process. A curl that cannot be started gives a
        // negative code, which the test below catches too.
        const int rc = QProcess::execute("curl", {"-s", "-o", target, g_standin->url(kPath)});
        const double s = seconds(t0);
        if (rc != 0 || QFileInfo(target).size() != kSize) {
            state.SkipWithError("curl failed");
            return;
        }
        best = best == 0 ? s : std::min(best, s);
        state.SetIterationTime(s);
    }
    g_curlSeconds = best;
    state.SetBytesProcessed(state.iterations() * kSize);
}

// A file left at half its size: only the other half travels.
void BM_ResumeAtHalf(benchmark::State& state)
{
    const QString target = g_local->path() + "/half.bin";
    QFile source(g_root->path() + kPath);
    if (!source.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no source");
        return;
    }
    const QByteArray half = source.read(kSize / 2);
    double sentShare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile out(target);
        // The previous pass left a complete file here, so it is cut back to the first half every
        // time.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(half);
        out.close();
        const qint64 before = g_standin->bytesSent(kPath);
        state.ResumeTiming();
        // The clock starts after the half file is written, which keeps that write out of the
        // reported time.
        const auto t0 = std::chrono::steady_clock::now();
        if (!runDownload(target, true)) {
            state.SkipWithError("resume failed");
            return;
        }
        state.SetIterationTime(seconds(t0));
        state.PauseTiming();
        // The difference of the counter around one download: 0.5 when only the missing half was
        // sent, 1.0 when the whole file was.
        sentShare = double(g_standin->bytesSent(kPath) - before) / double(kSize);
        state.ResumeTiming();
    }
    state.counters["sent_share"] = sentShare;
}

// Manual time reports what SetIterationTime was given, and three passes keep the amount of data
// bounded.
BENCHMARK(BM_FileDownload)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumeAtHalf)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    QTemporaryDir local;
    g_root = &root;
    g_local = &local;
    {
        // QFile creates a file but not its folder. The enclosing block closes the file, and so
        // flushes it, before the server starts.
        QDir().mkpath(root.path() + "/version_orvo_win");
        QFile f(root.path() + kPath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1 << 20, Qt::Uninitialized);
        // The step of 31 is odd, so the bytes run through all 256 values before repeating, and the
        // second term shifts the pattern by one every 4099 bytes.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 31 + i / 4099) & 0xff);
        for (qint64 done = 0; done < kSize; done += block.size()) {
            // Numbers the blocks: the 256 blocks of 1 MiB start with 0 to 255, so no two are
            // alike.
            block[0] = char(done >> 20);
            f.write(block);
        }
    }
    // Declared after the folders, so it is destroyed before the folder it serves is removed.
    UpdateStandinProcess standin;
    if (!standin.start(QStringLiteral("127.0.0.24"), root.path())) {
        std::fprintf(stderr, "stand-in: %s\n", qPrintable(standin.errorString()));
        return 1;
    }
    g_standin = &standin;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ownSeconds > 0 && g_curlSeconds > 0)
        std::printf("FileDownload / curl (best of each): %.2fx (aim: at most 1.3x)\n", g_ownSeconds / g_curlSeconds);
    return 0;
}
