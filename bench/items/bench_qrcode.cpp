// QR encoding beside libqrencode's (the floor), and how often an idle,
// visible QR item makes its view repaint beside the same view without it.
#include "QRCode.h"
#include "QRCodeEncoder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <memory>
#include <qrencode.h>

#include <benchmark/benchmark.h>

namespace {
// Times the QR encoder against libqrencode on shared inputs, and counts the repaints of a view
// with and without a QR item. Each encoding case fixes version, level and data, and both encoders
// get the same three. The view benchmark lets the window settle, then runs the event loop for
// fixed spans while a filter on the viewport counts paint events.
struct Case
{
    int version;
    int level;
    QByteArray data;
};

const Case &caseOf(int i)
{
    // The data must hold no zero byte, because libqrencode is given a C string and would stop
    // there.
    static const Case cases[] = {
        {1, 1, QByteArray("Orvo 12345")},
        {10, 3, QByteArray(150, 'x')},
        {40, 0, QByteArray(2900, 'y')},
    };
    return cases[i];
}

void BM_Encode(benchmark::State &state)
{
    const Case &c = caseOf(int(state.range(0)));
    for (auto _ : state) {
        // A new encoder is made in each iteration, so its construction and release are part of the
        // time.
        auto e = std::make_unique<QRCodeEncoder>();
        benchmark::DoNotOptimize(e->encodeData(c.level, c.version, true, -1, c.data));
    }
    state.SetLabel(QStringLiteral("v%1, %2 bytes").arg(c.version).arg(c.data.size()).toStdString());
}

void BM_LibqrencodeFloor(benchmark::State &state)
{
    const Case &c = caseOf(int(state.range(0)));
    for (auto _ : state) {
        QRcode *q = QRcode_encodeString(c.data.constData(), c.version, QRecLevel(c.level), QR_MODE_8, 1);
        benchmark::DoNotOptimize(q);
        // The caller owns the returned code; freeing it in the loop keeps memory flat and counts
        // the release, as for the encoder above.
        QRcode_free(q);
    }
    state.SetLabel(QStringLiteral("v%1, %2 bytes").arg(c.version).arg(c.data.size()).toStdString());
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the viewport still paints as usual.
        return false;
    }
};

// Repaints of the view per second while nothing changes.
void BM_IdleViewRepaints(benchmark::State &state)
{
    QGraphicsScene scene(0, 0, 400, 300);
    if (state.range(0)) {
        auto *qr = new QRCode;
        qr->setGeometry(QRectF(20, 20, 200, 200));
        qr->setQRCodeString(QStringLiteral("Orvo display items"));
        scene.addItem(qr);
    }
    QGraphicsView view(&scene);
    view.resize(420, 320);
    view.show();
    PaintCounter counter;
    // A graphics view paints on its viewport, so a filter on the view itself would miss these
    // events.
    view.viewport()->installEventFilter(&counter);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The paints caused by showing the window are dropped here, so that only those of the idle
    // time count.
    counter.paints = 0;
    qint64 elapsed = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // An iteration lasts about 50 ms by design, so its time says nothing; the counter is the
        // result. Twenty iterations watch about one second, and 30 paints in 1000 ms give 30 per
        // second.
        while (t.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        elapsed += t.elapsed();
    }
    state.counters["repaints_per_s"] = elapsed ? counter.paints * 1000.0 / elapsed : 0;
    state.SetLabel(state.range(0) ? "with an idle QR item" : "without it");
}

BENCHMARK(BM_Encode)->DenseRange(0, 2);
BENCHMARK(BM_LibqrencodeFloor)->DenseRange(0, 2);
BENCHMARK(BM_IdleViewRepaints)->Arg(0)->Arg(1)->Iterations(20);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
