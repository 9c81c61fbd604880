// Painting scene list rows while scrolling: the delegate breaks each long
// name as it paints, beside the same rows drawn from names broken in
// advance (the floor).
#include "HmiProjectDelegate.h"
#include "HmiProjectInfo.h"
#include "HmiProjectModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

namespace {
// The model holds 500 rows, but a frame paints just 11 of them, into an image of 400 by 660
// pixels.
constexpr int Rows = 500;
constexpr int Width = 400;
constexpr int RowHeight = 60;
constexpr int Visible = 11;

struct Fixture {
    // Owned here: the destructor frees the records, so whoever takes these pointers must not
    // delete them.
    QList<HmiProjectInfo*> records;
    HmiProjectModel model;
    HmiProjectDelegate delegate;
    QImage image{Width, Visible * RowHeight, QImage::Format_ARGB32_Premultiplied};
    QStringList broken;

    Fixture()
    {
        for (int i = 0; i < Rows; ++i) {
            auto* r = new HmiProjectInfo;
            // "Scene 007 " takes 10 characters and is padded to 80, which leaves 70 x's in a row
            // without a space to break at.
            r->displayName = QStringLiteral("Scene %1 ").arg(i, 3, 10, QLatin1Char('0')).leftJustified(80, QLatin1Char('x'));
            r->key = QStringLiteral("local_%1").arg(i);
            // BM_PrebrokenRows picks its pen colour from row % 3, so it must change together with
            // this line.
            r->kind = i % 3;
            records << r;
        }
        model.setProjectList(records);
        // The painter is here for its font metrics: names must be broken with the font the image
        // is painted in. The width is 400 - 90 = 310, the same as tw in BM_PrebrokenRows.
        QPainter p(&image);
        for (HmiProjectInfo* r : records)
            broken << HmiProjectDelegate::breakName(r->displayName, p.fontMetrics(), int(Width - 1.5 * RowHeight));
    }
    ~Fixture() { qDeleteAll(records); }
};

Fixture& fixture()
{
    // Made on first use, which main() puts after the QApplication that fonts and pixmaps need.
    static Fixture f;
    return f;
}

// One frame per scroll step: the visible rows at the step's offset.
void BM_DelegateRows(benchmark::State& state)
{
    Fixture& f = fixture();
    int top = 0;
    for (auto _ : state) {
        QPainter p(&f.image);
        for (int v = 0; v < Visible; ++v) {
            QStyleOptionViewItem option;
            option.rect = QRect(0, v * RowHeight, Width, RowHeight);
            // The index wraps at the end of the list: with top at 495, the last visible row is 505
            // % 500 = 5.
            f.delegate.paint(&p, option, f.model.index((top + v) % Rows));
        }
        top = (top + 1) % Rows;
    }
    state.SetItemsProcessed(state.iterations() * Visible);
}

void BM_PrebrokenRows(benchmark::State& state)
{
    Fixture& f = fixture();
    // Loaded once, ahead of the timed loop, so the floor holds drawing alone.
    const QPixmap icon(QStringLiteral(":/Img_HomePage/Images/HomePage/sceneItemList.png"));
    const QPixmap arrow(QStringLiteral(":/Img_Common/Images/General/selectDelete.png"));
    const int tw = int(Width - 1.5 * RowHeight);
    int top = 0;
    for (auto _ : state) {
        QPainter p(&f.image);
        for (int v = 0; v < Visible; ++v) {
            const int row = (top + v) % Rows;
            const QRect rect(0, v * RowHeight, Width, RowHeight);
            p.save();
            p.fillRect(rect, QColor(0xEC, 0xEC, 0xEC));
            p.setPen(row % 3 == 2 ? QColor(Qt::red) : row % 3 == 1 ? QColor(Qt::blue) : QColor(Qt::black));
            p.drawText(QRect(RowHeight, rect.top(), tw, RowHeight), Qt::AlignVCenter | Qt::AlignLeft, f.broken.at(row));
            p.drawPixmap(QRect(0, rect.top(), RowHeight, RowHeight), icon);
            // With rows of 60, k is 20: the arrow stands at x = 380, 15 wide and 20 high.
            const int k = RowHeight / 3;
            p.drawPixmap(QRect(Width - k, rect.top() + k, RowHeight / 4, k), arrow);
            p.setPen(QColor(0xBD, 0xBD, 0xBD));
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            p.restore();
        }
        top = (top + 1) % Rows;
    }
    state.SetItemsProcessed(state.iterations() * Visible);
}
}

BENCHMARK(BM_DelegateRows);
BENCHMARK(BM_PrebrokenRows);

int main(int argc, char** argv)
{
    // Qt reads the platform as the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
