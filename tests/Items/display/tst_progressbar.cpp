/*
 * Drives a progress bar item without a window: values go in through its tag slot or its setters,
 * and its value, text, signals and pixels are read back. Each function ending in _data fills a
 * table, and the function of the same name runs once per row on a new item, so rows share only the
 * application style set up first. The pixel tests call paint directly on an image. The last one
 * also has the style draw a bar from the item's own values on the same background and asks for
 * identical images.
 */
#include "ProgressBarItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <QtTest>

// The progress bar: tag values as integers, its text patterns and what
// the "windows" style paints for it.
class TestProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tagValues_data();
    void tagValues();
    void text_data();
    void text();
    void inactiveSceneIgnored();
    void paintsProgress();
    void paintsAsTheStyle_data();
    void paintsAsTheStyle();
};

void TestProgressBar::initTestCase()
{
    // Runs before the other tests, since the style decides the pixels they look at. The
    // application takes ownership of the created style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
}

void TestProgressBar::tagValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("shown");
    // A list, so that it holds both the numbers sent and how many signals there were; an empty
    // list means none. The signal carries the number before it is limited to the range: 250 is
    // sent as 250 while value() gives 100.
    QTest::addColumn<QList<int>>("signalled");
    QTest::newRow("42.9") << QVariant(42.9) << 42 << QList<int>{42};
    // The fraction is cut towards zero, so -3.7 is sent as -3 and not -4, then shown as 0.
    QTest::newRow("-3.7") << QVariant(-3.7) << 0 << QList<int>{-3};
    QTest::newRow("above") << QVariant(250) << 100 << QList<int>{250};
    QTest::newRow("text number") << QVariant(QStringLiteral("17")) << 17 << QList<int>{17};
    QTest::newRow("invalid value") << QVariant(QStringLiteral("#####")) << 50 << QList<int>{};
}

void TestProgressBar::tagValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, shown);
    QFETCH(QList<int>, signalled);
    ProgressBarItem bar;
    // The row with unusable text expects this starting 50 to stay.
    QCOMPARE(bar.value(), 50);
    QCOMPARE(bar.text(), QStringLiteral("50%"));
    QSignalSpy changed(&bar, &ProgressBarItem::valueChanged);
    bar.slot_tagValueChanged(value, 0);
    QCOMPARE(bar.value(), shown);
    QList<int> got;
    for (const auto &args : changed)
        got << args.at(0).toInt();
    QCOMPARE(got, signalled);
}

void TestProgressBar::text_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("percent") << "%p%" << 0 << 100 << 42 << "42%";
    // The percentage is taken within the range: (13 - 10) / (20 - 10) is 30 %.
    QTest::newRow("percent of 10-20") << "%p%" << 10 << 20 << 13 << "30%";
    QTest::newRow("value") << "%v" << 0 << 100 << 42 << "42";
    // %m gives the number of steps, 60 - 10 = 50, not the maximum itself.
    QTest::newRow("steps") << "%m" << 10 << 60 << 42 << "50";
    QTest::newRow("all, twice") << "%v of %m (%p%) %v" << 0 << 200 << 50 << "50 of 200 (25%) 50";
    QTest::newRow("upper case is text") << "%P %V %M" << 0 << 100 << 42 << "%P %V %M";
    // 2147483647 + 2147483647 is 4294967294, more than an int can hold, so the step count needs
    // wider arithmetic. 0 lies half way, hence 50.
    QTest::newRow("wide range") << "%m %p" << -2147483647 << 2147483647 << 0 << "4294967294 50";
}

void TestProgressBar::text()
{
    QFETCH(QString, format);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(QString, text);
    ProgressBarItem bar;
    bar.setTagId(3);
    bar.setProperty("format", format);
    bar.setProperty("maximum", max);
    bar.setProperty("minimum", min);
    // Set last, when the range that limits it is already in place.
    bar.setValue(value);
    QCOMPARE(bar.text(), text);
}

void TestProgressBar::inactiveSceneIgnored()
{
    QGraphicsScene scene;
    auto *bar = new ProgressBarItem;
    scene.addItem(bar);
    // No view has shown this scene, so it is inactive, and the update to 10 must leave the
    // starting 50. A bar outside a scene does take such updates, as tagValues relies on.
    QVERIFY(!scene.isActive());
    bar->slot_tagValueChanged(10, 0);
    QCOMPARE(bar->value(), 50);
}

void TestProgressBar::paintsProgress()
{
    ProgressBarItem bar;
    bar.setGeometry(QRectF(0, 0, 200, 30));
    bar.setBrush(QBrush(QColor(10, 200, 10)));
    // Text would cross the middle row, which the checks below read.
    bar.setProperty("textVisible", false);
    bar.slot_tagValueChanged(42, 0);
    QImage img(200, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&img);
        bar.paint(&p, nullptr, nullptr);
    }
    const QColor chunk = QPalette().color(QPalette::Highlight);
    // 42 % of 200 pixels is 84, so x = 40 lies in the filled part and x = 150 shows the brush.
    QCOMPARE(img.pixelColor(40, 15), chunk);
    QCOMPARE(img.pixelColor(150, 15), QColor(10, 200, 10));
    // The chunk ends near 42 % of the inside.
    int edge = 0;
    // Keeps the last match, so a gap between chunks does not end the search.
    for (int x = 0; x < 200; ++x)
        if (img.pixelColor(x, 15) == chunk)
            edge = x;
    // An edge from 80 to 88 passes, which leaves room for the frame and for whole chunks.
    QVERIFY2(qAbs(edge - 84) <= 4, qPrintable(QString::number(edge)));
}

void TestProgressBar::paintsAsTheStyle_data()
{
    // Every value of a range, painted by one item after value changes (its
    // kept layers reused), against the style drawing the whole bar at once.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("range");
    // An invalid colour keeps the item's own ground.
    QTest::addColumn<QColor>("ground");
    for (bool enabled : {false, true})
        for (bool inverted : {false, true}) {
            const char *e = enabled ? "enabled" : "disabled";
            const char *i = inverted ? "inverted" : "plain";
            // The orientation goes in as a number: 1 is Qt::Horizontal, 2 is Qt::Vertical.
            QTest::addRow("left %s %s", e, i) << 1 << int(Qt::AlignLeft) << inverted << "%p%" << QSize(230, 28)
                                              << enabled << QPoint(0, 100) << QColor();
            QTest::addRow("centre %s %s", e, i) << 1 << int(Qt::AlignCenter) << inverted << "%p%" << QSize(230, 28)
                                                << enabled << QPoint(0, 100) << QColor();
            // The range starts below zero and has 57 steps on 61 pixels, so one step is about one
            // pixel.
            QTest::addRow("right narrow %s %s", e, i) << 1 << int(Qt::AlignRight) << inverted << "%v of %m"
                                                      << QSize(61, 20) << enabled << QPoint(-20, 37) << QColor();
            QTest::addRow("vertical %s %s", e, i) << 2 << int(Qt::AlignCenter) << inverted << "%p%" << QSize(30, 120)
                                                  << enabled << QPoint(0, 100) << QColor();
        }
    QTest::newRow("busy") << 1 << int(Qt::AlignLeft) << false << "%p%" << QSize(120, 20) << true << QPoint(0, 0) << QColor();
    // Three steps over 500 pixels: one step moves the edge by some 166 pixels.
    QTest::newRow("one step wider than chunks") << 1 << int(Qt::AlignCenter) << false << "%p%" << QSize(500, 16)
                                                << true << QPoint(0, 3) << QColor();
    // A see-through ground and a text reaching past the bar both let the
    // background show through: no opaque composition covers them.
    QTest::newRow("see-through ground") << 1 << int(Qt::AlignLeft) << false << "%p%" << QSize(230, 28) << false
                                        << QPoint(0, 100) << QColor(40, 200, 90, 120);
    QTest::newRow("text wider than the bar") << 1 << int(Qt::AlignCenter) << false << "%v of %m steps done"
                                             << QSize(40, 20) << true << QPoint(0, 10) << QColor();
}

void TestProgressBar::paintsAsTheStyle()
{
    QFETCH(int, orientation);
    QFETCH(int, alignment);
    QFETCH(bool, inverted);
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    QFETCH(QPoint, range);
    QFETCH(QColor, ground);
    QWidget viewport;
    viewport.setEnabled(enabled);
    ProgressBarItem item;
    item.setProperty("orientation", orientation);
    item.setProperty("alignment", alignment);
    item.setProperty("invertedAppearance", inverted);
    item.setProperty("format", format);
    item.setRange(range.x(), range.y());
    if (ground.isValid())
        item.setBrush(ground);
    item.setGeometry(QRectF(QPointF(3, 2), size));
    // The bar sits at (3, 2) in an image 6 wider and 4 higher, which leaves a rim on every side
    // where stray painting would show up.
    QImage pattern(size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgba(x * 3 & 255, y * 9 & 255, (x * y) & 255, 255));
    // Starts two below the range and ends two above it, so limiting is covered too. For 0 to 100
    // the values run -2, 102, -1, 101 and so on until the two have swapped ends.
    for (int v = range.x() - 2; v <= range.y() + 2; ++v) {
        // Up and down, so that each layer is drawn once and then reused.
        for (int value : {v, range.x() + range.y() - v}) {
            item.setValue(value);
            QImage ours = pattern;
            {
                QPainter p(&ours);
                item.paint(&p, nullptr, &viewport);
            }
            QStyleOptionProgressBar o;
            o.initFrom(&viewport);
            o.minimum = item.minimum();
            o.maximum = item.maximum();
            o.progress = item.value();
            o.textAlignment = Qt::Alignment(alignment);
            o.textVisible = true;
            o.text = item.text();
            o.invertedAppearance = inverted;
            o.orientation = Qt::Orientation(orientation);
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            o.rect = QRect(QPoint(3, 2), size);
            // Set for all colour groups, so a disabled bar is also drawn in the item's own pen and
            // brush colours.
            o.palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(item.pen().color(), Qt::SolidPattern));
            o.palette.setBrush(QPalette::All, QPalette::Window, QBrush(item.brush().color(), Qt::SolidPattern));
            QImage theirs = pattern;
            {
                QPainter p(&theirs);
                p.setPen(item.pen());
                ProgressBarItem::progressBarStyle()->drawControl(QStyle::CE_ProgressBar, &o, &p, &viewport);
            }
            // No tolerance: one differing pixel fails the row, and the message names the value
            // that was set.
            QVERIFY2(ours == theirs, qPrintable(QStringLiteral("value %1").arg(value)));
        }
    }
}

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
