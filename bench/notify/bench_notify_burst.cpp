// Pushes into the shown, signed-in Notify tab, each beside writing the same
// rows to the cache in one transaction:
// - BM_BurstIntoTab: 10,000 system messages handed to the tab's queue, the
//   event loop turning, until every push is stored (the shown rows are made
//   afterwards, untimed). Counters: the longest turn of the event loop while
//   the burst is taken in ("longest_turn_ms"), and the resident memory after
//   the run less before it ("rss_growth_mb", flat when the burst leaves
//   nothing behind).
// - BM_BurstThroughLink: a burst pushed by the stand-in service through the
//   client's cloud link, timed from the first byte of it the link reads
//   until every push is stored. Counters: the longest time the event loop
//   did not turn ("longest_unanswered_ms"), from the first byte until the
//   tab shows the newest rows, and when the link had handed on the last push
//   ("all_received_ms"). The cache is on the disk, as the client's is.
// - BM_RowsInOneTransaction: the same rows through the client's cache
//   operator in one transaction, and BM_RowsByPlainC, the floor: the same
//   rows by a plain C program (notify_rows_floor) through the SQLite C API
//   on the same disk.
// - BM_BurstBesideFloor: 100,000 pushes through the link, each burst right
//   after a run of the C floor, and its time over that floor's
//   ("times_floor"): with --benchmark_repetitions=N each burst stands in
//   a row of its own, against a floor taken under the same load.
#include "CloudStandinProcess.h"
#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"
#include "MainWindow.h"
#include "MemoryTempDir.h"
#include "NetworkConfig.h"
#include "NotifyInfoIncludeHeader.h"
#include "SystemMessagePush.h"
#include "NotifyPage.h"
#include "PushIntake.h"
#include "NotifySummary.h"
#include "ProgramEntry.h"
#include "RatioReporter.h"
#include "SummaryNotifyRow.h"
#include "SystemTrayIcon.h"
#include "TcpL1Processor.h"
#include "TcpL2Processor.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {
constexpr int Pushes = 10000;
quint64 Account = 4242;
// Null when the stand-in did not start: the link's benchmark is skipped.
CloudStandinProcess* Standin = nullptr;

NotifyInfoIncludeHeader systemMessage(quint64 id)
{
    return systemMessagePush(id);
}

int storedRows()
{
    int n = 0;
    CppSQLite3Query query;
    querySummaryNotify(query, Account, false);
    while (!query.eof()) {
        ++n;
        LocalDBOperator::nextRow(query);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return n;
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString systemMessageHex()
{
    QByteArray p(8, '\0');
    qToLittleEndian<quint64>(7, reinterpret_cast<uchar*>(p.data()));
    return QString::fromLatin1((p + QByteArray("Device went offline") + '\0').toHex());
}

void BM_BurstIntoTab(benchmark::State& state)
{
    const int pushes = int(state.range(0));
    std::vector<NotifyInfoIncludeHeader> queued;
    queued.reserve(size_t(pushes));
    for (int i = 0; i < pushes; ++i)
        queued.push_back(systemMessage(quint64(100000 + i)));
    qint64 longestTurnNs = 0;
    const double rssBefore = residentMb();
    for (auto _ : state) {
        deleteAllSummaryNotify(Account);
        std::unique_ptr<NotifyPage> page(new NotifyPage(nullptr, 1));
        page->show();
        page->on_loginModeChange();
        settle();
        for (const auto& p : queued)
            page->enqueueNotify(p);
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer turn;
        turn.start();
        page->on_processPackTimer_timeout();
        longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
        while (!page->intake()->isIdle()) {
            turn.restart();
            QCoreApplication::processEvents();
            longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // The shown rows are made in turns after the burst: not part of
        // storing it, but their turns count too.
        while (!page->isIntakeIdle()) {
            turn.restart();
            QCoreApplication::processEvents();
            longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
        }
        settle();
        if (storedRows() != pushes)
            state.SkipWithError("pushes missing from the cache");
        page.reset();
        settle();
    }
    state.counters["longest_turn_ms"] = double(longestTurnNs) / 1e6;
    state.counters["rss_growth_mb"] = residentMb() - rssBefore;
}

// One burst of pushes from the stand-in through the client's cloud link
// into the shown tab: the nanoseconds from the first byte the link reads
// until every push is stored, or -1 with why in error. Also the longest
// time the event loop did not turn, and when the link had handed on the
// last push.
struct LinkBurst {
    qint64 storedNs = -1;
    qint64 longestGapNs = 0;
    qint64 receivedNs = 0;
    const char* error = nullptr;
};

LinkBurst burstThroughLink(int pushes, void (*beforeBurst)() = nullptr)
{
    LinkBurst out;
    TcpToServer* link = TcpToServer::getInstance();
    deleteAllSummaryNotify(Account);
    if (beforeBurst)
        beforeBurst();
    std::unique_ptr<NotifyPage> page(new NotifyPage(nullptr, 1));
    page->show();
    page->on_loginModeChange();
    QCoreApplication::processEvents();
    int received = 0;
    QElapsedTimer sinceFirstByte;
    const auto routing = QObject::connect(link, &TcpToServer::readyRcvNotify, page.get(),
                                          [&](NotifyInfoIncludeHeader& n) {
                                              if (++received == pushes)
                                                  out.receivedNs = sinceFirstByte.nsecsElapsed();
                                              page->enqueueNotify(n);
                                          });
    const auto firstByte = QObject::connect(link->l2()->l1(), &TcpL1Processor::readyRead, page.get(), [&] {
        if (!sinceFirstByte.isValid())
            sinceFirstByte.start();
    });
    QEventLoop loop;
    QElapsedTimer sinceTurn;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        if (!sinceFirstByte.isValid())
            return;
        if (sinceTurn.isValid())
            out.longestGapNs = qMax(out.longestGapNs, sinceTurn.nsecsElapsed());
        sinceTurn.start();
        if (out.storedNs < 0 && received == pushes && page->intake()->isIdle())
            out.storedNs = sinceFirstByte.nsecsElapsed();
        if (out.storedNs >= 0 && page->isIntakeIdle())
            loop.quit();
    });
    const auto disconnect = [&] {
        QObject::disconnect(routing);
        QObject::disconnect(firstByte);
    };
    if (!Standin->commandOk(QStringLiteral("push-bulk alice 2003 %1 %2").arg(systemMessageHex()).arg(pushes),
                              nullptr, 60000)) {
        disconnect();
        out.error = "the stand-in refused the burst";
        return out;
    }
    probe.start(2);
    // A lost push would keep the loop turning for ever.
    bool late = false;
    QTimer::singleShot(120000, &loop, [&] {
        late = true;
        loop.quit();
    });
    loop.exec();
    probe.stop();
    disconnect();
    if (late) {
        out.error = "the burst was not all stored within two minutes";
        return out;
    }
    if (storedRows() != pushes)
        out.error = "pushes missing from the cache";
    page.reset();
    QCoreApplication::processEvents();
    return out;
}

void BM_BurstThroughLink(benchmark::State& state)
{
    if (!Standin) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    const int pushes = int(state.range(0));
    qint64 longestGapNs = 0;
    qint64 receivedNs = 0;
    for (auto _ : state) {
        const LinkBurst b = burstThroughLink(pushes);
        if (b.error) {
            state.SkipWithError(b.error);
            break;
        }
        longestGapNs = qMax(longestGapNs, b.longestGapNs);
        receivedNs = b.receivedNs;
        state.SetIterationTime(double(b.storedNs) / 1e9);
    }
    state.counters["longest_unanswered_ms"] = double(longestGapNs) / 1e6;
    // When the link had handed on the last push: the rest is the intake's.
    state.counters["all_received_ms"] = double(receivedNs) / 1e6;
}

void BM_RowsInOneTransaction(benchmark::State& state)
{
    const int pushes = int(state.range(0));
    std::vector<SummaryNotifyRow> rows(static_cast<size_t>(pushes));
    for (int i = 0; i < pushes; ++i) {
        SummaryNotifyRow& r = rows[size_t(i)];
        r.notifyId = quint64(100000000 + i);
        r.notifyType = 0x2003;
        r.notifyTitle = QStringLiteral("System Message");
        r.notifyContent = QStringLiteral("Device went offline");
        r.notifyTime = NotifySummary::currentTimeText();
        r.portraitPath = QStringLiteral(":/Img_Common/Images/General/devMessagePressed.png");
    }
    for (auto _ : state) {
        state.PauseTiming();
        deleteAllSummaryNotify(Account);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        LocalDBOperator* db = LocalDBOperator::getInstance();
        db->beginTransaction();
        for (const SummaryNotifyRow& r : rows)
            saveSummaryNotifyRow(r);
        db->commitTransaction();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        if (storedRows() != pushes)
            state.SkipWithError("rows missing from the cache");
        state.ResumeTiming();
    }
}

// What earlier runs left for the disk to write (the last burst's cache, the
// floor's removed file) is written out before the next timed part, which
// would otherwise wait for it at its first sync.
void settleDisk()
{
    const int fd = ::open(QFile::encodeName(QDir::currentPath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// The floor: the same rows by a plain C program through the SQLite C API,
// into a cache file of its own beside the client's, in one transaction.
// Its nanoseconds from BEGIN to the end of COMMIT, or -1.
double plainCFloorNs(int pushes)
{
    const QString file = QDir::current().filePath(QStringLiteral("floor.sqlite"));
    QFile::remove(file);
    QProcess floor;
    floor.start(QStringLiteral(NOTIFY_ROWS_FLOOR_EXE), {file, QString::number(pushes), QStringLiteral("100000000")});
    const bool ok = floor.waitForFinished(120000) && floor.exitStatus() == QProcess::NormalExit && floor.exitCode() == 0;
    QFile::remove(file);
    return ok ? floor.readAllStandardOutput().trimmed().toDouble() : -1;
}

void BM_RowsByPlainC(benchmark::State& state)
{
    const int pushes = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const double ns = plainCFloorNs(pushes);
        if (ns < 0) {
            state.SkipWithError("the C floor failed");
            break;
        }
        state.ResumeTiming();
        state.SetIterationTime(ns / 1e9);
    }
}

// A burst through the link right after the C floor, each burst against the
// floor taken just before it: on a machine whose load comes and goes, a
// burst and its own floor see the same load. Run with repetitions, each
// burst's ratio ("times_floor") stands in its own row.
void BM_BurstBesideFloor(benchmark::State& state)
{
    if (!Standin) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    const int pushes = int(state.range(0));
    double floorNs = 0;
    double burstNs = 0;
    for (auto _ : state) {
        settleDisk();
        floorNs = plainCFloorNs(pushes);
        if (floorNs <= 0) {
            state.SkipWithError("the C floor failed");
            break;
        }
        const LinkBurst b = burstThroughLink(pushes, settleDisk);
        if (b.error) {
            state.SkipWithError(b.error);
            break;
        }
        burstNs = double(b.storedNs);
        state.SetIterationTime(burstNs / 1e9);
        state.counters["longest_unanswered_ms"] = double(b.longestGapNs) / 1e6;
    }
    state.counters["floor_ms"] = floorNs / 1e6;
    state.counters["times_floor"] = floorNs > 0 ? burstNs / floorNs : 0;
}

BENCHMARK(BM_BurstIntoTab)->Arg(Pushes)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BurstThroughLink)->Arg(Pushes)->Arg(10 * Pushes)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RowsInOneTransaction)->Arg(Pushes)->Arg(10 * Pushes)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RowsByPlainC)->Arg(Pushes)->Arg(10 * Pushes)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BurstBesideFloor)->Arg(10 * Pushes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace

// Signs in to the stand-in at host:port as the client does; false when
// that did not work.
bool signIn(CloudStandinProcess& standin)
{
    QString rest;
    standin.commandOk(QStringLiteral("adduser alice pw-alice alice@example.test"), &rest);
    NetworkConfig* cfg = NetworkConfig::getInstance();
    cfg->ServerName = cfg->ServerNameTest = standin.host();
    cfg->ServerPort = cfg->ServerPortTest = standin.port();
    cfg->IsTestMode = 0;
    QList<quint64> ids;
    if (!connectValidServer(QStringLiteral("alice")))
        return false;
    const QPair<quint8, quint64> login = userLogin(QStringLiteral("alice"), QStringLiteral("pw-alice"), ids, 0);
    if (login.first != 1)
        return false;
    Account = login.second;
    setCurrentUserName(QStringLiteral("alice"));
    return true;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The cache and settings go to a folder of this run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    ProgramEntry::registerMetaTypes();
    // The stand-in keeps its data in memory: it stores the next push id
    // with every push, and on a disk those syncs, not the client, would set
    // the pace.
    QTemporaryDir standinData(memoryTempTemplate(QStringLiteral("bench_notify_burst")));
    CloudStandinProcess standin;
    if (standin.start(standinData.path()) && signIn(standin))
        Standin = &standin;
    else
        fprintf(stderr, "bench_notify_burst: no signed-in stand-in service: %s\n", qPrintable(standin.errorString()));
    setCurrentUserId(Account);
    enterOnlineMode();
    createAccountTables(Account);
    RatioReporter reporter;
    reporter.addPair("BM_BurstIntoTab", "BM_RowsInOneTransaction",
                     "pushes into the tab vs the same rows in one transaction");
    reporter.addPair("BM_BurstThroughLink", "BM_RowsInOneTransaction",
                     "pushes through the link into the cache vs the same rows in one transaction");
    reporter.addPair("BM_BurstThroughLink", "BM_RowsByPlainC",
                     "pushes through the link into the cache vs the same rows by a plain C program");
    reporter.addPair("BM_BurstIntoTab", "BM_RowsByPlainC", "pushes into the tab vs the same rows by a plain C program");
    return runWithRatios(&argc, argv, reporter);
}
