// Repainting a live 800 x 400 history chart (4 sampled curves of 101
// points) and a reflow chart (2 recorded curves of 101 samples, both rulers
// and the measurement table) as a new sample arrives, beside the same paint
// with the cached axes forced to be rebuilt, and beside a floor of one
// drawPixmap of the chart's size plus the same polylines.
#include "LogChart.h"
#include "LogTrendView.h"
#include "ProjectFixture.h"
#include "ReflowChart.h"
#include "ReflowRealtimeTrendView.h"
#include "SceneDamage.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QApplication>
#include <QDataStream>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// Times repeated paint calls of two chart items into an in-memory image. The benchmarks share one
// Charts object, which feeds tags and trend records to a TrendManager and hands its trends to both
// views. The history chart gets live samples through Charts::sample, while the reflow chart keeps
// curves set once at construction. Both go through the repaint template, whose rebuild flag comes
// from the benchmark argument. The floor stands apart and touches no chart code.
constexpr int Curves = 4;
constexpr int Points = 101;

// Each source starts at -1 and three slots are then overwritten, so a pen depends on its tag
// through slot 0 alone.
ProjectWriter::TrendRecord pen(int kind, int key, int tag)
{
    ProjectWriter::TrendRecord r;
    r.kind = kind;
    r.keyLow = key;
    r.pointCount = Points;
    r.color = QStringLiteral("blue");
    // Solid 1-pixel lines, as the floor draws them.
    r.lineType = 1;
    r.lineWidth = 1;
    for (int &s : r.sources)
        s = -1;
    r.sources[0] = tag;
    r.sources[1] = 1;
    r.sources[8] = 1;
    return r;
}

struct Charts
{
    // Members are destroyed in reverse order, so the scene and the views it owns go before the
    // manager whose trends they show, and the fixture goes last.
    ProjectFixture fixture;
    std::unique_ptr<TrendManager> manager;
    QGraphicsScene scene;
    LogTrendView *history = nullptr;
    ReflowRealtimeTrendView *reflow = nullptr;
    bool ok = false;

    Charts()
    {
        // Tags get the ids 100 to 103, which the pens and sample() use again. The two reflow pens
        // share tags 100 and 101 with the first history pens.
        for (int i = 0; i < Curves; ++i) {
            ProjectWriter::Tag t;
            t.id = 100 + i;
            t.name = QStringLiteral("pen%1").arg(i);
            t.dataType = 5;
            t.length = 4;
            fixture.writer.tags << t;
        }
        // An early return leaves ok false and the view pointers null, so each benchmark tests ok
        // before it touches a chart.
        if (!fixture.start())
            return;
        // The order of the records matters: the trends are picked by index below, 0 to 3 for the
        // history chart and 4 and 5 for the reflow chart.
        QList<ProjectWriter::TrendRecord> records;
        for (int i = 0; i < Curves; ++i)
            records << pen(5, 1, 100 + i);
        for (int i = 0; i < 2; ++i)
            records << pen(6, 2, 100 + i);
        manager.reset(new TrendManager);
        QDataStream s(ProjectWriter::trendsDat(records));
        SceneDamage damage;
        manager->loadFrom(s, damage);
        history = new LogTrendView;
        scene.addItem(history);
        history->setShowTable(false);
        history->resize(802, 402);
        reflow = new ReflowRealtimeTrendView;
        scene.addItem(reflow);
        reflow->setTableRowCount(2);
        reflow->resize(802, 520);
        // No event loop runs here to deliver the pending layout requests, so the layouts are
        // activated by hand. The charts then have their final size when repaint() creates an image
        // from it.
        for (QGraphicsWidget *w : {static_cast<QGraphicsWidget *>(history), static_cast<QGraphicsWidget *>(reflow)})
            if (w->layout())
                w->layout()->activate();
        const QList<Trend *> &trends = manager->trendList();
        for (int i = 0; i < Curves; ++i)
            history->chart()->addTrend(trends.at(i), i);
        for (int i = 0; i < 2; ++i) {
            QList<double> samples;
            // A sawtooth that wraps at 97: for i = 0, t = 32 gives 96 and t = 33 gives 99 % 97 =
            // 2.
            for (int t = 0; t < Points; ++t)
                samples << double((t * (i + 3)) % 97);
            trends.at(Curves + i)->setCurve(samples, 1);
            reflow->chart()->addTrend(trends.at(Curves + i), i);
        }
        reflow->chart()->setRulerX(1, 200);
        reflow->chart()->setRulerX(2, 500);
        ok = true;
    }

    // The tag values are set before the trends sample, so that a trend can pick up the value of
    // this tick. Only the four history trends are sampled; the keys they report are dropped.
    void sample(int tick)
    {
        for (int i = 0; i < Curves; ++i)
            setTagValue(100 + i, (tick * (i + 3)) % 97);
        QList<int> keys;
        for (int i = 0; i < Curves; ++i)
            manager->trendList().at(i)->sample(tick, &keys);
    }
};

Charts &charts()
{
    // Built on first use, which comes after main() has created the QApplication that the graphics
    // items need.
    static Charts c;
    return c;
}

template <typename Chart>
void repaint(benchmark::State &state, Chart *chart, bool rebuild, bool sampled)
{
    QImage target(chart->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    // One paint ahead of the loop keeps the cost of a first paint out of the timing.
    chart->paint(&painter, nullptr, nullptr);
    int tick = Points;
    for (auto _ : state) {
        // The new sample is not part of the repaint.
        if (sampled) {
            state.PauseTiming();
            charts().sample(++tick);
            state.ResumeTiming();
        }
        if (rebuild) {
            // The two chart classes have different calls for this. The branch not taken is
            // discarded at compile time, so each class needs only its own.
            if constexpr (std::is_same<Chart, LogChart>::value)
                chart->invalidate();
            else
                chart->refresh();
        }
        chart->paint(&painter, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(target.bits());
}

void BM_HistoryRepaint(benchmark::State &state)
{
    Charts &c = charts();
    if (!c.ok) {
        state.SkipWithError("no tag service");
        return;
    }
    // Ticks 0 to 100 are sampled before the timing, one for each of the 101 points of a pen.
    for (int t = 0; t < Points; ++t)
        c.sample(t);
    repaint(state, c.history->chart(), state.range(0) != 0, true);
}

void BM_ReflowRepaint(benchmark::State &state)
{
    Charts &c = charts();
    if (!c.ok) {
        state.SkipWithError("no tag service");
        return;
    }
    repaint(state, c.reflow->chart(), state.range(0) != 0, false);
}

// One blit of the chart's size and the curves as bare polylines.
void BM_Floor(benchmark::State &state)
{
    const QSize size(800, 400);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&target);
    QVector<QPolygonF> curves(int(state.range(0)));
    // The same sawtooth as the charts' data, scaled to stay inside the picture: x runs from 40 to
    // 790 and y from 300 up to 300 - 96 * 2.9 = 21.6.
    for (int i = 0; i < curves.size(); ++i)
        for (int t = 0; t < Points; ++t)
            curves[i] << QPointF(40 + t * 7.5, 300 - ((t * (i + 3)) % 97) * 2.9);
    painter.setPen(QPen(Qt::blue, 1));
    for (auto _ : state) {
        painter.drawPixmap(0, 0, picture);
        for (const QPolygonF &c : curves)
            painter.drawPolyline(c);
    }
    benchmark::DoNotOptimize(target.bits());
}

BENCHMARK(BM_HistoryRepaint)->Arg(0)->Arg(1)->ArgName("rebuild")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReflowRepaint)->Arg(0)->Arg(1)->ArgName("rebuild")->Unit(benchmark::kMicrosecond);
// The arguments 4 and 2 match the curve counts of the history and the reflow chart.
BENCHMARK(BM_Floor)->Arg(Curves)->Arg(2)->ArgName("curves")->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
