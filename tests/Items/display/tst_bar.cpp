/*
 * Drives a Bar through its properties and tag slots, without a window, and checks it in two ways:
 * by the numbers it reports, such as ticks, label texts, rectangles and pixel positions, and by
 * the pixels it paints into an image. Tests that need limits first start an ItemRig project whose
 * tag 601 has them, then tie the bar to that tag. The last two tests compare whole images: a bar
 * painted before a change against a new one, and a bar's kept images against its replayed drawing
 * commands.
 */
#include "Bar.h"
#include "ItemRig.h"
#include "PainterStates.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

// The bar graph and its scale: tick choice, label texts, layout per
// scale side, and what a value, an out-of-range value and a limit state
// paint.
class TestBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ticks_data();
    void ticks();
    void nearZeroTicks();
    void fixedWidthLabels_data();
    void fixedWidthLabels();
    void bottomLabelStaysInside();
    void layoutPerScale_data();
    void layoutPerScale();
    void paintsValue_data();
    void paintsValue();
    void limitStates();
    void invalidValueKeepsShownValue();
    void rangeTags();
    void limitLines_data();
    void limitLines();
    void repaintMatchesFreshItem_data();
    void repaintMatchesFreshItem();
    void keptPartsMatchDirectDrawing_data();
    void keptPartsMatchDirectDrawing();
};

namespace {
using List = QList<double>;

// Paints the item straight onto a white image, with no scene or view. The painter is not moved to
// the item's position, so a coordinate from barRect or pixelOf is also the pixel to read in the
// image.
QImage render(Bar *bar, const QSize &size = QSize(300, 300))
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    bar->paint(&p, nullptr, nullptr);
    return img;
}

// A size in pixels instead of points keeps the text extents independent of the screen's
// resolution. The layout tests measure with this same font, so their expected values follow the
// font that is really found.
QFont fixedFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}
} // namespace

// Qt Test calls this once before the first test, so what is drawn through the style does not
// depend on the desktop the tests run on.
void TestBar::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
}

// The first two lists are what the bar calculates, the painted ones what remains of them within
// the range. Calculated ticks may run one step past the maximum: for 0 to 100 the medium ticks end
// at 110, which is then left out.
void TestBar::ticks_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<List>("major");
    QTest::addColumn<List>("medium");
    QTest::addColumn<List>("paintedMajor");
    QTest::addColumn<List>("paintedMedium");
    QTest::newRow("0-100") << 0.0 << 100.0 << List{0, 20, 40, 60, 80, 100} << List{10, 30, 50, 70, 90, 110}
                           << List{0, 20, 40, 60, 80, 100} << List{10, 30, 50, 70, 90};
    QTest::newRow("0-1") << 0.0 << 1.0 << List{0, 0.2, 0.4, 0.6, 0.8, 1.0} << List{0.1, 0.3, 0.5, 0.7, 0.9, 1.1}
                         << List{0, 0.2, 0.4, 0.6, 0.8, 1.0} << List{0.1, 0.3, 0.5, 0.7, 0.9};
    // The step of 2 does not land on 7, so the maximum is appended after 8 and the list is not in
    // ascending order. Cutting to the range drops 8 and keeps 7.
    QTest::newRow("0-7") << 0.0 << 7.0 << List{0, 2, 4, 6, 8, 7} << List{1, 3, 5, 7, 9} << List{0, 2, 4, 6, 7}
                         << List{1, 3, 5, 7};
}

void TestBar::ticks()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(List, major);
    QFETCH(List, medium);
    QFETCH(List, paintedMajor);
    QFETCH(List, paintedMedium);
    Bar bar;
    bar.setProperty("maxValue", max);
    bar.setProperty("minValue", min);
    // Ticks such as 0.6 need not be exact in binary, so values are compared within 1e-9. The sizes
    // are compared first, which keeps the index valid for both lists.
    const auto near = [](const List &a, const List &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (std::fabs(a.at(i) - b.at(i)) > 1e-9)
                return false;
        return true;
    };
    QVERIFY2(near(bar.majorTicks(), major), QByteArray::number(bar.majorTicks().size()).constData());
    QVERIFY(near(bar.mediumTicks(), medium));
    QVERIFY(bar.minorTicks().isEmpty());
    // Both ends count as inside, and the comparison has no tolerance: a last tick that came out a
    // hair above the maximum would be dropped here and make the checks below fail.
    const auto inside = [&](const List &l) {
        List out;
        for (double t : l)
            if (min <= t && t <= max)
                out << t;
        return out;
    };
    QVERIFY(near(inside(bar.majorTicks()), paintedMajor));
    QVERIFY(near(inside(bar.mediumTicks()), paintedMedium));
}

void TestBar::nearZeroTicks()
{
    // -0.3 + 0.1 + 0.1 + 0.1 accumulates to a tiny non-zero value.
    Bar bar;
    bar.setProperty("minValue", -0.3);
    bar.setProperty("maxValue", 0.7);
    // contains compares exactly, so a remainder in the order of 1e-17 would not pass for 0.
    QVERIFY(bar.majorTicks().contains(0.0));
    for (const double t : bar.majorTicks() + bar.mediumTicks() + bar.minorTicks()) {
        QVERIFY2(t == 0 || std::fabs(t) > 1e-9, qPrintable(QString::number(t)));
        // With six digits the 'g' format turns to an exponent below 0.0001, so a remainder near
        // zero would be labelled as something like 3e-17.
        QVERIFY(!QString::number(t, 'g', 6).contains(QLatin1Char('e')));
    }
}

// total is the label's width in characters and places its number of decimals. On a left scale
// shorter texts are filled with blanks in front.
void TestBar::fixedWidthLabels_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12 on the left") << int(Bar::LeftScale) << 5 << 2 << 12.0 << "12.00";
    QTest::newRow("1.2345 cut") << int(Bar::LeftScale) << 5 << 2 << 1.2345 << " 1.23";
    // With two decimals this would be 123456.00, nine characters for a width of five, so the whole
    // width is filled with # instead of showing part of a number.
    QTest::newRow("too long") << int(Bar::LeftScale) << 5 << 2 << 123456.0 << "#####";
    // 1e+06 is exactly five characters long, so it fits and is not given decimals.
    QTest::newRow("exponent kept") << int(Bar::LeftScale) << 5 << 2 << 1e6 << "1e+06";
    // Without decimals 20.5 becomes 20, not 21, with three blanks in front to make five
    // characters.
    QTest::newRow("0 places") << int(Bar::LeftScale) << 5 << 0 << 20.5 << "   20";
    QTest::newRow("right scale left-justifies") << int(Bar::RightScale) << 5 << 1 << 3.0 << "3.0  ";
    QTest::newRow("not on a bottom scale") << int(Bar::BottomScale) << 5 << 2 << 12.0 << "12";
}

void TestBar::fixedWidthLabels()
{
    QFETCH(int, scale);
    QFETCH(int, total);
    QFETCH(int, places);
    QFETCH(double, value);
    QFETCH(QString, text);
    Bar bar;
    bar.setProperty("scalePosition", scale);
    bar.setProperty("isScaleLabelConfigEnable", true);
    bar.setProperty("scaleLabelTotalLength", total);
    bar.setProperty("scaleLabelDecimalPlaces", places);
    // The blanks are part of the comparison: "1.23" would not pass for " 1.23".
    QCOMPARE(bar.labelText(value), text);
}

void TestBar::bottomLabelStaysInside()
{
    Bar bar;
    bar.setFont(fixedFont());
    bar.setProperty("scalePosition", int(Bar::BottomScale));
    bar.setGeometry(QRectF(10, 10, 200, 60));
    const QFontMetrics fm(fixedFont());
    // Wide end labels centred on the bar's ends would pass the item's edges.
    bar.setProperty("maxValue", 100000.0);
    bar.setProperty("minValue", 99000.0);
    const QRect r = bar.labelRect(fm, 99000);
    const int w = fm.size(Qt::TextSingleLine, QStringLiteral("99000")).width();
    // Makes sure the case is a real one: centred on the bar's left end, the label would begin left
    // of the item's edge at x = 10.
    QVERIFY(bar.barRect().left() - w / 2 < 10);
    // The label is pushed inwards until it keeps 4 pixels from the item's edge, so it starts at
    // 14.
    QCOMPARE(r.left(), 10 + 4);
    const QRect last = bar.labelRect(fm, 100000);
    // QRect::right() is the last pixel inside, so one is added to get the edge: 10 + 200 - 4 =
    // 206.
    QCOMPARE(last.right() + 1, 10 + 200 - 4);
}

// A left or right scale goes with a vertical bar, a top or bottom scale with a horizontal one.
// Without a scale both directions are tried.
void TestBar::layoutPerScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("left") << int(Bar::LeftScale) << false << false;
    QTest::newRow("left, markers") << int(Bar::LeftScale) << true << false;
    QTest::newRow("right") << int(Bar::RightScale) << false << false;
    QTest::newRow("right, markers") << int(Bar::RightScale) << true << false;
    QTest::newRow("top") << int(Bar::TopScale) << false << true;
    QTest::newRow("top, markers") << int(Bar::TopScale) << true << true;
    QTest::newRow("bottom") << int(Bar::BottomScale) << false << true;
    QTest::newRow("bottom, markers") << int(Bar::BottomScale) << true << true;
    QTest::newRow("none, vertical") << int(Bar::NoScale) << false << false;
    QTest::newRow("none, horizontal") << int(Bar::NoScale) << false << true;
}

void TestBar::layoutPerScale()
{
    QFETCH(int, scale);
    QFETCH(bool, markers);
    QFETCH(bool, horizontal);
    Bar bar;
    bar.setFont(fixedFont());
    bar.setProperty("isHorizonal", horizontal);
    bar.setProperty("scalePosition", scale);
    bar.setProperty("limitMarkersEnable", markers);
    bar.setGeometry(QRectF(10.4, 20.6, 200, 150));
    render(&bar);
    QCOMPARE(bar.isHorizonal(), horizontal);
    // The geometry rounds to a 200 by 150 rectangle at 10, 21. Right and bottom are inclusive,
    // hence 10 + 200 - 1 = 209 and 21 + 150 - 1 = 170.
    const int L = 10, T = 21, R = 209, B = 170;
    const QFontMetrics fm(fixedFont());
    // Half a text line stays free past both ends of the bar, as room for the end labels.
    // Horizontal bars use the same height-based amount.
    const int hh = qRound(0.5 * fm.size(Qt::TextSingleLine, QStringLiteral("1")).height());
    // Markers take 8 pixels on the side facing away from the scale.
    const int m8 = markers ? 8 : 0;
    // The band beside the bar is as wide as the longest label of the default range, "100", plus 20
    // pixels. A horizontal bar uses the label's height in the same way.
    const int vBand = fm.size(Qt::TextSingleLine, QStringLiteral("100")).width() + 20;
    const int hBand = fm.size(Qt::TextSingleLine, QStringLiteral("100")).height() + 20;
    QRect expected;
    QPoint origin;
    switch (scale) {
    case Bar::LeftScale:
        expected = QRect(QPoint(L + vBand, T + hh + 2), QPoint(R - 4 - m8, B - hh - 2));
        origin = QPoint(expected.left() - 5, expected.top());
        break;
    case Bar::RightScale:
        expected = QRect(QPoint(L + 2 + m8, T + hh + 2), QPoint(R - vBand - 2, B - hh - 2));
        // One more than the 5 used on the left, because right() is itself a pixel of the bar: the
        // scale starts 5 pixels past the edge. The bottom scale does the same with bottom().
        origin = QPoint(expected.right() + 6, expected.top());
        break;
    case Bar::TopScale:
        expected = QRect(QPoint(L + hh + 2, T + hBand), QPoint(R - hh - 2, B - 4 - m8));
        origin = QPoint(expected.left(), expected.top() - 5);
        break;
    case Bar::BottomScale:
        expected = QRect(QPoint(L + hh + 2, T + 2 + m8), QPoint(R - hh - 2, B - hBand - 2));
        origin = QPoint(expected.left(), expected.bottom() + 6);
        break;
    // Without a scale no band is set aside, but an origin is still reported where a left or bottom
    // scale would have it.
    default:
        if (horizontal) {
            expected = QRect(QPoint(L + hh + 2, T + 2), QPoint(R - hh - 2, B - 2));
            origin = QPoint(expected.left(), expected.bottom() + 6);
        } else {
            expected = QRect(QPoint(L, T + hh + 2), QPoint(R - 4, B - hh - 2));
            origin = QPoint(expected.left() - 5, expected.top());
        }
    }
    QCOMPARE(bar.barRect(), expected);
    QCOMPARE(bar.scaleOrigin(), origin);
    if (horizontal) {
        QCOMPARE(bar.scaleLength(), expected.width());
        QCOMPARE(bar.pixelOf(0), expected.left());
        QCOMPARE(bar.pixelOf(100), expected.right());
    } else {
        QCOMPARE(bar.scaleLength(), expected.height());
        // y grows downwards, so the minimum is at the bottom row and the maximum at the top row,
        // both being pixels of the bar.
        QCOMPARE(bar.pixelOf(0), expected.bottom());
        QCOMPARE(bar.pixelOf(100), expected.top());
    }
}

// The range is the default 0 to 100. A value of 150 fills the bar and puts a yellow arrow at the
// maximum end, -5 leaves it empty with an olive arrow at the minimum end, and 50 fills the lower
// half with no arrow.
void TestBar::paintsValue_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("inverted");
    // Inside the bar, off the arrow and the text: the pixel next to the
    // minimum end and the one next to the maximum end.
    QTest::addColumn<QColor>("atMinimum");
    QTest::addColumn<QColor>("atMaximum");
    // The arrow, 12 pixels from the end it marks.
    QTest::addColumn<QColor>("arrowAtMinimum");
    QTest::addColumn<QColor>("arrowAtMaximum");
    const QColor blue(Qt::blue), white(Qt::white), olive(102, 102, 51), yellow(255, 255, 0);
    QTest::newRow("vertical 150") << int(Bar::LeftScale) << 150.0 << false << blue << blue << blue << yellow;
    QTest::newRow("vertical -5") << int(Bar::LeftScale) << -5.0 << false << white << white << olive << white;
    QTest::newRow("vertical 50") << int(Bar::LeftScale) << 50.0 << false << blue << white << blue << white;
    // The colours are those of "vertical 150" because the columns name the ends by value, not by
    // top and bottom.
    QTest::newRow("inverted 150") << int(Bar::LeftScale) << 150.0 << true << blue << blue << blue << yellow;
    QTest::newRow("horizontal 150") << int(Bar::BottomScale) << 150.0 << false << blue << blue << blue << yellow;
    QTest::newRow("horizontal -5") << int(Bar::BottomScale) << -5.0 << false << white << white << olive << white;
}

void TestBar::paintsValue()
{
    QFETCH(int, scale);
    QFETCH(double, value);
    QFETCH(bool, inverted);
    QFETCH(QColor, atMinimum);
    QFETCH(QColor, atMaximum);
    QFETCH(QColor, arrowAtMinimum);
    QFETCH(QColor, arrowAtMaximum);
    Bar bar;
    bar.setFont(fixedFont());
    bar.setProperty("scalePosition", scale);
    bar.setProperty("invertedAppearance", inverted);
    bar.setProperty("barBgColor", QColor(Qt::white));
    bar.setProperty("initialized", true);
    bar.setGeometry(QRectF(0, 0, 200, 240));
    bar.slot_tagValueChanged(value, 0);
    const QImage img = render(&bar);
    const QRect r = bar.barRect();
    const bool horizontal = scale == Bar::BottomScale;
    // Finds which edge stands for the minimum; inverting a vertical bar swaps top and bottom. dir
    // then points from the minimum to the maximum: for an upright bar it is -1, so minEnd + 2 *
    // dir lies two pixels above the bottom.
    const int minEnd = horizontal ? r.left() : (inverted ? r.top() : r.bottom());
    const int maxEnd = horizontal ? r.right() : (inverted ? r.bottom() : r.top());
    const int dir = maxEnd > minEnd ? 1 : -1;
    // Reads the pixel at a position along the bar, either two pixels in from its long edge, where
    // the arrow does not reach, or on the centre line, where it is drawn.
    const auto at = [&](int along, bool offArrow) {
        const int across = offArrow ? (horizontal ? r.top() + 2 : r.left() + 2)
                                    : (horizontal ? r.top() + (r.height()) / 2 : r.left() + r.width() / 2);
        return horizontal ? img.pixelColor(along, across) : img.pixelColor(across, along);
    };
    // Two pixels in from either end, clear of the outline.
    QCOMPARE(at(minEnd + 2 * dir, true), atMinimum);
    QCOMPARE(at(maxEnd - 2 * dir, true), atMaximum);
    // Twenty pixels in from the end, on the centre line: deep enough to hit the arrow's body.
    QCOMPARE(at(minEnd + 20 * dir, false), arrowAtMinimum);
    QCOMPARE(at(maxEnd - 20 * dir, false), arrowAtMaximum);
}

void TestBar::limitStates()
{
    Bar bar;
    bar.setProperty("barBgColor", QColor(Qt::white));
    bar.setProperty("initialized", true);
    bar.setProperty("normalColor", QColor(Qt::blue));
    // A spy records what is emitted after it was made, so it has to exist before the first state
    // change.
    QSignalSpy flash(&bar, &Bar::limitFlash);
    // The animation's flashing step exchanges the colours meanwhile.
    bar.setBarBgColor(Qt::green);
    // State 4 colours the bar red, and entering it also puts back the white background that was
    // set before initialized, so the green of a flashing step does not stay.
    bar.slot_tagValueChanged(90, 4);
    QCOMPARE(bar.barColor(), QColor(Qt::red));
    QCOMPARE(bar.barBgColor(), QColor(Qt::white));
    bar.slot_tagValueChanged(95, 4);
    // Going from state 4 to 4 and then to 1 stays among the limit states, so no further signal
    // comes. The signal marks the change between normal and limit, not each new value.
    bar.slot_tagValueChanged(99, 1);
    QCOMPARE(flash.size(), 1);
    QCOMPARE(flash.at(0).at(0).toBool(), true);
    bar.setBarBgColor(Qt::green);
    // Back in state 0 the signal carries false, the normal colour returns and the green set in
    // between is undone again.
    bar.slot_tagValueChanged(50, 0);
    QCOMPARE(flash.size(), 2);
    QCOMPARE(flash.at(1).at(0).toBool(), false);
    QCOMPARE(bar.barColor(), QColor(Qt::blue));
    QCOMPARE(bar.barBgColor(), QColor(Qt::white));
    bar.slot_tagValueChanged(10, 5);
    QCOMPARE(bar.barColor(), QColor(Qt::yellow));
    QCOMPARE(flash.size(), 3);
}

void TestBar::invalidValueKeepsShownValue()
{
    Bar bar;
    bar.slot_tagValueChanged(42, 0);
    QSignalSpy flash(&bar, &Bar::limitFlash);
    // The text is no number, so 42 stays on show, but the state that came with it still counts:
    // the bar turns red and starts flashing.
    bar.slot_tagValueChanged(QStringLiteral("#####"), 4);
    QCOMPARE(bar.value(), 42.0);
    QCOMPARE(bar.barColor(), QColor(Qt::red));
    QCOMPARE(flash.size(), 1);
    // An invalid QVariant would convert to 0; the bar must not take that for a value.
    bar.slot_tagValueChanged(QVariant(), 0);
    QCOMPARE(bar.value(), 42.0);
    QCOMPARE(bar.barColor(), QColor(Qt::blue));
}

void TestBar::rangeTags()
{
    Bar bar;
    // A minimum that cannot be read as a number leaves the old one in place.
    bar.slot_minTagValueChanged(QStringLiteral("#####"), 0);
    QCOMPARE(bar.minValue(), 0.0);
    bar.slot_maxTagValueChanged(250, 0);
    bar.slot_minTagValueChanged(50, 0);
    QCOMPARE(bar.minValue(), 50.0);
    QCOMPARE(bar.maxValue(), 250.0);
    // The ticks are worked out anew from the changed range and start at its minimum.
    QCOMPARE(bar.majorTicks().first(), 50.0);
    // A minimum above the current maximum of 250 moves the maximum to one above itself, 301, so
    // the range does not become empty or reversed.
    bar.slot_minTagValueChanged(300, 0);
    QCOMPARE(bar.minValue(), 300.0);
    QCOMPARE(bar.maxValue(), 301.0);
}

void TestBar::limitLines_data()
{
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("inside the range") << 80.0 << 20.0 << true;
    // Limits equal to the ends of the range are expected to get neither a line nor a marker.
    QTest::newRow("on the range ends") << 100.0 << 0.0 << false;
}

void TestBar::limitLines()
{
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(bool, drawn);
    ItemRig rig;
    rig.addTag(601, 3);
    ProjectWriter::Limit limits;
    limits.tagId = 601;
    // Entry 0 carries the high limit and entry 3 the low one, here and in
    // keptPartsMatchDirectDrawing.
    limits.kinds[0] = 1;
    limits.values[0] = high;
    limits.kinds[3] = 1;
    limits.values[3] = low;
    rig.fixture.writer.limits << limits;
    QVERIFY(rig.start());
    Bar bar;
    bar.setFont(fixedFont());
    // The tag id is the bar's one link to the limits; no limit is set on the bar itself.
    bar.setTagId(601);
    bar.setProperty("limitMarkersEnable", true);
    bar.setProperty("barBgColor", QColor(Qt::white));
    bar.setProperty("initialized", true);
    bar.setGeometry(QRectF(0, 0, 120, 240));
    bar.slot_tagValueChanged(50, 0);
    const QImage img = render(&bar);
    const QRect r = bar.barRect();
    for (const auto &limit : {qMakePair(high, QColor(Qt::red)), qMakePair(low, QColor(Qt::yellow))}) {
        const int q = bar.pixelOf(limit.first);
        int black = 0;
        // Counts the black pixels of the limit's row between the two outline columns, which are
        // black in themselves and would spoil the count.
        for (int x = r.left() + 1; x < r.right(); ++x)
            black += img.pixelColor(x, q) == QColor(Qt::black);
        // The dashed line: one pixel in four black, over a white line.
        const int inside = r.right() - r.left() - 1;
        // With 80 pixels inside, a dashed line gives about 20 black ones; two more or less are
        // allowed for where the dashes begin. The marker is looked for 4 pixels right of the bar.
        if (drawn) {
            QVERIFY2(qAbs(black - inside / 4) <= 2, qPrintable(QString::number(black)));
            QCOMPARE(img.pixelColor(r.right() + 4, q), limit.second);
        } else {
            // A limit on the end of the range falls on the outline's own row, which may be black
            // right across. Otherwise there must be clearly fewer black pixels than dashes would
            // give.
            QVERIFY(black < inside / 8 || black == inside);
            QVERIFY(img.pixelColor(r.right() + 4, q) != limit.second);
        }
    }
}

// A bar painted before a change shows what a new bar set up the same way shows.
void TestBar::repaintMatchesFreshItem_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("value") << 0;
    QTest::newRow("property") << 1;
    QTest::newRow("resize") << 2;
    QTest::newRow("limit colour") << 3;
    QTest::newRow("flash colours") << 4;
    QTest::newRow("inverted, antialiased") << 5;
}

void TestBar::repaintMatchesFreshItem()
{
    QFETCH(int, step);
    // Sets the whole bar up, with the one change picked by step or without it. The unchanged bar
    // is 90 by 240 with value 20 in state 0.
    const auto apply = [step](Bar &b, bool changed) {
        b.setGeometry(QRectF(0, 0, step == 2 && changed ? 120 : 90, step == 2 && changed ? 200 : 240));
        b.slot_tagValueChanged(step == 0 && changed ? 73.5 : 20, step == 3 && changed ? 1 : 0);
        if (step == 1 && changed)
            b.setProperty("minValue", 10.0);
        if (step == 4 && changed) {
            b.setBarColor(Qt::magenta);
            b.setBarBgColor(Qt::green);
        }
        if (step == 5 && changed)
            b.setProperty("invertedAppearance", true);
    };
    const auto paint = [step](Bar &b) {
        QImage img(300, 300, QImage::Format_ARGB32);
        // A ground unlike the bar's background shows where it is left bare.
        img.fill(step == 5 ? Qt::darkCyan : Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, step == 5);
        b.paint(&p, nullptr, nullptr);
        return img;
    };
    // This bar is painted before the change, so a part kept from that paint and not renewed would
    // make it differ from the fresh one.
    Bar reused;
    apply(reused, false);
    paint(reused);
    apply(reused, true);
    Bar fresh;
    apply(fresh, true);
    QCOMPARE(paint(reused), paint(fresh));
}

// The scale, the outline with the limit lines and markers, and the value
// text are blitted from kept images: on any ground, under any painter
// state, a repaint after a value change shows what drawing all of it in
// place shows (a recorded picture takes no blits and replays the commands).
void TestBar::keptPartsMatchDirectDrawing_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("limits");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("painter");
    struct Case
    {
        const char *name;
        int scale;
        bool inverted, limits;
        QSizeF size;
        double value;
    };
    const Case cases[] = {
        {"left scale", Bar::LeftScale, false, false, QSizeF(90, 240), 150},
        {"right scale, inverted, limits", Bar::RightScale, true, true, QSizeF(100, 230), -5},
        {"top scale, limits", Bar::TopScale, false, true, QSizeF(260, 90), 57.5},
        {"bottom scale, inverted, limits", Bar::BottomScale, true, true, QSizeF(250, 100), 33},
        {"bottom scale, inverted", Bar::BottomScale, true, false, QSizeF(250, 100), 150},
        {"no scale", Bar::NoScale, false, false, QSizeF(60, 200), 150},
        {"narrow, arrow wider than the bar", Bar::LeftScale, false, true, QSizeF(60, 70), 150},
    };
    // Crosses the cases with the painter states; the row name joins both, since a case name alone
    // would repeat.
    for (const QString &painter : PainterStates::names())
        for (const Case &c : cases)
            QTest::addRow("%s, %s", c.name, qPrintable(painter))
                << c.scale << c.inverted << c.limits << c.size << c.value << painter;
}

void TestBar::keptPartsMatchDirectDrawing()
{
    QFETCH(int, scale);
    QFETCH(bool, inverted);
    QFETCH(bool, limits);
    QFETCH(QSizeF, size);
    QFETCH(double, value);
    QFETCH(QString, painter);
    ItemRig rig;
    rig.addTag(601, 3);
    ProjectWriter::Limit limit;
    limit.tagId = 601;
    limit.kinds[0] = 1;
    limit.values[0] = 80;
    limit.kinds[3] = 1;
    limit.values[3] = 20;
    rig.fixture.writer.limits << limit;
    QVERIFY(rig.start());
    Bar bar;
    bar.setFont(fixedFont());
    // The project has limits in every row, but the bar gets the tag only where the row asks for
    // them.
    if (limits)
        bar.setTagId(601);
    bar.setProperty("scalePosition", scale);
    bar.setProperty("invertedAppearance", inverted);
    bar.setProperty("limitMarkersEnable", limits);
    bar.setProperty("barBgColor", QColor(Qt::white));
    bar.setProperty("initialized", true);
    bar.setGeometry(QRectF(QPointF(0, 0), size));
    // The pattern shows where a blit covers ground that direct drawing leaves bare, and twice the
    // item's size leaves room to see paint outside the item.
    const QImage ground = PainterStates::patternedGround(size.toSize() * 2);
    const auto draw = [&bar](QPainter *p) { bar.paint(p, nullptr, nullptr); };
    const auto paint = [&] { return PainterStates::paintedOn(ground, painter, draw); };
    // A first paint with another value fills the kept images, so the values below meet a bar that
    // already holds some.
    bar.slot_tagValueChanged(64, 0);
    paint();
    // New values, each painted twice: the second paint comes wholly from
    // what is kept.
    for (const double v : {value, 0.0, 100.0, 41.0}) {
        // The row's own value, which may lie outside the range, is followed by both ends of the
        // range and a value between them.
        bar.slot_tagValueChanged(v, 0);
        paint();
        const QImage kept = paint();
        // The same bar draws again with the same value, so the way it is painted is the one
        // difference. The images must agree in every pixel, with no tolerance.
        const QImage direct = PainterStates::replayedOn(ground, painter, draw);
        QVERIFY2(kept == direct, qPrintable(QString::number(v)));
    }
}

// Supplies a main that creates the QApplication the fonts and the style need and then runs the
// private slots. The moc file is included because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestBar)
#include "tst_bar.moc"
