/*
 * Exercises the knob from input event to PLC memory. For each data row init() starts a new rig
 * with two tags, knob() places a bound knob in the rig's scene, mouse() and key events are sent to
 * it through that scene, and writes() decodes what arrived at the PLC. Starting values come in
 * through slot_tagValueChanged(), the route of a tag update, so they add nothing to the list of
 * writes. The angle and painting tests look at the geometry alone and need no PLC data.
 */
#include "ItemRig.h"
#include "Knob.h"
#include "TagApi.h"

#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QtEndian>
#include <QtMath>
#include <QtTest>

// The knob on a running project: ring holds, drags and keys reach the
// memory PLC as writes, inside the tag's limits.
class TestKnob : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pointerAngle_data();
    void pointerAngle();
    void ringHoldRunsDownToTheMinimum();
    void ringHoldStopsAtTheHighLimit();
    void drag_data();
    void drag();
    void keys_data();
    void keys();
    void refusedRightWritesNothing();
    void tagUpdates();
    void paintsNeedle_data();
    void paintsNeedle();

private:
    Knob *knob(int tagId);
    void mouse(Knob *k, QEvent::Type type, const QPointF &pos, Qt::MouseButtons held = Qt::LeftButton);
    QList<double> writes() const;
    ItemRig *rig = nullptr;
};

namespace {
// Limited gets a high limit of 60 in init(); Free has no limit, so only the knob's own range
// bounds it.
enum Tags { Limited = 501, Free = 502 };
constexpr int Right = 11;
// The middle of the 300 by 300 geometry that knob() sets. Another size there would move each press
// made through at().
const QPointF Centre(150, 150);

// Degrees run anticlockwise from the right. The sine is subtracted because y grows downwards:
// at(90, 85) is (150, 65), above the centre.
QPointF at(double degrees, double r)
{
    const double a = qDegreesToRadians(degrees);
    return QPointF(Centre.x() + r * std::cos(a), Centre.y() - r * std::sin(a));
}
} // namespace

// Runs before each data row, so the list of writes starts empty. The tags and the limit are in
// place before start(); the right is granted here and withdrawn later by the test that needs it
// refused.
void TestKnob::init()
{
    rig = new ItemRig;
    rig->addTag(Limited, 3, 1, QStringLiteral("VW 10"), 2);
    rig->addTag(Free, 3, 1, QStringLiteral("VW 12"), 2);
    ProjectWriter::Limit high;
    high.tagId = Limited;
    high.kinds[0] = 1;
    high.values[0] = 60;
    rig->fixture.writer.limits << high;
    rig->setRight(Right, true);
    QVERIFY(rig->start());
}

void TestKnob::cleanup()
{
    // The scene deletes the items it holds, so the knobs go with the rig and tests must not delete
    // them.
    delete rig;
    rig = nullptr;
}

// The scene owns the returned knob. The tag id is set before bind(), and both must name the same
// tag.
Knob *TestKnob::knob(int tagId)
{
    auto *k = new Knob;
    k->setProperty("geometry", QRectF(0, 0, 300, 300));
    k->setProperty("tagId", tagId);
    rig->scene.addItem(k);
    rig->bind(tagId, k);
    return k;
}

// Sends the event straight to the knob, without a view or hit testing. A move carries no changed
// button, only the held ones; a release has to pass Qt::NoButton as held, since the default says
// the left button is still down.
void TestKnob::mouse(Knob *k, QEvent::Type type, const QPointF &pos, Qt::MouseButtons held)
{
    QGraphicsSceneMouseEvent e(type);
    e.setPos(pos);
    e.setScenePos(k->mapToScene(pos));
    e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    e.setButtons(held);
    rig->scene.sendEvent(k, &e);
}

// Returns the writes since the start of the test, oldest first. Each one's bytes are read as a
// signed 16-bit little-endian number; the first half of the pair is ignored.
QList<double> TestKnob::writes() const
{
    QList<double> out;
    for (const auto &w : rig->plc()->writes())
        out << qFromLittleEndian<qint16>(reinterpret_cast<const uchar *>(w.second.constData()));
    return out;
}

// The angles jump straight down, not at the left: lower left is 225 rather than -135, while lower
// right is -45. The needle's sweep from 225 to -45 therefore has no break in it. The centre has no
// direction and is expected to give 0.
void TestKnob::pointerAngle_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("angle");
    QTest::newRow("right") << QPointF(10, 0) << 0.0;
    QTest::newRow("up") << QPointF(0, -10) << 90.0;
    QTest::newRow("left") << QPointF(-10, 0) << 180.0;
    QTest::newRow("down") << QPointF(0, 10) << 270.0;
    QTest::newRow("lower right") << QPointF(10, 10) << -45.0;
    QTest::newRow("lower left") << QPointF(-10, 10) << 225.0;
    QTest::newRow("centre") << QPointF(0, 0) << 0.0;
}

void TestKnob::pointerAngle()
{
    QFETCH(QPointF, offset);
    QFETCH(double, angle);
    QCOMPARE(Knob::pointerAngle(offset.x(), offset.y()), angle);
}

void TestKnob::ringHoldRunsDownToTheMinimum()
{
    Knob *k = knob(Free);
    // At 5 the needle stands at 225 - 5 * 2.7 = 211.5 degrees, so a press at 240 lies beyond it on
    // the low side.
    k->slot_tagValueChanged(5, 0);
    // Lower left of the needle, on the ring: anticlockwise.
    mouse(k, QEvent::GraphicsSceneMousePress, at(240, 120));
    QVERIFY(k->isRepeating());
    QTRY_COMPARE(k->value(), 0.0);
    QList<double> w = writes();
    QVERIFY(w.size() >= 5);
    // The hold goes down in single steps and writes each one. Only the first five are compared,
    // because repeats at 0 may already have followed.
    QCOMPARE(w.mid(0, 5), (QList<double>{4, 3, 2, 1, 0}));
    // Held on, it stays at the minimum.
    QTRY_VERIFY(writes().size() >= w.size() + 2);
    for (const double v : writes())
        QVERIFY(v >= 0);
    mouse(k, QEvent::GraphicsSceneMouseRelease, at(240, 120), Qt::NoButton);
    QVERIFY(!k->isRepeating());
    QCOMPARE(k->value(), 0.0);
}

void TestKnob::ringHoldStopsAtTheHighLimit()
{
    Knob *k = knob(Limited);
    k->slot_tagValueChanged(57, 0);
    // Right of a needle at 57 (77 degrees): clockwise, the value rises.
    mouse(k, QEvent::GraphicsSceneMousePress, at(0, 130));
    QTRY_COMPARE(k->value(), 60.0);
    // Counted once 60 is reached. Three more writes after that show that the hold is still
    // repeating at the limit and has not simply stopped.
    const int n = writes().size();
    QTRY_VERIFY(writes().size() >= n + 3);
    mouse(k, QEvent::GraphicsSceneMouseRelease, at(0, 130), Qt::NoButton);
    const QList<double> w = writes();
    QCOMPARE(w.mid(0, 3), (QList<double>{58, 59, 60}));
    for (const double v : w)
        QVERIFY(v <= 60);
    QCOMPARE(k->value(), 60.0);
}

// The range of 100 spreads over 270 degrees, so one unit is 2.7 degrees. A path's first point is
// the press and the rest are moves; all radii stay inside the ring, where a press would start a
// hold instead.
void TestKnob::drag_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<QPointF>>("path");
    QTest::addColumn<double>("after");
    // Clockwise by 27 degrees raises the value by a tenth of the range.
    QTest::newRow("clockwise") << 50.0 << QList<QPointF>{at(100, 60), at(73, 60)} << 60.0;
    // These two points are 10 degrees apart, but as pointer angles they are 265 and -85, a jump of
    // 350. The row expects the move across the seam to change nothing.
    QTest::newRow("anticlockwise") << 50.0 << QList<QPointF>{at(100, 60), at(127, 60)} << 40.0;
    QTest::newRow("across the seam straight down") << 50.0
                                                   << QList<QPointF>{at(265, 60), at(-85, 60)} << 50.0;
    // A turn of 90 degrees is worth 33 units, so 95 would pass the end and has to stop at 100.
    QTest::newRow("past the maximum") << 95.0 << QList<QPointF>{at(100, 60), at(10, 60)} << 100.0;
    // One pixel at 85 pixels out is about two thirds of a degree.
    QList<QPointF> slow;
    // Eleven moves add up to about 7 degrees, nearly 3 units, yet the value is expected to stay at
    // 50.
    for (int i = 0; i < 12; ++i)
        slow << at(90, 85) + QPointF(i, 0);
    QTest::newRow("sub-degree moves") << 50.0 << slow << 50.0;
}

void TestKnob::drag()
{
    QFETCH(double, start);
    QFETCH(QList<QPointF>, path);
    QFETCH(double, after);
    Knob *k = knob(Free);
    k->slot_tagValueChanged(start, 0);
    mouse(k, QEvent::GraphicsSceneMousePress, path.first());
    // Shows that the press began a drag and not a ring hold.
    QVERIFY(!k->isRepeating());
    for (const QPointF &p : path.mid(1))
        mouse(k, QEvent::GraphicsSceneMouseMove, p);
    mouse(k, QEvent::GraphicsSceneMouseRelease, path.last(), Qt::NoButton);
    QVERIFY(std::fabs(k->value() - after) < 0.5);
    const QList<double> w = writes();
    // The tag holds whole numbers, so the last write is compared with the rounded target. Rows
    // that end where they began leave the writes unchecked.
    if (after != start) {
        QVERIFY(!w.isEmpty());
        QCOMPARE(w.last(), std::round(after));
    }
}

// Each row starts from 30. Home goes to the highest permitted value and End to the lowest; an
// arrow moves by 1 with Shift or Ctrl and does nothing alone, which the empty list of writes
// confirms.
void TestKnob::keys_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("after");
    QTest::addColumn<QList<double>>("written");
    QTest::newRow("Home") << int(Free) << int(Qt::Key_Home) << 0 << 100.0 << QList<double>{100};
    QTest::newRow("Home under a high limit") << int(Limited) << int(Qt::Key_Home) << 0 << 60.0 << QList<double>{60};
    QTest::newRow("End") << int(Free) << int(Qt::Key_End) << 0 << 0.0 << QList<double>{0};
    QTest::newRow("Shift+Left") << int(Free) << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 29.0
                                << QList<double>{29};
    QTest::newRow("Ctrl+Up") << int(Free) << int(Qt::Key_Up) << int(Qt::ControlModifier) << 31.0 << QList<double>{31};
    QTest::newRow("Down alone") << int(Free) << int(Qt::Key_Down) << 0 << 30.0 << QList<double>{};
}

void TestKnob::keys()
{
    QFETCH(int, tag);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, after);
    QFETCH(QList<double>, written);
    Knob *k = knob(tag);
    k->slot_tagValueChanged(30, 0);
    QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    rig->scene.sendEvent(k, &e);
    // An absolute tolerance, because the relative one of QCOMPARE is of no use for an expected 0.
    QVERIFY(std::fabs(k->value() - after) < 1e-9);
    QCOMPARE(writes(), written);
}

// Tries ring, drag and keys in turn with the right withdrawn. The last step grants it again and
// expects a write from the same knob, so the silence before it is due to the right and not to a
// dead binding.
void TestKnob::refusedRightWritesNothing()
{
    Knob *k = knob(Free);
    k->setProperty("authorizationId", Right);
    k->slot_tagValueChanged(30, 0);
    rig->setRight(Right, false);
    mouse(k, QEvent::GraphicsSceneMousePress, at(240, 120));
    QVERIFY(!k->isRepeating());
    mouse(k, QEvent::GraphicsSceneMouseRelease, at(240, 120), Qt::NoButton);
    mouse(k, QEvent::GraphicsSceneMousePress, at(100, 60));
    mouse(k, QEvent::GraphicsSceneMouseMove, at(60, 60));
    for (const int key : {int(Qt::Key_Home), int(Qt::Key_End)}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        rig->scene.sendEvent(k, &e);
    }
    QCOMPARE(k->value(), 30.0);
    QVERIFY(writes().isEmpty());
    rig->setRight(Right, true);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    rig->scene.sendEvent(k, &e);
    QCOMPARE(writes(), QList<double>{0});
}

// Values arriving from the tag are clamped, 130 to 100, and text that is no number leaves the
// value alone. While the scene is inactive an update is not taken over at all. None of these
// updates may be written back to the PLC.
void TestKnob::tagUpdates()
{
    Knob *k = knob(Free);
    k->slot_tagValueChanged(130, 0);
    QCOMPARE(k->value(), 100.0);
    k->slot_tagValueChanged(QStringLiteral("#####"), 0);
    QCOMPARE(k->value(), 100.0);
    rig->scene.clearFocus();
    // The scene counts activations by window events, so sending one by hand makes it inactive
    // without a real window.
    QEvent off(QEvent::WindowDeactivate);
    QApplication::sendEvent(&rig->scene, &off);
    QVERIFY(!rig->scene.isActive());
    k->slot_tagValueChanged(20, 0);
    QCOMPARE(k->value(), 100.0);
    rig->activate();
    QVERIFY(writes().isEmpty());
}

void TestKnob::paintsNeedle_data()
{
    // The angle is 225 - 2.7 * value: 50 gives 90, straight up.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("angle");
    QTest::newRow("minimum") << 0.0 << 225.0;
    QTest::newRow("middle") << 50.0 << 90.0;
    QTest::newRow("maximum") << 100.0 << -45.0;
}

void TestKnob::paintsNeedle()
{
    QFETCH(double, value);
    QFETCH(double, angle);
    // This knob is in no scene and is painted directly, so the test deletes it itself.
    auto *k = new Knob;
    k->setGeometry(QRectF(0, 0, 240, 240));
    k->setProperty("needleColor", QColor(Qt::red));
    k->slot_tagValueChanged(value, 0);
    QImage img(240, 240, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        k->paint(&p, nullptr, nullptr);
    }
    // At 240 pixels the knob's own units are pixels; the needle runs from
    // a fifth of r to r, r = 95 - label extent.
    const QFontMetrics fm(k->font());
    // The label extent is the widest label or the font height, whichever is larger. It depends on
    // the installed font, so it is measured rather than fixed.
    int widest = 0;
    for (const QString &l : k->labels())
        widest = qMax(widest, fm.size(Qt::TextSingleLine, l).width());
    const double r = 95 - qMax(widest, fm.height());
    const double a = qDegreesToRadians(angle);
    // 0.6 r is halfway between the needle's ends at 0.2 r and r, which leaves the most room for
    // error along the line.
    const QPoint mid(qRound(120 + 0.6 * r * std::cos(a)), qRound(120 - 0.6 * r * std::sin(a)));
    // Antialiased: a reddish blend on the line, within a pixel.
    bool reddish = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = img.pixelColor(mid + QPoint(dx, dy));
            reddish = reddish || (c.red() - c.green() > 100 && c.red() - c.blue() > 100);
        }
    QVERIFY(reddish);
    // Nothing red on the opposite side.
    const QPoint opposite(qRound(120 - 0.6 * r * std::cos(a)), qRound(120 + 0.6 * r * std::sin(a)));
    // White and grey have equal red and green, so a small difference means that no needle runs
    // there.
    QVERIFY(img.pixelColor(opposite).red() - img.pixelColor(opposite).green() < 50);
    delete k;
}

QTEST_MAIN(TestKnob)
#include "tst_knob.moc"
