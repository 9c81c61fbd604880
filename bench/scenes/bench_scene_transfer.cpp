// 100 MiB through the scene download and upload queues, beside a bare
// QNetworkAccessManager GET into a file and POST of the same file. The
// queue syncs what it downloaded to the disk before it reports success, so
// the download's fair floor is the same GET followed by fdatasync; the GET
// without it stays as a reference. The server runs in a thread and event
// loop of its own, so it does not take turns with the client under test;
// both are on loopback. The queues should stay within 1.2 times the floors.
#include "DownloadManager.h"
#include "SceneHttpServer.h"
#include "RatioReporter.h"
#include "UploadManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

namespace {
// A whole number of the 1 MiB blocks the fixture writes, so the source file comes to exactly this
// size after 100 writes.
const qint64 kSize = 100LL * 1024 * 1024;

// The file server in a thread of its own, made, started and ended there.
class ServerThread : public QThread
{
public:
    // Returns once run() has published its result, whether the server started or not. The wait
    // sits in a loop on m_ready, since the thread may be done before this one waits, and a wait
    // can also wake without cause.
    ServerThread(SceneHttpServer::Resolver get, SceneHttpServer::Resolver post)
        : m_get(std::move(get)), m_post(std::move(post))
    {
        start();
        QMutexLocker lock(&m_mutex);
        while (!m_ready)
            m_started.wait(&m_mutex);
    }
    // quit() ends exec() in run(), and wait() holds the members alive until the thread has left
    // them.
    ~ServerThread() override
    {
        quit();
        wait();
    }
    // Empty when the server did not start. It needs no lock: the one write comes before m_ready is
    // set, and the constructor returns only after seeing that.
    QString baseUrl() const { return m_baseUrl; }

protected:
    void run() override
    {
        // On the stack of run(), so the server is made, used and destroyed in this thread, and
        // exec() below delivers its events.
        SceneHttpServer server;
        server.setGetResolver(m_get);
        server.setPostResolver(m_post);
        QString error;
        const bool ok = server.start(QHostAddress(QStringLiteral("127.0.0.1")), 0, &error);
        {
            QMutexLocker lock(&m_mutex);
            m_baseUrl = ok ? server.baseUrl() : QString();
            // Set on failure too, otherwise the constructor would wait forever.
            m_ready = true;
            m_started.wakeAll();
        }
        if (ok)
            exec();
    }

private:
    SceneHttpServer::Resolver m_get, m_post;
    QMutex m_mutex;
    QWaitCondition m_started;
    bool m_ready = false;
    QString m_baseUrl;
};

struct Fixture {
    QTemporaryDir dir;
    QString source;
    QString url;
    QString baseUrl;
    // Declared last and so destroyed first: the thread has ended before dir removes the files it
    // serves.
    std::unique_ptr<ServerThread> server;

    Fixture()
    {
        source = dir.filePath(QStringLiteral("source.bin"));
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        // A pattern that repeats every 256 bytes and holds each byte value once, as 31 is odd:
        // byte 9 is 279 - 256 = 23.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 31);
        for (qint64 n = 0; n < kSize; n += block.size())
            f.write(block);
        f.close();
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        const QString posted = dir.filePath(QStringLiteral("posted.bin"));
        const QString served = source;
        // The resolvers ignore what was requested and name one fixed file each. They hold copies
        // of the paths, as they outlive this constructor, and uploads land in posted.bin so that
        // the source stays as written.
        server.reset(new ServerThread([served](const QString &, const QString &) { return served; },
                                      [posted](const QString &, const QString &) { return posted; }));
        baseUrl = server->baseUrl();
        url = baseUrl + QStringLiteral("/scenes/1/source.bin?t=x");
    }
    // The slash at the end matters: bareDownload appends its file name directly to this.
    QString saveDir() const { return dir.filePath(QStringLiteral("in/")); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The signal must still be to come when this is called. The loop has no time limit, so one emitted
// earlier would leave it running.
template <class Sender, class Signal>
void runUntil(Sender *sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_QueueDownload(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        DownloadManager queue;
        queue.setSaveDir(f.saveDir());
        // The entry is the URL, a '=' and the local name. The URL has a '=' of its own, so the
        // entry ends in "?t=x=q.bin" and the name follows the last one.
        queue.append({f.url + QStringLiteral("=q.bin")});
        runUntil(&queue, &DownloadManager::finished);
        if (!queue.allSucceeded())
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The GET into a file; with `sync`, the file's data then reach the disk.
void bareDownload(benchmark::State &state, bool sync)
{
    Fixture &f = fixture();
    // Shared by all iterations, whereas the queue benchmarks make a new queue in each.
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QFile out(f.saveDir() + QStringLiteral("b.bin"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(f.url)));
        // Written as it arrives, so the 100 MiB do not gather in the reply. The lambda refers to
        // locals of this iteration, which runUntil keeps in scope until the reply has finished.
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.write(reply->readAll()); });
        runUntil(reply, &QNetworkReply::finished);
        out.write(reply->readAll());
        if (out.size() != kSize)
            state.SkipWithError("download short");
        // flush() first hands QFile's own buffer to the system; fdatasync alone would miss what is
        // still in it.
        if (sync && (!out.flush() || ::fdatasync(out.handle()) != 0))
            state.SkipWithError("sync failed");
        reply->deleteLater();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_BareDownload(benchmark::State &state)
{
    bareDownload(state, false);
}

void BM_SyncedDownload(benchmark::State &state)
{
    bareDownload(state, true);
}

void BM_QueueUpload(benchmark::State &state)
{
    Fixture &f = fixture();
    // The queue gets the folder and the file name apart, so the folder of the source is cut out
    // here, with its closing slash.
    const QString dir = QFileInfo(f.source).absolutePath() + QLatin1Char('/');
    for (auto _ : state) {
        UploadManager queue;
        queue.setLocalDir(dir);
        queue.append({f.baseUrl + QStringLiteral("/upload/1/source.bin?t=x=source.bin")});
        runUntil(&queue, &UploadManager::finished);
        if (!queue.allSucceeded())
            state.SkipWithError("upload failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_BareUpload(benchmark::State &state)
{
    Fixture &f = fixture();
    QNetworkAccessManager manager;
    for (auto _ : state) {
        // The POST reads from this file while it is being sent, so it must stay open until the
        // reply has finished.
        QFile in(f.source);
        in.open(QIODevice::ReadOnly);
        QNetworkRequest request(QUrl(f.baseUrl + QStringLiteral("/upload/1/source.bin?t=x")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        QNetworkReply *reply = manager.post(request, &in);
        runUntil(reply, &QNetworkReply::finished);
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("upload failed");
        reply->deleteLater();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Real time, because much of the work is waiting for the server's thread and the disk, which this
// thread's CPU time would not show.
BENCHMARK(BM_BareDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncedDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueueDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueueUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    // Each pair names the queue's benchmark first and what it is measured against second; the
    // strings repeat the function names registered above.
    reporter.addPair("BM_QueueDownload", "BM_SyncedDownload", "scene download queue");
    reporter.addPair("BM_QueueDownload", "BM_BareDownload", "scene download queue, unsynced reference");
    reporter.addPair("BM_QueueUpload", "BM_BareUpload", "scene upload queue");
    return runWithRatios(&argc, argv, reporter);
}
