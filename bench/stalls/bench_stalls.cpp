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
// BM_CacheLockedElsewhere: another process (this program, started again)
// holds the local cache with BEGIN EXCLUSIVE for 3 s while 20,000 pushes
// come into the Notify tab's intake and the client saves a login, groups
// and a transaction of groups. Also settled_ms: from the lock's end until
// every push is acknowledged and no write waits any longer, and
// longest_stall_settling_ms over that time. The cache is on a tmpfs where
// there is one.
// BM_SlowScript: a scene whose script runs a 4,900 ms busy loop every
// 100 ms (HmiRuntime.setInterval), over 6 s from its start, with a click
// posted every 130 ms meanwhile. Also longest_click_wait_ms: the longest
// time from a click's post until it landed (those lost counted until the
// end; clicks_lost), as the loop can beat on while no input is taken.
// BM_ManyTimers: a scene whose script asks for 20,000
// HmiRuntime.setTimeout(f, 0), until they have run (or those the scene
// keeps have: timers_run) or 20 s.
// BM_LogindHolds: the PC's shut-down asked of the logind stand-in on a
// private bus, which holds its answer 2 s (skipped without dbus-daemon).
//
// Each reports longest_stall_ms; a window that waited on the party would
// show the whole hold there.
#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "FileLocations.h"
#include "FullBacklogListener.h"
#include "GroupInfoTable.h"
#include "ItemFactory.h"
#include "LocalDBOperator.h"
#include "LocalDeviceInfoPage.h"
#include "LoginInfoTable.h"
#include "MainWin.h"
#include "MainWindow.h"
#include "MemoryTempDir.h"
#include "NotifyInfoIncludeHeader.h"
#include "SystemMessagePush.h"
#include "NotifyPage.h"
#include "ProjectWriter.h"
#include "PushIntake.h"
#include "RuntimeWindowFixture.h"
#include "SecretStore.h"
#include "StallWatch.h"
#include "SummaryNotifyRow.h"
#include "SystemShutdown.h"
#include "SystemTrayIcon.h"
#include "TcpClient.h"
#include "TestScene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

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
const quint64 kAccount = 4242;
const char* const kHolderVariable = "ORVO_BENCH_CACHE_LOCK_HOLDER";

// The other process: takes BEGIN EXCLUSIVE on the file, says so, holds it
// for the time asked, then ends its transaction.
int holdCacheLock(const QByteArray& request)
{
    const QList<QByteArray> parts = request.split('|');
    if (parts.size() != 2)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(parts.at(0).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    // The client holds the file only while it writes.
    sqlite3_busy_timeout(db, 20000);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 4;
    std::printf("locked\n");
    std::fflush(stdout);
    // The hold is what this process is for.
    usleep(useconds_t(parts.at(1).toInt()) * 1000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

// A system message for the signed-in account, as the cloud link hands it on.
NotifyInfoIncludeHeader systemMessage(quint64 id)
{
    NotifyInfoIncludeHeader n = systemMessagePush(id);
    n.destId = kAccount;
    return n;
}

template <typename Query>
int countRows(Query query)
{
    int n = 0;
    CppSQLite3Query q;
    query(q);
    while (!q.eof()) {
        ++n;
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return n;
}

void BM_CacheLockedElsewhere(benchmark::State& state)
{
    constexpr int Pushes = 20000;
    constexpr int HoldMs = 3000;
    LocalDBOperator* cache = LocalDBOperator::getInstance();
    const QString file = QFileInfo(FileLocations::current().localCache()).absoluteFilePath();
    qint64 longest = 0, settled = 0, longestSettling = 0;
    quint64 nextId = 1;
    int nextGroup = 1;
    for (auto _ : state) {
        deleteAllSummaryNotify(kAccount);
        deleteAllGroupInfo();
        NotifyPage page(nullptr, 1);
        int acks = 0;
        page.intake()->setAcknowledger([&](const QList<NotifyInfoIncludeHeader>& pushes) { acks += pushes.size(); });
        page.show();
        page.on_loginModeChange();
        const int groupsBefore = nextGroup;

        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHolderVariable), file + QLatin1Char('|') + QString::number(HoldMs));
        holder.setProcessEnvironment(env);
        QElapsedTimer sinceUnlock;
        std::unique_ptr<StallWatch> settling;
        QObject::connect(&holder, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), [&] {
            sinceUnlock.start();
            settling.reset(new StallWatch(250));
        });
        holder.start(QCoreApplication::applicationFilePath(), QStringList());
        runUntil([&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }, 20000);
        if (holder.readLine() != "locked\n") {
            state.SkipWithError("the other process took no lock");
            break;
        }
        // The pushes come in as a link hands them on, the client's own
        // writes meanwhile.
        quint64 sent = 0;
        QTimer arrivals;
        QObject::connect(&arrivals, &QTimer::timeout, [&] {
            for (int i = 0; i < 1000 && sent < quint64(Pushes); ++i, ++sent)
                page.intake()->enqueue(systemMessage(nextId + sent));
        });
        QTimer ownWrites;
        QObject::connect(&ownWrites, &QTimer::timeout, [&] {
            LoginInfoRow login;
            login.userName = QStringLiteral("operator%1").arg(nextGroup % 4);
            login.lastLogin = nextGroup;
            saveLoginInfo(login);
            GroupInfoRow group;
            group.accountID = qint64(kAccount);
            group.groupID = nextGroup++;
            group.groupName = QStringLiteral("group %1").arg(group.groupID);
            saveGroupInfo(group);
            beginGroupInfoTransaction();
            for (int i = 0; i < 3; ++i) {
                group.groupID = nextGroup++;
                group.groupName = QStringLiteral("group %1").arg(group.groupID);
                saveGroupInfoInTransaction(group);
            }
            commitGroupInfoTransaction();
        });
        // The lock must be on the client's own file: its writes wait.
        bool waited = false;
        QObject::connect(&ownWrites, &QTimer::timeout, [&] { waited = waited || cache->waitingWrites() > 0; });
        QElapsedTimer sinceLock;
        sinceLock.start();
        arrivals.start(50);
        ownWrites.start(250);
        runUntil([&] { return sinceUnlock.isValid(); }, HoldMs + 20000);
        ownWrites.stop();
        longest = qMax(longest, watch.longestGapMs());
        if (holder.exitCode() != 0 || !waited) {
            state.SkipWithError(waited ? "the other process failed" : "no write waited for the lock");
            break;
        }
        runUntil([&] { return sent == quint64(Pushes) && acks == Pushes && cache->waitingWrites() == 0; }, 60000);
        settled = qMax(settled, sinceUnlock.elapsed());
        state.SetIterationTime(double(sinceLock.nsecsElapsed()) / 1e9);
        longestSettling = qMax(longestSettling, settling->longestGapMs());
        arrivals.stop();
        nextId += sent;
        if (acks != Pushes || cache->waitingWrites() != 0) {
            state.SkipWithError("pushes or writes still waiting");
            break;
        }
        if (countRows([](CppSQLite3Query& q) { querySummaryNotify(q, kAccount, false); }) != Pushes
            || countRows([](CppSQLite3Query& q) { queryAllGroupInfo(q); }) != nextGroup - groupsBefore) {
            state.SkipWithError("rows missing from the cache");
            break;
        }
        runUntil([&] { return page.isIntakeIdle(); }, 20000);
    }
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["settled_ms"] = double(settled);
    state.counters["longest_stall_settling_ms"] = double(longestSettling);
}
// Timed from the lock taken until everything is settled.
BENCHMARK(BM_CacheLockedElsewhere)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A scene with one script file, opened in a runtime window on a shown host.
struct ScriptScene {
    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    TestScene running{QStringLiteral("Local/stalls"), 1};
    QStringList warnings;

    ScriptScene(const QString& file, const QByteArray& script)
    {
        MainWin::Prompts p;
        // A message box of the scene's would wait for a click.
        p.warning = [this](QWidget*, const QString&, const QString& text) { warnings << text; };
        p.critical = [this](const QString&, const QString& text) { warnings << text; };
        MainWin::setPrompts(p);
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        writer.addEmptyScreens({1});
        writer.resources.insert(QStringLiteral("images/") + file, script);
        if (runtime.open(writer, running))
            runtime.host->show();
    }
    ~ScriptScene()
    {
        runtime.close();
        MainWin::resetPrompts();
    }
    MainWin* window() const { return runtime.window; }
    int global(const char* name) const
    {
        return window()->engine()->globalObject().property(QLatin1String(name)).toInt32();
    }
};

// A click as the window system brings it: queued, taken on a turn of the
// event loop.
void postClick(QWidget* target)
{
    const QPoint at = target->rect().center();
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void BM_SlowScript(benchmark::State& state)
{
    constexpr int StretchMs = 6000;
    qint64 longest = 0, longestClick = 0;
    int lost = 0;
    for (auto _ : state) {
        ScriptScene scene(QStringLiteral("UserScripts_Slow.js"),
                          "var runs = 0;\n"
                          "function Slow() { slow = HmiRuntime.setInterval(function() {"
                          " var t = Date.now(); while (Date.now() - t < 4900) {} ++runs; }, 100); }\n");
        if (!scene.window()) {
            state.SkipWithError("the scene did not open");
            break;
        }
        // The loop may beat on while the window takes no input: a click
        // every 130 ms, and how long each waits to land.
        QPushButton button(scene.runtime.host.get());
        button.show();
        QList<qint64> posted;
        QElapsedTimer t;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            if (!posted.isEmpty())
                longestClick = qMax(longestClick, t.elapsed() - posted.takeFirst());
        });
        QTimer clicks;
        QObject::connect(&clicks, &QTimer::timeout, [&] {
            if (t.elapsed() < StretchMs) {
                posted << t.elapsed();
                postClick(&button);
            }
        });
        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        t.start();
        clicks.start(130);
        scene.window()->execScript(QStringLiteral("Slow"));
        // Taken at the stretch's end, even when a run still goes on then.
        qint64 atEnd = -1;
        runUntil([&] {
            if (atEnd < 0 && t.elapsed() >= StretchMs)
                atEnd = watch.longestGapMs();
            return atEnd >= 0;
        }, StretchMs + 20000);
        scene.window()->engine()->evaluate(QStringLiteral("HmiRuntime.clearInterval(slow)"));
        runUntil([&] { return posted.isEmpty(); }, 10000);
        for (qint64 at : posted)
            longestClick = qMax(longestClick, t.elapsed() - at);
        lost += posted.size();
        if (scene.global("runs") < 1) {
            state.SkipWithError("the script never ran");
            break;
        }
        longest = qMax(longest, atEnd);
        state.SetIterationTime(StretchMs / 1e3);
    }
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["longest_click_wait_ms"] = double(longestClick);
    state.counters["clicks_lost"] = double(lost);
}
// The stretch is fixed: the time says nothing.
BENCHMARK(BM_SlowScript)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ManyTimers(benchmark::State& state)
{
    constexpr int Asked = 20000;
    qint64 longest = 0;
    int ran = 0;
    for (auto _ : state) {
        ScriptScene scene(QStringLiteral("UserScripts_Many.js"),
                          "var done = 0;\n"
                          "function Many() { for (var i = 0; i < 20000; ++i)"
                          " HmiRuntime.setTimeout(function() { ++done; }, 0); }\n");
        if (!scene.window()) {
            state.SkipWithError("the scene did not open");
            break;
        }
        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        QElapsedTimer t;
        t.start();
        scene.window()->execScript(QStringLiteral("Many"));
        // A scene keeps only so many timers: done once no more run.
        int last = -1;
        qint64 lastRunNs = 0;
        QElapsedTimer still;
        runUntil([&] {
            const int done = scene.global("done");
            if (done != last) {
                last = done;
                lastRunNs = t.nsecsElapsed();
                still.start();
            }
            return done >= Asked || (done > 0 && still.elapsed() >= 500);
        }, 20000);
        longest = qMax(longest, watch.longestGapMs());
        state.SetIterationTime(double(lastRunNs) / 1e9);
        ran = last;
        if (ran < 1) {
            state.SkipWithError("no timer ran");
            break;
        }
    }
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["timers_run"] = double(ran);
}
// Timed from the script's start until the last of its timers has run.
BENCHMARK(BM_ManyTimers)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A private bus with the logind stand-in on it, holding its answers until
// told, for the whole run.
struct HoldingLogind {
    QTemporaryDir dir;
    QProcess bus;
    QProcess logind;
    QString address;
    bool ok = false;

    HoldingLogind()
    {
        const QString standin = QStringLiteral(ORVO_LOGIND_STANDIN_EXE);
        QFile config(dir.filePath("bus.conf"));
        if (standin.isEmpty() || !config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                    "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                         .arg(dir.filePath("bus"))
                         .toUtf8());
        config.close();
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                  QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!bus.waitForStarted() || !bus.waitForReadyRead(20000))
            return;
        address = QString::fromUtf8(bus.readLine()).trimmed();
        // Refuses once it answers: nothing here is to be switched off.
        logind.start(standin, {QStringLiteral("--bus"), address, QStringLiteral("--deny"), QStringLiteral("--hold")});
        ok = address.startsWith(QLatin1String("unix:")) && logind.waitForStarted() && logind.waitForReadyRead(20000)
             && logind.readLine().trimmed() == "ready";
    }
    ~HoldingLogind()
    {
        logind.kill();
        logind.waitForFinished();
        bus.kill();
        bus.waitForFinished();
    }
};

void BM_LogindHolds(benchmark::State& state)
{
    constexpr int HoldMs = 2000;
    static HoldingLogind logind;
    if (!logind.ok) {
        state.SkipWithError("no dbus-daemon or logind stand-in");
        return;
    }
    qint64 longest = 0;
    for (auto _ : state) {
        StallWatch watch(250);
        runUntil([&] { return watch.beatCount() > 2; }, 5000);
        bool told = false;
        QObject receiver;
        QElapsedTimer t;
        t.start();
        SystemShutdown::powerOffLater(logind.address, &receiver, [&](bool) { told = true; });
        // The call has reached logind, which holds its answer.
        runUntil([&] { return logind.logind.canReadLine(); }, 20000);
        if (logind.logind.readLine().trimmed() != "PowerOff false") {
            state.SkipWithError("the call did not reach the stand-in");
            break;
        }
        QElapsedTimer held;
        held.start();
        runUntil([&] { return held.elapsed() >= HoldMs; }, HoldMs + 1000);
        logind.logind.write("answer\n");
        runUntil([&] { return told; }, 20000);
        if (!told) {
            state.SkipWithError("never told");
            break;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        longest = qMax(longest, watch.longestGapMs());
    }
    state.counters["longest_stall_ms"] = double(longest);
}
// Timed from the call until the answer is told.
BENCHMARK(BM_LogindHolds)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const QByteArray holder = qgetenv(kHolderVariable);
    if (!holder.isEmpty())
        return holdCacheLock(holder);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Settings, keyrings and the cache go to folders of this run's own; the
    // cache, written row by row, to memory where there is a tmpfs.
    QTemporaryDir home;
    QTemporaryDir cacheDir(memoryTempTemplate(QStringLiteral("bench_stalls")));
    if (!home.isValid() || !cacheDir.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
    QDir::setCurrent(cacheDir.path());
    QApplication app(argc, argv);
    ItemFactory::addBasicItems();
    {
        const LocalDBOperator::Hold cacheOpen;
        setCurrentUserId(kAccount);
        setCurrentUserName(QStringLiteral("alice"));
        enterOnlineMode();
        createAccountTables(kAccount);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
