// The setting curve view on a running project: the curve loaded from and
// saved to an array tag of the memory PLC, the ruler's index and value in
// two tags, and every editing operation.
#include "BufferTrendView.h"
#include "CubicSpline.h"
#include "ItemRig.h"
#include "PlcMemoryDriver.h"
#include "SceneDamage.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QDataStream>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int ArrayTag = 105;
constexpr int XTag = 106;
constexpr int YTag = 107;
// The length of the array tag and the point amount the view expects. shortCurveIsLeftAlone() makes
// the two differ on purpose.
constexpr int Points = 100;
constexpr int ControlTag = 108;
constexpr int TriggerTag = 109;
constexpr int Right = 12;

// Packs each value into two bytes, low byte first, as the array tag holds them: 300 is 0x012C and
// becomes 2C 01. Bits above the lower 16 are dropped.
QByteArray words(const QList<int> &values)
{
    QByteArray out;
    for (int v : values) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    }
    return out;
}

// Whole-number view of the curve for exact comparison. After a spline the curve holds fractions,
// so tests of splined points read curve() instead.
QList<int> ints(const BufferTrendView *v)
{
    QList<int> out;
    for (int i = 0; i < v->curve().size(); ++i)
        out << v->pointValue(i);
    return out;
}

// The curve the spline through the knots gives, from the values in `from`.
QList<QVariant> splined(QList<QVariant> from, const QList<int> &knots)
{
    // The spline takes whole-number knots, so curve values are rounded first. The list came in by
    // value, and evaluate() overwrites this copy and not the caller's curve.
    std::vector<int> xs, ys;
    for (int k : knots) {
        xs.push_back(k);
        ys.push_back(qRound(from.at(k).toDouble()));
    }
    CubicSpline s;
    s.setPoints(xs.data(), ys.data(), int(xs.size()));
    s.evaluate(from);
    return from;
}
} // namespace

// init() sets up the project and loaded() a view with a known curve. Curve values are tenths, from
// 0 to 1000, while the value tag and the entry function use units: 255 in the curve is 25.5 in the
// tag.
class BufferTrendViewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadDrawAndSave();
    void coordinatePos_data();
    void coordinatePos();
    void pinnedValues_data();
    void pinnedValues();
    void dividingLines();
    void stretchInsideBlock();
    void stretchOnLineAndWholeCurve();
    void thickness_data();
    void thickness();
    void smoothing();
    void fitting();
    void convertAndReset();
    void shortCurveIsLeftAlone();
    void keysNeedTheRight();
    void trendsInOrder();

private:
    // A view with a loaded curve of the given values (i * 5 by default).
    BufferTrendView *loaded(const std::function<int(int)> &value = [](int i) { return i * 5; });
    void paint(BufferTrendView *v);

    std::unique_ptr<ItemRig> rig;
};

void BufferTrendViewTest::init()
{
    rig.reset(new ItemRig);
    rig->addTag(ArrayTag, 4, 1, QStringLiteral("VW 100"), 2 * Points);
    // Has to follow the array tag's addTag() directly, because last() would be another tag after
    // the next call. 100 values of two bytes fill the 200 bytes given above.
    rig->fixture.writer.tags.last().count = Points;
    rig->addTag(XTag, 5);
    rig->addTag(YTag, 7);
    rig->addTag(ControlTag, 5);
    rig->addTag(TriggerTag, 5);
    ProjectWriter::TrendRecord a;
    a.kind = 0;
    a.keyLow = 3;
    a.style = 3;
    for (int &s : a.sources)
        s = -1;
    a.sources[0] = ArrayTag;
    a.sources[2] = ControlTag;
    a.sources[3] = TriggerTag;
    a.sources[6] = 0;
    a.sources[7] = 0;
    a.sources[9] = Points;
    // A copy of the first record with style 0 instead of 3. It is stored second, which lets
    // trendsInOrder() see that the view sorts them.
    ProjectWriter::TrendRecord b = a;
    b.style = 0;
    rig->fixture.writer.trends << a << b;
    rig->setRight(Right, true);
    QVERIFY(rig->start());
}

void BufferTrendViewTest::cleanup()
{
    // The trends refer to tags of the rig's project, so the manager goes before the rig.
    TrendManager::destroyInstance();
    rig.reset();
}

// Calls the item's paint() directly, without going through the scene, so a test can draw at any
// stage of its work.
void BufferTrendViewTest::paint(BufferTrendView *v)
{
    QImage img(v->boundingRect().size().toSize(), QImage::Format_ARGB32);
    QPainter p(&img);
    QStyleOptionGraphicsItem opt;
    v->paint(&p, &opt, nullptr);
}

// Puts a view with the given values on the rig's scene, which then owns it. At 420 by 220 the plot
// is 400 wide between borders of 10, so each of the 100 points takes 4 pixels and point i lies at
// 10 + 4 * i.
BufferTrendView *BufferTrendViewTest::loaded(const std::function<int(int)> &value)
{
    auto *v = new BufferTrendView;
    rig->scene.addItem(v);
    v->setGeometry(QRectF(0, 0, 420, 220));
    // Set before loading, since loading already writes the ruler's index and value to these two
    // tags.
    v->setProperty("xTagId", XTag);
    v->setProperty("yTagId", YTag);
    // Shown before a script loads the curve.
    paint(v);
    QList<int> values;
    for (int i = 0; i < Points; ++i)
        values << value(i);
    rig->setPlcBytes(ArrayTag, words(values));
    // Brings the tag up to date with the new PLC bytes; otherwise the view could load older
    // values.
    readTagNow(ArrayTag);
    v->loadSettingCurve(ArrayTag);
    paint(v);
    return v;
}

void BufferTrendViewTest::loadDrawAndSave()
{
    auto *v = new BufferTrendView;
    rig->scene.addItem(v);
    v->setGeometry(QRectF(0, 0, 420, 220));
    // Before loading: the ruler in the middle, nothing to edit.
    paint(v);
    QCOMPARE(v->rulerX(), 10 + 0.5 * 400);
    // Editing calls without a curve must return quietly. The ruler and the dividing lines depend
    // on the point amount alone and already work.
    v->stretchBlockCurve();
    v->resetBlockCurve();
    QVERIFY(v->curve().isEmpty());
    v->setCoordinatePos(30);
    v->addDividingLine();
    QCOMPARE(v->dividingLines(), (QList<int>{0, 30, 99}));
    delete v;

    v = loaded();
    QCOMPARE(v->curve().size(), Points);
    QCOMPARE(v->pointValue(99), 495);
    // Point 0 on the left border, point 99 one step before the right one.
    QCOMPARE(v->pointX(0), 10.0);
    // 10 + 99 * 4 = 406: the axis has room for 100 steps and the last point begins the last of
    // them.
    QCOMPARE(v->pointX(99), 410.0 - 4);
    // 1000 on the top border, 0 two pixels above the bottom border line.
    QCOMPARE(int(v->valueY(1000)), 9);
    // 1000 tenths span 200 pixels, from 209 up to 9, so 5 tenths make one pixel.
    QCOMPARE(int(v->valueY(0)), 209);
    // The ruler in the middle gave its tags on loading.
    QCOMPARE(getTagValue(XTag).toInt(), 50);
    // Point 50 holds 50 * 5 = 250 tenths, which the tag gets as 25.0.
    QCOMPARE(getTagValue(YTag).toDouble(), 25.0);
    v->setCoordinatePos(1);
    v->stretchBlockCurve(); // the whole curve is one block: nothing
    v->setCoordinatePosTagValue(QVariant(12.0));
    // Forgets earlier writes, so that the ones seen below come from saving.
    rig->plc()->clearWrites();
    v->saveSettingCurve();
    QVERIFY(!rig->plc()->writes().isEmpty());
    QList<int> expected;
    for (int i = 0; i < Points; ++i)
        expected << (i == 1 ? 120 : i * 5);
    // The whole array is written, including the one edited point: 12.0 entered at index 1 is
    // stored as 120.
    QCOMPARE(rig->plc()->writes().last().second, words(expected));
}

void BufferTrendViewTest::coordinatePos_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("index");
    // Positions outside the curve are moved to the nearest end and not refused.
    QTest::newRow("below") << -3 << 0;
    QTest::newRow("above") << 150 << 99;
    QTest::newRow("inside") << 40 << 40;
    QTest::newRow("last") << 99 << 99;
}

void BufferTrendViewTest::coordinatePos()
{
    QFETCH(int, asked);
    QFETCH(int, index);
    BufferTrendView *v = loaded();
    v->setCoordinatePos(asked);
    QCOMPARE(v->rulerIndex(), index);
    QCOMPARE(v->rulerX(), 10.0 + index * 4);
    QCOMPARE(getTagValue(XTag).toInt(), index);
    // The tag value follows the clamped index: asking for 150 gives point 99, 495 tenths and 49.5.
    QCOMPARE(getTagValue(YTag).toDouble(), double(float(index * 5) / 10.0f));
}

void BufferTrendViewTest::pinnedValues_data()
{
    QTest::addColumn<double>("entered");
    QTest::addColumn<int>("stored");
    // Entries snap to the nearest 5 tenths: 25.37 is 253.7 and goes up to 255, while 25.22 is
    // 252.2 and goes down to 250. The result is held between 0 and 1000.
    QTest::newRow("25.37") << 25.37 << 255;
    QTest::newRow("25.22") << 25.22 << 250;
    QTest::newRow("above range") << 130.0 << 1000;
    QTest::newRow("negative") << -4.0 << 0;
}

void BufferTrendViewTest::pinnedValues()
{
    QFETCH(double, entered);
    QFETCH(int, stored);
    BufferTrendView *v = loaded();
    v->setCoordinatePos(25);
    v->setCoordinatePosTagValue(QVariant(entered));
    QCOMPARE(v->pointValue(25), stored);
    QCOMPARE(v->pinnedPoints().value(25), stored);
    // Entering one value also pins both ends at their present values, which gives a later fitting
    // its outer points.
    QCOMPARE(v->pinnedPoints().value(0), 0);
    QCOMPARE(v->pinnedPoints().value(99), 495);
    // The ruler tags are written when the ruler moves onto it.
    v->moveCoordinateLine(true);
    // true moves the ruler one point left and false one point right, so the pair goes to 24 and
    // returns to 25 with fresh tags.
    v->moveCoordinateLine(false);
    QCOMPARE(getTagValue(YTag).toDouble(), double(float(stored) / 10.0f));
    QCOMPARE(getTagValue(XTag).toInt(), 25);
}

void BufferTrendViewTest::dividingLines()
{
    BufferTrendView *v = loaded();
    v->setCoordinatePos(40);
    v->addDividingLine();
    QCOMPARE(v->dividingLines(), (QList<int>{0, 40, 99}));
    // On an existing line: nothing.
    v->addDividingLine();
    QCOMPARE(v->dividingLines(), (QList<int>{0, 40, 99}));
    v->setCoordinatePos(20);
    v->addDividingLine();
    // A new line is put in by position and not at the end of the list; the blocks are the spans
    // between neighbours.
    QCOMPARE(v->dividingLines(), (QList<int>{0, 20, 40, 99}));
    QVERIFY(v->rulerOnLine());
    // A ruler on a line belongs to the block that starts there: 20 is the second line, so this is
    // block 1.
    QCOMPARE(v->currentBlock(), 1);
    // The lines at both ends bound the curve and cannot be removed.
    for (int end : {0, 99}) {
        v->setCoordinatePos(end);
        v->removeDividingLine();
        QCOMPARE(v->dividingLines(), (QList<int>{0, 20, 40, 99}));
    }
    v->setCoordinatePos(40);
    v->removeDividingLine();
    QCOMPARE(v->dividingLines(), (QList<int>{0, 20, 99}));
    QVERIFY(!v->rulerOnLine());
    // Without the line at 40 the ruler stands in the block from 20 to 99, which again has number
    // 1.
    QCOMPARE(v->currentBlock(), 1);
    // A later, smaller point amount takes the lines past it away.
    v->setPointAmount(15);
    paint(v);
    // With 15 points the last index is 14: the line at 20 is gone and the end line has moved in
    // from 99.
    QCOMPARE(v->dividingLines(), (QList<int>{0, 14}));
}

void BufferTrendViewTest::stretchInsideBlock()
{
    // A zigzag, so that points touched by the spline differ clearly from untouched ones.
    BufferTrendView *v = loaded([](int i) { return 300 + (i % 7) * 10; });
    v->setCoordinatePos(20);
    v->addDividingLine();
    v->setCoordinatePos(40);
    v->addDividingLine();
    v->setCoordinatePos(25);
    QList<QVariant> before = v->curve();
    v->stretchBlockCurve();
    // Mid 30: the point a quarter into the block moves; the spline goes
    // through 19, 20, 25, 40 and 41 and writes 19 up to 40.
    before[25] = QVariant(qRound(before.at(25).toDouble()) + 5);
    // The knots one point outside each line tie the new shape to the neighbouring blocks, so it
    // does not break off at the lines.
    const QList<QVariant> expected = splined(before, {19, 20, 25, 40, 41});
    for (int i = 0; i < Points; ++i)
        QVERIFY2(std::fabs(v->curve().at(i).toDouble() - expected.at(i).toDouble()) < 1e-9, qPrintable(QString::number(i)));
    // 25 % 7 is 4, so the point goes from 340 to 345.
    QCOMPARE(v->pointValue(25), 300 + (25 % 7) * 10 + 5);
    // The last knot guides the spline but keeps its value of 360, whereas point 30 inside the
    // block leaves its 320.
    QCOMPARE(v->curve().at(41).toDouble(), double(300 + (41 % 7) * 10));
    QVERIFY(v->curve().at(30).toDouble() != double(300 + (30 % 7) * 10));
    // Right of the middle the point a quarter before the end moves down.
    v->setCoordinatePos(36);
    // Read after the first stretch, which has already changed this point. With the ruler at 36,
    // past the middle at 30, the moved point is 40 - 20 / 4 = 35 and not the ruler's own.
    const int at35 = v->pointValue(35);
    v->shrinkBlockCurve();
    QCOMPARE(v->pointValue(35), at35 - 5);
}

// On a dividing line only that one point changes, by 5 tenths, and its tag follows at once.
void BufferTrendViewTest::stretchOnLineAndWholeCurve()
{
    BufferTrendView *v = loaded([](int i) { return i == 40 ? 998 : 100; });
    v->setCoordinatePos(40);
    v->addDividingLine();
    const QList<int> before = ints(v);
    v->stretchBlockCurve();
    QList<int> expected = before;
    // 998 + 5 would be 1003 and is held at 1000. Shrinking starts from there and gives 995, not
    // the old 998.
    expected[40] = 1000;
    QCOMPARE(ints(v), expected);
    v->shrinkBlockCurve();
    expected[40] = 995;
    QCOMPARE(ints(v), expected);
    QCOMPARE(getTagValue(YTag).toDouble(), 99.5);
    v->removeDividingLine();
    v->setCoordinatePos(70);
    v->stretchBlockCurve();
    // With the line removed the curve is a single block again, and stretching it does nothing.
    QCOMPARE(ints(v), expected);
}

void BufferTrendViewTest::thickness_data()
{
    QTest::addColumn<int>("largest");
    QTest::addColumn<int>("perMille");
    QTest::addColumn<bool>("changes");
    // 950 * 1.1 = 1045 would pass 1000, so the change is refused for the whole curve and no point
    // is cut off. 900 * 1.1 = 990 still fits.
    QTest::newRow("950 by 10 % is too high") << 950 << 100 << false;
    QTest::newRow("900 by 10 %") << 900 << 100 << true;
    QTest::newRow("thinner") << 950 << -100 << true;
    // A factor of 0 is allowed and flattens the curve to zero; at -1100 the factor is -0.1 and 30
    // would become -3.
    QTest::newRow("to nothing") << 950 << -1000 << true;
    // The smallest value, 30, would fall below zero.
    QTest::newRow("below zero") << 950 << -1100 << false;
}

void BufferTrendViewTest::thickness()
{
    QFETCH(int, largest);
    QFETCH(int, perMille);
    QFETCH(bool, changes);
    BufferTrendView *v = loaded([largest](int i) { return i == 10 ? largest : 30 + i * 3; });
    const QList<int> before = ints(v);
    v->setWholeCurveThickness(perMille);
    QList<int> expected = before;
    // Results are cut to whole numbers, not rounded: 33 * 1.1 = 36.3 becomes 36.
    if (changes)
        for (int &x : expected)
            x = int(x * (1 + perMille / 1000.0));
    QCOMPARE(ints(v), expected);
}

void BufferTrendViewTest::smoothing()
{
    BufferTrendView *v = loaded([](int i) { return (i * 37) % 200 + 100; });
    // A knot on every 10th point plus the last one, 99, since 100 lies outside the curve. Worked
    // out before smoothing, while the curve still has its old values.
    const QList<QVariant> expected = splined(v->curve(), {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 99});
    v->smoothWholeCurve(10);
    for (int i = 0; i < Points; ++i)
        QVERIFY(std::fabs(v->curve().at(i).toDouble() - expected.at(i).toDouble()) < 1e-9);
    const QList<QVariant> smoothed = v->curve();
    // A step of 0 would never get past the first knot, so it must change nothing.
    v->smoothWholeCurve(0);
    QCOMPARE(v->curve(), smoothed);
}

void BufferTrendViewTest::fitting()
{
    BufferTrendView *v = loaded([](int) { return 0; });
    v->setCoordinatePos(50);
    v->setCoordinatePosTagValue(QVariant(50.0)); // pins 0, 99 and 50
    v->resetBlockCurve();
    // Resetting drops the pins together with the values, so the next entry starts from the two
    // ends again.
    QVERIFY(v->pinnedPoints().isEmpty());
    // Only the two ends pinned: fitting does nothing.
    v->setCoordinatePos(0);
    v->setCoordinatePosTagValue(QVariant(0.0));
    // The entry is at an end itself, so pinning both ends adds just one more point.
    QCOMPARE(v->pinnedPoints().size(), 2);
    v->curveFitting();
    QCOMPARE(ints(v), QVector<int>(Points, 0).toList());
    // Five pinned points: straight lines between them.
    const QList<QPair<int, double>> pins{{20, 40.0}, {50, 10.0}, {80, 70.0}};
    for (const auto &p : pins) {
        v->setCoordinatePos(p.first);
        v->setCoordinatePosTagValue(QVariant(p.second));
    }
    v->curveFitting();
    // Halfway between 0 at point 0 and 400 at point 20. Point 35 is halfway from 400 down to 100,
    // which makes 250.
    QCOMPARE(v->pointValue(10), 200);
    QCOMPARE(v->curve().at(35).toDouble(), 400 + 15 * (100 - 400) / 30.0);
    QCOMPARE(v->pointValue(65), 400);
    QCOMPARE(v->pointValue(99), 0);
    // Seven or more: the spline through them.
    for (const auto &p : QList<QPair<int, double>>{{30, 30.0}, {60, 20.0}}) {
        v->setCoordinatePos(p.first);
        v->setCoordinatePosTagValue(QVariant(p.second));
    }
    // Each entry has already put its value into the curve, so the knots can be read from there;
    // what the straight lines left between them does not matter.
    const QList<QVariant> expected = splined(v->curve(), {0, 20, 30, 50, 60, 80, 99});
    v->curveFitting();
    // A spline can swing above its knots, hence the upper limit of 1000 on the expected values.
    for (int i = 0; i < Points; ++i)
        QVERIFY(std::fabs(v->curve().at(i).toDouble() - qMin(1000.0, expected.at(i).toDouble())) < 1e-9);
}

void BufferTrendViewTest::convertAndReset()
{
    BufferTrendView *v = loaded([](int i) { return i == 10 ? 100 : i == 30 ? 300 : 999; });
    for (int at : {10, 30}) {
        v->setCoordinatePos(at);
        v->addDividingLine();
    }
    // On a line: nothing.
    v->convertBlockCurveToLine();
    QCOMPARE(v->pointValue(20), 999);
    v->setCoordinatePos(17);
    v->convertBlockCurveToLine();
    // The line rises 200 over 20 points, 10 per point, so the ruler at 17 shows 170 tenths, or
    // 17.0. The points on the dividing lines give the ends and stay as they are.
    for (int x = 11; x < 30; ++x)
        QCOMPARE(v->curve().at(x).toDouble(), 100 + (x - 10) * 200 / 20.0);
    QCOMPARE(v->pointValue(31), 999);
    QCOMPARE(getTagValue(YTag).toDouble(), 17.0);
    v->resetBlockCurve();
    // The ruler is in the middle block, yet every point of the curve becomes 0. Only the dividing
    // lines survive a reset.
    QCOMPARE(ints(v), QVector<int>(Points, 0).toList());
    QCOMPARE(v->dividingLines(), (QList<int>{0, 10, 30, 99}));
    QCOMPARE(getTagValue(YTag).toDouble(), 0.0);
}

void BufferTrendViewTest::shortCurveIsLeftAlone()
{
    BufferTrendView *v = loaded();
    v->setCoordinatePos(20);
    v->addDividingLine();
    v->setCoordinatePos(25);
    // No ruler position in this test is 7, so the value is gone if any operation writes the index
    // tag.
    QVERIFY(setTagValue(XTag, 7));
    // The array holds 100 values; the view now expects 120.
    v->setPointAmount(120);
    rig->plc()->clearWrites();
    v->saveSettingCurve();
    QVERIFY(rig->plc()->writes().isEmpty());
    const QList<QVariant> before = v->curve();
    // The order counts for the final ruler check: the position is first set to 110 and then moved
    // one to the right.
    const std::function<void()> operations[] = {
        [v] { v->stretchBlockCurve(); },           [v] { v->shrinkBlockCurve(); },
        [v] { v->convertBlockCurveToLine(); },     [v] { v->resetBlockCurve(); },
        [v] { v->linearFitting(); },               [v] { v->curveFitting(); },
        [v] { v->setWholeCurveThickness(100); },   [v] { v->smoothWholeCurve(10); },
        [v] { v->setCoordinatePosTagValue(9.0); }, [v] { v->setCoordinatePos(110); },
        [v] { v->moveCoordinateLine(false); },     [v] { v->writeRulerTags(); },
    };
    // Each operation must return without touching a curve shorter than the point amount, and
    // painting such a curve must work too.
    for (const auto &op : operations) {
        op();
        paint(v);
        QCOMPARE(v->curve(), before);
    }
    QVERIFY(v->pinnedPoints().isEmpty());
    QCOMPARE(getTagValue(XTag).toInt(), 7);
    // The ruler itself may move on the longer axis.
    QCOMPARE(v->rulerIndex(), 111);
    // No points at all count as one: drawing and editing stay bounded.
    v->setPointAmount(0);
    paint(v);
    v->smoothWholeCurve(1);
    v->setCoordinatePos(5);
    QCOMPARE(v->rulerIndex(), 0);
    // With one point the first and last index are both 0, and both end lines stay in the list.
    QCOMPARE(v->dividingLines(), (QList<int>{0, 0}));
    QCOMPARE(v->curve(), before);
}

void BufferTrendViewTest::keysNeedTheRight()
{
    BufferTrendView *v = loaded();
    v->setProperty("authorizationId", Right);
    v->setCoordinatePos(30);
    const struct
    {
        bool granted;
        int key;
        int modifiers;
        int index;
    } cases[] = {
        {true, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier, 29},
        {true, Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier, 30},
        {true, Qt::Key_Left, Qt::ControlModifier, 30},
        {false, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier, 30},
        {false, Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier, 30},
    };
    for (const auto &c : cases) {
        rig->setRight(Right, c.granted);
        // -1 is no valid index; if it is still there after the key, the ruler did not write its
        // tag.
        QVERIFY(setTagValue(XTag, -1));
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::KeyboardModifiers(c.modifiers));
        rig->scene.sendEvent(v, &e);
        QCOMPARE(v->rulerIndex(), c.index);
        // Expects -1 where the ruler stood still. Index 30 alone does not say that, because the
        // granted right key arrives at 30 by a real move.
        QCOMPARE(getTagValue(XTag).toInt(), c.index == 30 && !(c.granted && c.key == Qt::Key_Right) ? -1 : c.index);
    }
}

void BufferTrendViewTest::trendsInOrder()
{
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    QVERIFY(TrendManager::instance());
    QCOMPARE(TrendManager::instance()->trendList().size(), 2);
    BufferTrendView *v = loaded();
    v->setProperty("trendId", QPoint(3, 0));
    QCOMPARE(v->trendList().size(), 2);
    // The record with style 3 was stored first, so this order comes from the view or the manager
    // and not from the project.
    QCOMPARE(v->trendList().at(0)->style(), 0);
    QCOMPARE(v->trendList().at(1)->style(), 3);
    // The display bit of each trend is set.
    QVERIFY(setTagValue(ControlTag, 0));
    // The control tag was just set to 0, so bit 0 can only be on because of this property.
    v->setProperty("display", true);
    QCOMPARE(getTagValue(ControlTag).toInt() & 1, 1);
    paint(v);
    QCOMPARE(v->trendList().at(0)->xStep(), 4.0);
    // The trend gets the view's step of 4 pixels and room for one point more than the curve has.
    QCOMPARE(v->trendList().at(0)->maxPoints(), Points + 1);
}

QTEST_MAIN(BufferTrendViewTest)
#include "tst_buffertrendview.moc"
