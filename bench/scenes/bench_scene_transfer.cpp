// 100 MiB through the scene download and upload queues, beside a bare
// QNetworkAccessManager GET into a file and POST of the same file (the
// floor). Server and client share one event loop on loopback. The queues
// should stay within 1.2 times the bare transfers.
#include "DownloadManager.h"
#include "SceneHttpServer.h"
#include "UploadManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const qint64 kSize = 100LL * 1024 * 1024;

struct Fixture {
    QTemporaryDir dir;
    SceneHttpServer server;
    QString source;
    QString url;

    Fixture()
    {
        source = dir.filePath(QStringLiteral("source.bin"));
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 31);
        for (qint64 n = 0; n < kSize; n += block.size())
            f.write(block);
        f.close();
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        server.setGetResolver([this](const QString &, const QString &) { return source; });
        server.setPostResolver([this](const QString &, const QString &) { return dir.filePath(QStringLiteral("posted.bin")); });
        QString error;
        server.start(QHostAddress(QStringLiteral("127.0.0.1")), 0, &error);
        url = server.baseUrl() + QStringLiteral("/scenes/1/source.bin?t=x");
    }
    QString saveDir() const { return dir.filePath(QStringLiteral("in/")); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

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
        queue.append({f.url + QStringLiteral("=q.bin")});
        runUntil(&queue, &DownloadManager::finished);
        if (!queue.allSucceeded())
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_BareDownload(benchmark::State &state)
{
    Fixture &f = fixture();
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QFile out(f.saveDir() + QStringLiteral("b.bin"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(f.url)));
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.write(reply->readAll()); });
        runUntil(reply, &QNetworkReply::finished);
        out.write(reply->readAll());
        if (out.size() != kSize)
            state.SkipWithError("download short");
        reply->deleteLater();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_QueueUpload(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString dir = QFileInfo(f.source).absolutePath() + QLatin1Char('/');
    for (auto _ : state) {
        UploadManager queue;
        queue.setLocalDir(dir);
        queue.append({f.server.baseUrl() + QStringLiteral("/upload/1/source.bin?t=x=source.bin")});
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
        QFile in(f.source);
        in.open(QIODevice::ReadOnly);
        QNetworkRequest request(QUrl(f.server.baseUrl() + QStringLiteral("/upload/1/source.bin?t=x")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        QNetworkReply *reply = manager.post(request, &in);
        runUntil(reply, &QNetworkReply::finished);
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("upload failed");
        reply->deleteLater();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_BareDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueueDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueueUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
