// 1,000 pushes taken into the shown notification tab one by one (each a new
// row above the others, as pushes arrive newest last), beside building the
// same 1,000 rows at once: made and filled in a hidden list of the same
// width, which is then shown and laid out once. Both runs end with the
// event loop's posted work done, so a layout put off is still counted.
#include "ClientSession.h"
#include "HintMsgButton.h"
#include "ListWidget.h"
#include "NotifyPage.h"
#include "NotifySummary.h"
#include "RatioReporter.h"
#include "ScreenPara.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {
constexpr int Rows = 1000;

// The entries, newest last; each gets a second of its own.
std::vector<std::unique_ptr<NotifySummary>> entries()
{
    std::vector<std::unique_ptr<NotifySummary>> out;
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0, 0));
    for (int i = 0; i < Rows; ++i) {
        std::unique_ptr<NotifySummary> e(new NotifySummary(nullptr));
        e->notifyId = quint64(1000 + i);
        e->notifyType = 0x2003;
        e->notifyTitle = QStringLiteral("title %1").arg(i);
        e->notifyContent = QStringLiteral("Device %1 went offline").arg(i);
        e->notifyTime = start.addSecs(i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        e->unreadStatus = 1;
        out.push_back(std::move(e));
    }
    return out;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_PushesIntoTab(benchmark::State &state)
{
    const auto list = entries();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<NotifyPage> page(new NotifyPage(nullptr, 1));
        page->show();
        settle();
        state.ResumeTiming();
        for (const auto &e : list)
            page->addOrUpdateRow(e.get());
        settle();
        state.PauseTiming();
        if (page->rowList()->count() != Rows)
            state.SkipWithError("rows missing");
        page.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_RowsAtOnceFloor(benchmark::State &state)
{
    const auto list = entries();
    const QPixmap icon(QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/notifyMessage.png"));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QWidget> holder(new QWidget);
        auto *box = new QVBoxLayout(holder.get());
        box->setContentsMargins(0, 0, 0, 0);
        auto *rows = new ListWidget(holder.get());
        box->addWidget(rows);
        state.ResumeTiming();
        // Newest first, as the tab shows them.
        for (auto e = list.rbegin(); e != list.rend(); ++e) {
            auto *row = new HintMsgButton(rows);
            row->setTitle((*e)->notifyTitle);
            row->setIconPixmap(icon);
            row->setTimeText((*e)->notifyTime);
            row->setContent((*e)->notifyContent);
            row->setFixedHeight(int(0.11 * ScreenPara::instance()->screenHeight()));
            row->notifyType = (*e)->notifyType;
            row->setId((*e)->notifyId);
            row->setAttribute(Qt::WA_LayoutUsesWidgetRect);
            row->setContentMargins(0, 0, 0, 0);
            row->setRead(true);
            rows->addWidget(row);
        }
        holder->show();
        settle();
        state.PauseTiming();
        if (rows->count() != Rows)
            state.SkipWithError("rows missing");
        holder.reset();
        settle();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PushesIntoTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowsAtOnceFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tab's cache and settings go to a folder of this run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    setCurrentUserId(4242);
    enterOnlineMode();
    RatioReporter reporter;
    reporter.addPair("BM_PushesIntoTab", "BM_RowsAtOnceFloor", "1,000 pushes into the tab vs rows built at once");
    return runWithRatios(&argc, argv, reporter);
}
