// A gzip-packed body of 200 MB of zeros (about 0.2 MB on the wire) through
// the scene download queue, and one of 600 MB, which the queue refuses once
// it passes what a scene file may hold. The queue unpacks as it writes: the
// growth of the resident set during a download (peak_rss_growth_mb) should
// stay within a few megabytes, whatever the body unpacks to.
#include "DownloadManager.h"
#include "GeneratedBodyServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak over from the resident set of now.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void BM_PackedDownload(benchmark::State& state)
{
    GeneratedBodyServer::Body body;
    body.encoding = "gzip";
    body.size = state.range(0) * 1000 * 1000;
    GeneratedBodyServer server;
    server.setBody(body);
    if (!server.start()) {
        state.SkipWithError("no server");
        return;
    }
    QTemporaryDir dir;
    const bool refused = body.size > SceneFileCheck::MaxFileBytes;
    qint64 growth = 0;
    for (auto _ : state) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        {
            DownloadManager queue;
            queue.setSaveDir(dir.path() + QLatin1Char('/'));
            queue.append({server.url(QStringLiteral("runtime.db")) + QStringLiteral("=runtime.db")});
            QEventLoop loop;
            QObject::connect(&queue, &DownloadManager::finished, &loop, &QEventLoop::quit);
            loop.exec();
            while (!queue.isIdle())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            if (queue.allSucceeded() == refused)
                state.SkipWithError(refused ? "an oversized body was kept" : "download failed");
        }
        growth = qMax(growth, statusKb("VmHWM:") - before);
    }
    state.counters["peak_rss_growth_mb"] = double(growth) / 1024.0;
    state.SetBytesProcessed(state.iterations() * qMin(body.size, SceneFileCheck::MaxFileBytes));
}

BENCHMARK(BM_PackedDownload)->Arg(200)->Arg(600)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
