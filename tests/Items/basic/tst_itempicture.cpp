// The pictures items keep of themselves are sized from the screen file's
// geometry: none may take more than a bounded size, however large the item.
#include "AlarmView.h"
#include "ResidentMemory.h"
#include "Bar.h"
#include "BufferTrendView.h"
#include "Clock.h"
#include "Gauge.h"
#include "ItemPicture.h"
#include "Knob.h"
#include "LogChart.h"
#include "Meter.h"
#include "QRCode.h"
#include "RealtimeBitTrendView.h"
#include "ReflowChart.h"
#include "SimpleForm.h"
#include "Slider.h"
#include "TrendView.h"
#include "WaterFlow.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <memory>


namespace {

// Longest side and most pixels of a picture, apart from the code's own.
constexpr qint64 Side = 16384;
constexpr qint64 Pixels = qint64(4096) * 4096;

// The reference: each side clamped to 0 .. Side, then the height cut to
// what Pixels leaves for the width.
QSize expectedOf(qint64 w, qint64 h)
{
    const qint64 width = std::min(std::max<qint64>(w, 0), Side);
    qint64 height = std::min(std::max<qint64>(h, 0), Side);
    if (width > 0)
        height = std::min(height, Pixels / width);
    return QSize(int(width), int(height));
}

QGraphicsItem *make(const QString &kind)
{
    if (kind == QLatin1String("AlarmView"))
        return new AlarmView;
    if (kind == QLatin1String("Bar"))
        return new Bar;
    if (kind == QLatin1String("BufferTrendView"))
        return new BufferTrendView;
    if (kind == QLatin1String("Clock"))
        return new Clock;
    if (kind == QLatin1String("Gauge"))
        return new Gauge;
    if (kind == QLatin1String("Knob"))
        return new Knob;
    if (kind == QLatin1String("LogChart"))
        return new LogChart;
    if (kind == QLatin1String("Meter"))
        return new Meter;
    if (kind == QLatin1String("QRCode"))
        return new QRCode;
    if (kind == QLatin1String("RealtimeBitTrendView"))
        return new RealtimeBitTrendView;
    if (kind == QLatin1String("ReflowChart"))
        return new ReflowChart;
    if (kind == QLatin1String("SimpleForm"))
        return new SimpleForm;
    if (kind == QLatin1String("Slider"))
        return new Slider;
    if (kind == QLatin1String("TrendView"))
        return new TrendView;
    return new WaterFlow;
}

} // namespace

class TestItemPicture : public QObject
{
    Q_OBJECT
private slots:
    void bounded_data();
    void bounded();
    void boundedOverGeneratedSizes();
    void largeItemsKeepSmallPictures_data();
    void largeItemsKeepSmallPictures();
};

void TestItemPicture::bounded_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("kept");
    QTest::newRow("nothing") << QSize(0, 0) << QSize(0, 0);
    QTest::newRow("negative sides") << QSize(-5, -1) << QSize(0, 0);
    QTest::newRow("a panel's screen") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("4096 square") << QSize(4096, 4096) << QSize(4096, 4096);
    QTest::newRow("a column more") << QSize(4097, 4096) << QSize(4097, 4095);
    QTest::newRow("a long thin one") << QSize(16384, 100) << QSize(16384, 100);
    QTest::newRow("longer than any screen") << QSize(16385, 10) << QSize(16384, 10);
    QTest::newRow("tall") << QSize(1, 100000) << QSize(1, 16384);
    // The alarm view that asked for 2.1 GB.
    QTest::newRow("23000 square") << QSize(23000, 23000) << QSize(16384, 1024);
    QTest::newRow("the property check's most") << QSize(1 << 24, 1 << 24) << QSize(16384, 1024);
    QTest::newRow("int's most") << QSize(INT_MAX, INT_MAX) << QSize(16384, 1024);
}

void TestItemPicture::bounded()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, kept);
    QCOMPARE(ItemPicture::bounded(wanted), kept);
    QCOMPARE(ItemPicture::bounded(wanted.width(), wanted.height()), kept);
}

// Every size comes out within both bounds, a size within them unchanged.
void TestItemPicture::boundedOverGeneratedSizes()
{
    QRandomGenerator random(70);
    const int cases = 20000;
    int changed = 0;
    for (int i = 0; i < cases; ++i) {
        // Sides around the bounds as often as anywhere else.
        const auto side = [&random] {
            switch (random.bounded(4)) {
            case 0: return int(random.bounded(-100, 5000));
            case 1: return int(random.bounded(16000, 17000));
            case 2: return int(random.bounded(1 << 20));
            default: return int(random.generate() >> 1);
            }
        };
        const int w = side(), h = side();
        const QSize kept = ItemPicture::bounded(w, h);
        QCOMPARE(kept, expectedOf(w, h));
        QVERIFY(qint64(kept.width()) * kept.height() <= Pixels);
        if (kept != QSize(w, h))
            ++changed;
    }
    qInfo("%d generated sizes, %d of them cut", cases, changed);
    QVERIFY(changed > 0 && changed < cases);
}

void TestItemPicture::largeItemsKeepSmallPictures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("side");
    for (const char *kind : {"AlarmView", "Bar", "BufferTrendView", "Clock", "Gauge", "Knob", "LogChart", "Meter", "QRCode", "RealtimeBitTrendView", "ReflowChart", "SimpleForm", "Slider",
                             "TrendView", "WaterFlow"}) {
        for (int side : {8000, 23000})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(side)))
                << QString::fromLatin1(kind) << side;
    }
}

// Shown in part on a panel's screen, an item as large as the property check
// allows keeps no picture larger than the bound: three of them at most.
void TestItemPicture::largeItemsKeepSmallPictures()
{
    QFETCH(QString, kind);
    QFETCH(int, side);
    QGraphicsScene scene(0, 0, 800, 480);
    QGraphicsItem *item = make(kind);
    scene.addItem(item);
    QObject *object = dynamic_cast<QObject *>(item);
    QVERIFY(object);
    QImage screen(800, 480, QImage::Format_ARGB32_Premultiplied);
    ResidentMemory::resetPeak();
    const qint64 before = ResidentMemory::nowKb();
    QVERIFY(object->setProperty("geometry", QRectF(0, 0, side, side)));
    for (int frame = 0; frame < 2; ++frame) {
        screen.fill(Qt::white);
        QPainter p(&screen);
        scene.render(&p, QRectF(0, 0, 800, 480), QRectF(0, 0, 800, 480));
    }
    const qint64 grown = ResidentMemory::peakKb() - before;
    qInfo("%s of %d a side: the peak grew by %lld KiB", qPrintable(kind), side, grown);
    // 64 MiB a picture, and room for the rest of the item.
    QVERIFY2(grown < 3 * 64 * 1024 + 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
}

QTEST_MAIN(TestItemPicture)
#include "tst_itempicture.moc"
