// Repaint cost of each display item after a value change (cached scale or
// face reused) beside a repaint after a property change (cache rebuilt),
// with one drawPixmap of the item's size as the floor.
#include "Bar.h"
#include "Gauge.h"
#include "Knob.h"
#include "Meter.h"
#include "ProgressBarItem.h"
#include "Slider.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

namespace {
// Measures what painting a display item costs when only its value moved and when a property of its
// look changed. A number from 0 to 5 selects a case, which supplies a factory, a size and a
// property write. Both item benchmarks paint once before timing, then change the item and paint it
// into an image in each iteration. The floor takes only the size from the case and draws a ready
// pixmap.
struct Case
{
    std::function<AbstractItem *()> make;
    QSizeF size;
    // Writes a property that changes the cached part, alternating on `odd`.
    std::function<void(AbstractItem *, bool odd)> touch;
};

// The kinds follow the order of Names and the range 0 to 5 registered below; a new item needs a
// place in all three. Any number without a case of its own gives the Knob.
Case caseOf(int kind)
{
    switch (kind) {
    case 0:
        // The two values differ, so every call with the other flag is a real change; writing the
        // same value twice could leave nothing to rebuild.
        return {[] { return new Bar; }, QSizeF(90, 240),
                [](AbstractItem *i, bool odd) { i->setProperty("minValue", odd ? 10.0 : 0.0); }};
    case 1:
        return {[] {
                    auto *s = new Slider;
                    s->setProperty("tickPosition", int(Slider::TicksBothSides));
                    return s;
                },
                QSizeF(120, 280),
                [](AbstractItem *i, bool odd) { i->setProperty("tickPosition", odd ? 1 : 3); }};
    case 2:
        return {[] { return new ProgressBarItem; }, QSizeF(230, 28),
                [](AbstractItem *i, bool odd) { i->setProperty("format", odd ? "%v" : "%p%"); }};
    case 3:
        return {[] { return new Gauge; }, QSizeF(240, 240),
                [](AbstractItem *i, bool odd) { i->setProperty("lowError", odd ? 15.0 : 10.0); }};
    case 4:
        return {[] { return new Meter; }, QSizeF(250, 130),
                [](AbstractItem *i, bool odd) { i->setProperty("borderColor", odd ? QColor(Qt::red) : QColor(Qt::black)); }};
    default:
        return {[] { return new Knob; }, QSizeF(150, 150),
                [](AbstractItem *i, bool odd) { i->setProperty("needleColor", odd ? QColor(Qt::red) : QColor(Qt::black)); }};
    }
}

const char *const Names[] = {"Bar", "Slider", "ProgressBarItem", "Gauge", "Meter", "Knob"};

void paintOnce(AbstractItem *item, QImage &img)
{
    QPainter p(&img);
    item->paint(&p, nullptr, nullptr);
}

void BM_ValueChange(benchmark::State &state)
{
    const Case c = caseOf(int(state.range(0)));
    std::unique_ptr<AbstractItem> item(c.make());
    item->setGeometry(QRectF(QPointF(0, 0), c.size));
    QImage img(c.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // This first paint is outside the timing, so one-time setup done while painting is not charged
    // to the first value change.
    paintOnce(item.get(), img);
    int n = 0;
    for (auto _ : state) {
        // The values run from 20 to 69 and then return to 20, so no two updates in a row carry the
        // same value.
        item->slot_tagValueChanged(20 + (n++ % 50), 0);
        paintOnce(item.get(), img);
    }
    state.SetLabel(Names[state.range(0)]);
}

void BM_PropertyChange(benchmark::State &state)
{
    const Case c = caseOf(int(state.range(0)));
    std::unique_ptr<AbstractItem> item(c.make());
    item->setGeometry(QRectF(QPointF(0, 0), c.size));
    QImage img(c.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    paintOnce(item.get(), img);
    bool odd = false;
    for (auto _ : state) {
        // The flag is flipped before use, so the first timed write passes true; for the Bar that
        // sets minValue to 10, the next one to 0.
        c.touch(item.get(), odd = !odd);
        paintOnce(item.get(), img);
    }
    state.SetLabel(Names[state.range(0)]);
}

void BM_PixmapFloor(benchmark::State &state)
{
    const Case c = caseOf(int(state.range(0)));
    const QSize size = c.size.toSize();
    QPixmap pm(size);
    pm.fill(Qt::gray);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter is opened inside the loop because paintOnce does so too, which keeps its
        // setup cost in both figures.
        QPainter p(&img);
        p.drawPixmap(QRect(QPoint(0, 0), size), pm);
    }
    state.SetLabel(Names[state.range(0)]);
}
} // namespace

BENCHMARK(BM_ValueChange)->DenseRange(0, 5);
BENCHMARK(BM_PropertyChange)->DenseRange(0, 5);
BENCHMARK(BM_PixmapFloor)->DenseRange(0, 5);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is built, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
