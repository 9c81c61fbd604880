/*
 * Checks display items two ways: properties read and written by name on freshly made objects, and
 * pictures painted into an image and probed at single pixels. Qt Test runs each function ending in
 * _data first and then the function it names once per row, fetching the columns by name. The
 * painting tests call paint directly, with no scene or view, and compare exact colours at points
 * chosen away from edges. Animation is driven by invoking slots by name, so apart from one timer
 * test no result depends on elapsed time.
 */
#include "Button.h"
#include "Clock.h"
#include "GraphicSwitch.h"
#include "OpenGLItem.h"
#include "QRCode.h"
#include "TextSwitch.h"
#include "ItemRig.h"
#include "ShapeItemAnimation.h"
#include "SimpleForm.h"
#include "WaterFlow.h"

#include <QTimer>
#include <memory>
#include <QtTest>

// The display items' defaults as the screen loader reads them by name, and
// water flow, simple form and clock painted into pictures, probed by pixel.
class TestFlowFormClock : public QObject
{
    Q_OBJECT
private slots:
    void defaultsByName_data();
    void defaultsByName();
    void waterFlowGapPerPhase_data();
    void waterFlowGapPerPhase();
    void waterFlowTag_data();
    void waterFlowTag();
    void waterFlowFrameAndFlash();
    void simpleFormLines_data();
    void simpleFormLines();
    void simpleFormFlash();
    void clockHands();
    void clockNotSquare();
};

namespace {
// Paints the item straight into an image that starts fully transparent, so an alpha of 0 at a
// pixel proves the item drew nothing there. The style option and widget are passed as null, which
// means an item tested this way must paint without reading either.
QImage render(AbstractItem &item, const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    item.paint(&p, nullptr, nullptr);
    return img;
}

// Advances the flow by one phase without waiting for its timer. QVERIFY returns only from this
// helper, so after a failed call the test is marked as failed but the calling loop still runs on.
void step(WaterFlow &w)
{
    QVERIFY(QMetaObject::invokeMethod(&w, "slot_update"));
}

// Lists in ascending order the x positions on row y whose pixel equals the colour exactly. Blended
// edge pixels do not match, so a line that falls between two columns may be missed if it is
// smoothed.
QList<int> columnsOf(const QImage &img, int y, QRgb colour)
{
    QList<int> xs;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == colour)
            xs << x;
    return xs;
}

// A clock set to a known time on construction, so that the angles of its hands can be worked out
// beforehand. The tests render it without returning to the event loop, so no timer event can move
// the hands between two pictures.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QTime &t) { setDateTime(QDateTime(QDate(2026, 1, 1), t)); }
};
} // namespace

// The caller owns the returned object. Any name not listed gives an OpenGLItem, so a misspelt row
// does not fail here but at the class name comparison in defaultsByName.
QObject *makeItem(const QString &className)
{
    if (className == QLatin1String("Button"))
        return new Button;
    if (className == QLatin1String("TextSwitch"))
        return new TextSwitch;
    if (className == QLatin1String("GraphicSwitch"))
        return new GraphicSwitch;
    if (className == QLatin1String("QRCode"))
        return new QRCode;
    if (className == QLatin1String("WaterFlow"))
        return new WaterFlow;
    if (className == QLatin1String("SimpleForm"))
        return new SimpleForm;
    if (className == QLatin1String("Clock"))
        return new Clock;
    return new OpenGLItem;
}

void TestFlowFormClock::defaultsByName_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("defaults");
    // OpenGLItem is expected to report the plain rectangle item's type, unlike the other rows,
    // which each expect a number from the custom range above QGraphicsItem::UserType.
    const int rect = QGraphicsRectItem::Type;
    QTest::newRow("Button") << "Button" << 0x10003
                            << QVariantMap{{"buttonMode", 0}, {"showText", false}, {"isOnTextEnable", false},
                                           {"onText", "Text"}, {"isTransparent", false}, {"checkable", false},
                                           {"animated", true}, {"flat", false}, {"iconName", ""}};
    QTest::newRow("TextSwitch") << "TextSwitch" << 0x10003
                                << QVariantMap{{"onText", "1"}, {"text", "0"}, {"tagId", -1}, {"onValue", 1},
                                               {"upperLimitColor", QColor(Qt::red)},
                                               {"lowerLimitColor", QColor(Qt::yellow)}, {"initialized", false},
                                               {"buttonType", 0}, {"checkable", true}, {"checked", false}};
    QTest::newRow("GraphicSwitch") << "GraphicSwitch" << 0x10003
                                   << QVariantMap{{"text", "Text"}, {"onText", "Text"}, {"onValue", 1},
                                                  {"showText", false}, {"isTransparent", false},
                                                  {"checkable", true}, {"tagId", -1}};
    QTest::newRow("QRCode") << "QRCode" << 0x10019
                            << QVariantMap{{"QRCodeString", "Text"}, {"QRCodeVersion", 0}, {"QRCodeLevel", 3},
                                           {"QRCodeBorderWidth", 1}, {"QRCodeUseConstantText", true}};
    QTest::newRow("WaterFlow") << "WaterFlow" << 0x10016
                               << QVariantMap{{"waterBlkFgd", QColor(Qt::blue)}, {"waterBlkBgd", QColor(Qt::white)},
                                              {"borderLineColor", QColor(Qt::black)}, {"hasBorderLine", true},
                                              {"flowDirection", true}, {"isHorizonal", true}, {"blockNum", 3},
                                              {"intervalTime", 1000}};
    QTest::newRow("SimpleForm") << "SimpleForm" << 0x10017
                                << QVariantMap{{"columnNum", 4}, {"rowNum", 3}};
    QTest::newRow("Clock") << "Clock" << 0x1000a
                           << QVariantMap{{"faceColor", QColor(Qt::white)}, {"digitColor", QColor(Qt::darkMagenta)},
                                          {"borderColor", QColor(50, 95, 162)}, {"markColor", QColor(Qt::black)},
                                          {"handColor", QColor(Qt::darkMagenta)}, {"isTransparent", true}};
    QTest::newRow("OpenGLItem") << "OpenGLItem" << rect << QVariantMap{{"tagId", -1}};
}

void TestFlowFormClock::defaultsByName()
{
    QFETCH(QString, className);
    QFETCH(QVariantMap, defaults);
    std::unique_ptr<QObject> item(makeItem(className));
    QCOMPARE(QString::fromLatin1(item->metaObject()->className()), className);
    // The item is held as a QObject, so dynamic_cast crosses over to its QGraphicsItem base to
    // reach type().
    QTEST(dynamic_cast<QGraphicsItem *>(item.get())->type(), "type");
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        QVariant got = item->property(it.key().toLatin1());
        // A property name the class does not know reads back as an invalid variant. Checking this
        // first gives a failure that names the property instead of a confusing value mismatch.
        QVERIFY2(got.isValid(), qPrintable(it.key()));
        QVariant want = it.value();
        // The table holds plain ints and strings while a property may have an enum or another
        // type, so one side is converted to the type of the other before comparing. Equal text is
        // accepted as well, for types whose variants do not compare equal after conversion.
        if (got.userType() != want.userType())
            QVERIFY(want.convert(got.userType()) || got.convert(want.userType()));
        QVERIFY2(got == want || got.toString() == want.toString(),
                 qPrintable(QStringLiteral("%1: %2").arg(it.key(), got.toString())));
    }
    // Written by name as the screen loader writes them.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        QVERIFY(item->setProperty(it.key().toLatin1(), item->property(it.key().toLatin1())));
}

void TestFlowFormClock::waterFlowGapPerPhase_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("horizontal");
    // With three cells to a block and one of them the gap, the phase repeats every third step, so
    // the fourth entry equals the first. Forward lowers the gap's index (2, 1, 0, 2) and backward
    // raises it with wrap-around (2, 0, 1, 2).
    QTest::addColumn<QList<int>>("gapCells"); // after 0, 1, 2, 3 steps
    QTest::newRow("to the left") << true << true << QList<int>{2, 1, 0, 2};
    QTest::newRow("to the right") << false << true << QList<int>{2, 0, 1, 2};
    QTest::newRow("upwards") << true << false << QList<int>{2, 1, 0, 2};
}

void TestFlowFormClock::waterFlowGapPerPhase()
{
    QFETCH(bool, forward);
    QFETCH(bool, horizontal);
    QFETCH(QList<int>, gapCells);
    WaterFlow w;
    QCOMPARE(w.type(), 0x10016);
    QVERIFY(w.isFlowing());
    w.setFlowDirection(forward);
    w.setIsHorizonal(horizontal);
    // Two blocks of three cells make six cells, and 6 x 15 = 90 leaves one pixel of the 91 for the
    // closing edge.
    w.setBlockNum(2); // six cells of 15 pixels in a 91-pixel pipe
    w.setGeometry(horizontal ? QRectF(0, 0, 91, 20) : QRectF(0, 0, 20, 91));
    QList<int> gaps;
    // The first pass paints the starting phase; each later pass steps once before painting. The
    // event loop never runs in between, so the item's own timer cannot add a step.
    for (int s = 0; s < 4; ++s) {
        if (s)
            step(w);
        const QImage img = render(w, w.geometry().size().toSize());
        QList<int> cells;
        for (int i = 0; i < 6; ++i) {
            // Probes the middle of each cell, at 7, 22, 37, 52, 67 and 82 along the pipe, which
            // stays clear of the separator lines at the cell borders.
            const QPoint at = horizontal ? QPoint(i * 15 + 7, 10) : QPoint(10, i * 15 + 7);
            if (img.pixel(at) == qRgb(255, 255, 255))
                cells << i;
            else
                QCOMPARE(img.pixel(at), qRgb(0, 0, 255));
        }
        // The count must be checked before at(1) is read. The two gaps lie three cells apart, one
        // per block, so recording the first is enough: a gap at 2 implies the other at 5.
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(1), cells.at(0) + 3);
        gaps << cells.at(0);
    }
    QCOMPARE(gaps, gapCells);
}

void TestFlowFormClock::waterFlowTag_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("flowing");
    // A new flow is already running, so the rows that end running send a 0 first; otherwise they
    // would pass even if the last value were ignored.
    QTest::newRow("0 stops") << QVariantList{0} << false;
    QTest::newRow("0 then 1") << QVariantList{0, 1} << true;
    // This text stops the flow, whereas the text in the next row starts it again, so strings are
    // not all treated alike.
    QTest::newRow("invalid stops") << QVariantList{QStringLiteral("#####")} << false;
    QTest::newRow("text is true") << QVariantList{0, QStringLiteral("on")} << true;
}

void TestFlowFormClock::waterFlowTag()
{
    QFETCH(QVariantList, values);
    WaterFlow w;
    w.setProperty("intervalTime", 200);
    // The item's timer is found as a child object. If it were no longer a child, findChild would
    // return null and this line would crash rather than fail.
    QCOMPARE(w.findChild<QTimer *>()->interval(), 200);
    for (const QVariant &v : values)
        w.slot_tagValueChanged(v, 0);
    QTEST(w.isFlowing(), "flowing");
    // Stopping and starting must leave the configured interval as it was.
    QCOMPARE(w.findChild<QTimer *>()->interval(), 200);
    // A stopped flow keeps its phase; a running one steps.
    const int phase = w.phase();
    if (w.isFlowing()) {
        // Runs the event loop until the phase changes, with QTRY's default limit of five seconds
        // against an interval of 200 ms.
        QTRY_VERIFY(w.phase() != phase);
    } else {
        // Changing the interval of a stopped flow must not start it again, which could easily
        // happen if the setter restarted the timer unconditionally.
        w.setIntervalTime(50);
        QVERIFY(!w.isFlowing());
        QCOMPARE(w.phase(), phase);
    }
}

void TestFlowFormClock::waterFlowFrameAndFlash()
{
    WaterFlow w;
    w.setGeometry(QRectF(0, 0, 61, 21));
    w.setBorderLineColor(Qt::red);
    QImage img = render(w, QSize(61, 21));
    QCOMPARE(img.pixel(0, 10), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(60, 10), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(30, 0), qRgb(255, 0, 0));
    // Nine cells: separators at i x 60 / 9 - 0.5.
    QVERIFY(columnsOf(img, 10, qRgb(255, 0, 0)).size() >= 10);
    // With no blocks only the frame remains: its left and right edges at 0 and 60, and an
    // unpainted inside.
    w.setBlockNum(0);
    img = render(w, QSize(61, 21));
    QCOMPARE(columnsOf(img, 10, qRgb(255, 0, 0)), (QList<int>{0, 60}));
    QCOMPARE(qAlpha(img.pixel(30, 10)), 0);
    // One block gives three cells, and in the starting phase the last of them is the gap. Without
    // a border neither frame nor separators may leave any red.
    w.setBlockNum(1);
    w.setHasBorderLine(false);
    img = render(w, QSize(61, 21));
    QVERIFY(columnsOf(img, 10, qRgb(255, 0, 0)).isEmpty());
    QCOMPARE(img.pixel(60, 20), qRgb(255, 255, 255)); // the gap cell reaches the corner
    // The item animation's flash exchanges block and gap colours.
    ShapeItemAnimation flash(&w);
    flash.setFlashing(true);
    // One timeout stands for one flash step, so the default blue and white are expected to have
    // changed places exactly once.
    QVERIFY(QMetaObject::invokeMethod(&flash, "slot_timeout"));
    QCOMPARE(w.waterBlkFgd(), QColor(Qt::white));
    QCOMPARE(w.waterBlkBgd(), QColor(Qt::blue));
    w.setBrushStyle(Qt::Dense4Pattern);
    QCOMPARE(w.property("brushStyle").value<Qt::BrushStyle>(), Qt::Dense4Pattern);
}

void TestFlowFormClock::simpleFormLines_data()
{
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("ys");
    // A pen of 4 leaves 100 - 4 = 96 pixels between the outer line centres, so four columns are 24
    // apart, starting at half the pen width: 2, 26, 50, 74, 98.
    QTest::newRow("pen 4, 4 columns") << 4 << 4 << 3 << QList<int>{2, 26, 50, 74, 98} << QList<int>{2, 20, 38, 56};
    QTest::newRow("defaults") << 1 << 4 << 3 << QList<int>{0, 25, 50, 74, 99} << QList<int>{0, 20, 39, 59};
    // A negative count removes all lines of that direction, the outer ones included, while the
    // other direction is still drawn. With one row and a pen of 2 those are the lines at 1 and 59.
    QTest::newRow("no columns") << 2 << -1 << 1 << QList<int>{} << QList<int>{1, 59};
    QTest::newRow("no rows") << 2 << 1 << -3 << QList<int>{1, 99} << QList<int>{};
}

void TestFlowFormClock::simpleFormLines()
{
    QFETCH(int, penWidth);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, ys);
    SimpleForm f;
    QCOMPARE(f.type(), 0x10017);
    f.setGeometry(QRectF(0, 0, 100, 60));
    f.setBrush(QBrush(Qt::green));
    // The item's pen is copied and only its width changed, so the square caps checked below stay
    // in force for the drawing.
    QPen pen = f.pen();
    QCOMPARE(pen.capStyle(), Qt::SquareCap);
    pen.setWidth(penWidth);
    f.setProperty("pen", pen);
    f.setProperty("columnNum", columns);
    f.setProperty("rowNum", rows);
    const QImage img = render(f, QSize(100, 60));
    // Line centres: the pixel at each centre is black, the one half a cell
    // away is empty; the brush is never painted.
    const int midRow = rows > 0 ? 10 : 30;
    for (int x : xs) {
        QCOMPARE(img.pixel(x, midRow), qRgb(0, 0, 0));
        // The last line has no cell after it, and the guard keeps the probe inside the image: 98 +
        // 12 would be 110. The row loop below does the same with 9 pixels and a height of 60.
        if (x + 12 < 100)
            QCOMPARE(qAlpha(img.pixel(x + 12, midRow)), 0);
    }
    // Column 13 lies inside the first cell in each row of the table, so black found here comes
    // from a horizontal line and not from a vertical one.
    const int midColumn = 13;
    for (int y : ys) {
        QCOMPARE(img.pixel(midColumn, y), qRgb(0, 0, 0));
        if (y + 9 < 60)
            QCOMPARE(qAlpha(img.pixel(midColumn, y + 9)), 0);
    }
    if (xs.isEmpty())
        QVERIFY(columnsOf(img, 30, qRgb(0, 0, 0)).isEmpty());
    if (ys.isEmpty())
        QCOMPARE(qAlpha(img.pixel(50, 1)), 0);
}

void TestFlowFormClock::simpleFormFlash()
{
    // A flash step exchanges the pen and brush colours. The brush is not visible in this item, so
    // it serves purely as the second colour of the flash.
    SimpleForm f;
    f.setBrush(QBrush(Qt::green));
    ShapeItemAnimation flash(&f);
    flash.setFlashing(true);
    QVERIFY(QMetaObject::invokeMethod(&flash, "slot_timeout"));
    QCOMPARE(f.pen().color(), QColor(Qt::green));
    QCOMPARE(f.brush().color(), QColor(Qt::black));
}

void TestFlowFormClock::clockHands()
{
    FixedClock c(QTime(15, 30, 0));
    QCOMPARE(c.type(), 0x1000a);
    c.setGeometry(QRectF(0, 0, 240, 240));
    c.setHandColor(Qt::red);
    const QImage img = render(c, QSize(240, 240));
    // Tests a point given by an angle in degrees clockwise from twelve and a distance from the
    // centre at (120, 120). Image y grows downwards, hence the minus before the cosine. For 105
    // degrees and radius 40 the point is (159, 130).
    const auto isHand = [&img](qreal angle, int radius) {
        const qreal a = qDegreesToRadians(angle);
        const QPoint at(qRound(120 + radius * qSin(a)), qRound(120 - radius * qCos(a)));
        return img.pixel(at) == qRgb(255, 0, 0);
    };
    // Hour: half-way between 3 and 4; minute: straight down; second: up.
    QVERIFY(isHand(105, 40));
    // At 15:30 the hour hand stands at 3 x 30 + 15 = 105 degrees. The misses at 90 and 120 rule
    // out a hand that jumps from hour to hour.
    QVERIFY(!isHand(90, 40));
    QVERIFY(!isHand(120, 40));
    QVERIFY(isHand(180, 70));
    QVERIFY(isHand(0, 85));
    QVERIFY(!isHand(270, 50));
    QCOMPARE(img.pixel(120, 8), QColor(50, 95, 162).rgb()); // border ring
    QCOMPARE(img.pixel(60, 120), qRgb(255, 255, 255));      // face
    const QImage before = img;
    // The flag must make no difference to the picture; the time is fixed, so the two images can be
    // compared whole.
    c.setIsTransparent(false);
    QCOMPARE(render(c, QSize(240, 240)), before);
}

void TestFlowFormClock::clockNotSquare()
{
    // In a 300 x 200 item the dial is a circle of 200 centred at (150, 100), spanning x from 50 to
    // 250. Points at 20 and 280 therefore stay empty, and the ring is met ten pixels inside the
    // top and left edges.
    FixedClock c(QTime(12, 0, 0));
    c.setGeometry(QRectF(0, 0, 300, 200));
    const QImage img = render(c, QSize(300, 200));
    QCOMPARE(qAlpha(img.pixel(20, 100)), 0);
    QCOMPARE(qAlpha(img.pixel(280, 100)), 0);
    QCOMPARE(img.pixel(150, 10), QColor(50, 95, 162).rgb());
    QCOMPARE(img.pixel(60, 100), QColor(50, 95, 162).rgb());
    QCOMPARE(img.pixel(150, 100), QColor(Qt::darkMagenta).rgb()); // hub
}

QTEST_MAIN(TestFlowFormClock)
#include "tst_flowformclock.moc"
