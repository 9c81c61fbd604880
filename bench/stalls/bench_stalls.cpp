// The window's longest stall (the longest time its event loop gave no
// beat, as the stall watch sees it) while an outside party holds back:
//
// BM_HmiLinkDroppedConnect: the local HMI link (CallOrvoByHMI) to a
// listener whose queue is full, so every SYN is dropped, until the connect
// is given up at its bound (1 s here).
// BM_ModulePageDroppedConnect: the gateway module page opened on such a
// listener, until it says it cannot connect.
// BM_KeyringThatAsks: a password stored where the secret store first asks
// its user and answers 2 s later (the secret-service stand-in on a private
// bus; skipped without dbus-daemon).
//
// Each reports longest_stall_ms; a window that waited on the party would
// show the whole hold there.
#include "FullBacklogListener.h"
#include "LocalDeviceInfoPage.h"
#include "SecretStore.h"
#include "StallWatch.h"
#include "TcpClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {
const QHostAddress kPeer(QStringLiteral("127.0.0.171"));

// Runs the loop until done() or the bound.
template <typename F>
void runUntil(F done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done() || t.elapsed() >= boundMs)
            loop.quit();
    });
    look.start(5);
    if (!done())
        loop.exec();
}

void BM_HmiLinkDroppedConnect(benchmark::State& state)
{
    FullBacklogListener peer;
    if (!peer.open(kPeer)) {
        state.SkipWithError("no listener");
        return;
    }
    TcpClient::setConnectTimeout(1000);
    qint64 longest = 0;
    for (auto _ : state) {
        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        TcpClient client;
        client.setServer(kPeer.toString(), QString::number(peer.port));
        runUntil([&] { return !client.isConnecting(); }, 10000);
        longest = qMax(longest, watch.longestGapMs());
    }
    state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(BM_HmiLinkDroppedConnect)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ModulePageDroppedConnect(benchmark::State& state)
{
    FullBacklogListener module;
    if (!module.open(kPeer)) {
        state.SkipWithError("no listener");
        return;
    }
    LocalDeviceInfoPage::setModulePort(module.port);
    qint64 longest = 0;
    for (auto _ : state) {
        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        LocalDeviceInfoPage page(kPeer, nullptr);
        page.show();
        runUntil([&] { return !page.statusLine()->text().isEmpty(); }, 10000);
        longest = qMax(longest, watch.longestGapMs());
    }
    state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(BM_ModulePageDroppedConnect)->Iterations(3)->Unit(benchmark::kMillisecond);

// A private bus with the store stand-in on it, for the whole run.
struct AskingStore {
    QTemporaryDir dir;
    // Never deleted: the bus must outlive this process, whose session bus
    // connection (GLib's) ends the process when the bus goes away. The
    // shell ends the bus once this process's end closes its input.
    QProcess& bus = *new QProcess;
    QProcess store;
    bool ok = false;

    AskingStore()
    {
        QFile config(dir.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                    "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                         .arg(dir.filePath("bus"))
                         .toUtf8());
        config.close();
        bus.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("dbus-daemon --config-file=\"$0\" --nofork --print-address=1 & bus=$!; read _; kill $bus"),
                   config.fileName()});
        if (!bus.waitForStarted() || !bus.waitForReadyRead(20000))
            return;
        const QByteArray address = bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        store.start(QStringLiteral(ORVO_SECRET_STANDIN_EXE),
                    {QStringLiteral("--bus"), QString::fromUtf8(address), QStringLiteral("--ask-ms"),
                     QStringLiteral("2000")});
        ok = store.waitForStarted() && store.waitForReadyRead(20000) && store.readLine().startsWith("ready");
    }
    ~AskingStore()
    {
        store.kill();
        store.waitForFinished();
    }
};

void BM_KeyringThatAsks(benchmark::State& state)
{
    static AskingStore store;
    if (!store.ok) {
        state.SkipWithError("no dbus-daemon or store stand-in");
        return;
    }
    qint64 longest = 0;
    for (auto _ : state) {
        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        bool answered = false;
        QObject receiver;
        SecretStore::Request r = SecretStore::protectLater(
            "secret", &receiver, [&](bool, const QByteArray&, const QString&) { answered = true; });
        runUntil([&] { return answered; }, 20000);
        longest = qMax(longest, watch.longestGapMs());
    }
    state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(BM_KeyringThatAsks)->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
