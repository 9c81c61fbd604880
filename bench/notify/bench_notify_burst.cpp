// 10,000 system-message pushes taken into the shown, signed-in notification
// tab through its queue, the event loop turning, until every push is stored
// (the shown rows are made afterwards, untimed); beside writing the same
// 10,000 rows to the cache in one transaction. Counters: the longest turn of the event loop
// while the burst is taken in ("longest_turn_ms"), and the resident memory
// after the run less before it ("rss_growth_mb", flat when the burst leaves
// nothing behind).
#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummary.h"
#include "RatioReporter.h"
#include "SummaryNotifyRow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <unistd.h>

#include <vector>

namespace {
constexpr int Pushes = 10000;
constexpr quint64 Account = 4242;

NotifyInfoIncludeHeader systemMessage(quint64 id)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(0x2003, reinterpret_cast<uchar*>(body.data()) + 8);
    QByteArray payload(8, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(payload.data()));
    payload += QStringLiteral("Device %1 went offline").arg(id).toUtf8();
    payload += '\0';
    body += payload;
    return NotifyInfoIncludeHeader(body.constData(), quint16(body.size()), 1);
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

void BM_BurstIntoTab(benchmark::State& state)
{
    std::vector<NotifyInfoIncludeHeader> pushes;
    pushes.reserve(Pushes);
    for (int i = 0; i < Pushes; ++i)
        pushes.push_back(systemMessage(quint64(100000 + i)));
    qint64 longestTurnNs = 0;
    const double rssBefore = residentMb();
    for (auto _ : state) {
        state.PauseTiming();
        deleteAllSummaryNotify(Account);
        std::unique_ptr<NotifyPage> page(new NotifyPage(nullptr, 1));
        page->show();
        page->on_loginModeChange();
        settle();
        for (const auto& p : pushes)
            page->enqueueNotify(p);
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        page->on_processPackTimer_timeout();
        longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
        while (page->queuedCount() > 0) {
            turn.restart();
            QCoreApplication::processEvents();
            longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
        }
        state.PauseTiming();
        // The shown rows are made in turns after the burst: not part of
        // storing it, but their turns count too.
        while (!page->isIntakeIdle()) {
            turn.restart();
            QCoreApplication::processEvents();
            longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
        }
        settle();
        if (storedRows() != Pushes)
            state.SkipWithError("pushes missing from the cache");
        page.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = double(longestTurnNs) / 1e6;
    state.counters["rss_growth_mb"] = residentMb() - rssBefore;
}

void BM_RowsInOneTransaction(benchmark::State& state)
{
    std::vector<SummaryNotifyRow> rows(Pushes);
    for (int i = 0; i < Pushes; ++i) {
        SummaryNotifyRow& r = rows[size_t(i)];
        r.notifyId = quint64(100000 + i);
        r.notifyType = 0x2003;
        r.notifyTitle = QStringLiteral("System Message");
        r.notifyContent = QStringLiteral("Device %1 went offline").arg(r.notifyId);
        r.notifyTime = NotifySummary::currentTimeText();
        r.portraitPath = QStringLiteral(":/Img_Common/Images/General/devMessagePressed.png");
    }
    for (auto _ : state) {
        state.PauseTiming();
        deleteAllSummaryNotify(Account);
        state.ResumeTiming();
        LocalDBOperator* db = LocalDBOperator::getInstance();
        db->beginTransaction();
        for (const SummaryNotifyRow& r : rows)
            saveSummaryNotifyRow(r);
        db->commitTransaction();
        state.PauseTiming();
        if (storedRows() != Pushes)
            state.SkipWithError("rows missing from the cache");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_BurstIntoTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowsInOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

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
    setCurrentUserId(Account);
    enterOnlineMode();
    createSummaryNotifyTable(Account);
    RatioReporter reporter;
    reporter.addPair("BM_BurstIntoTab", "BM_RowsInOneTransaction",
                     "10,000 pushes into the tab vs the same rows in one transaction");
    return runWithRatios(&argc, argv, reporter);
}
