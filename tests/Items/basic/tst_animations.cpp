/*
 * Drives the item animations mostly by setting their properties and calling their tag slots
 * directly, then checks the colour, visibility, enabled state or position of the item they act on.
 * A new rig with one tag is built before each test function and data row, so items and scene state
 * do not carry over. Appearance lists are passed as serialized bytes, which the helpers build from
 * readable entries. Flash ticks are triggered by hand, while the timed path waits for a real time
 * line. Several tests feed a value that matches nothing, or is no number, to check that the item
 * keeps or regains its own look.
 */
#include "Bar.h"
#include "GraphicsView.h"
#include "Group.h"
#include "ItemRig.h"
#include "ItemTypes.h"
#include "Line.h"
#include "Meter.h"
#include "NumberIOField.h"
#include "ShapeItemAnimation.h"
#include "TagObj.h"
#include "WidgetItemAnimation.h"
#include "myRectangle.h"

#include <QDataStream>
#include <QTimeLine>
#include <QtTest>

// Item animations: appearance, flashing, visibility, enabling and movement.
class TestAnimations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void appearanceByValue();
    void damagedAppearanceList();
    void appearanceByBit_data();
    void appearanceByBit();
    void limitFlash();
    void flashing();
    void displayItemsByName();
    void visibility_data();
    void visibility();
    void hiddenGroupsChild();
    void enabling();
    void movement_data();
    void movement();
    void path();
    void timedPath();
    void offsets();
    void inertWithoutItem();

private:
    // Returns the pointer with its own type, so a test can create, add and keep an item in one
    // statement. The scene takes ownership, so the tests do not delete their items.
    template <typename T> T *add(T *item)
    {
        rig->scene.addItem(item);
        return item;
    }
    ItemRig *rig = nullptr;
};

namespace {
enum { Word = 801 };

// One appearance rule. With tag type 0 the value must lie in lower..upper, both included; with tag
// type 1 the tests put the same bit number in both. For a rectangle fg goes to the pen and bg to
// the brush.
struct Entry
{
    qint32 lower, upper;
    QColor fg, bg;
    bool flash;
};

QByteArray entries(const QList<Entry> &list)
{
    // The field order and the stream version fix the byte layout. An entry takes 31 bytes: two
    // integers of 4, two colours of 11 (a spec byte and five 16-bit parts) and one byte for the
    // flag. damagedAppearanceList computes an offset from these sizes, so a change here must be
    // carried over there.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const Entry &e : list)
        s << e.lower << e.upper << e.fg << e.bg << e.flash;
    return out;
}

ShapeItemAnimation *appearance(QObject *owner, const QList<Entry> &list, int tagType = 0)
{
    // Nothing is applied yet: the item changes when a test passes a value to the slot.
    auto *a = new ShapeItemAnimation(owner);
    a->setProperty("appEnabled", true);
    a->setProperty("appTagId", int(Word));
    a->setProperty("appTagType", tagType);
    a->setProperty("appData", entries(list));
    return a;
}
} // namespace

void TestAnimations::init()
{
    rig = new ItemRig;
    rig->addTag(Word, 3);
    // A failure here keeps the test function from running on a rig that did not start.
    QVERIFY(rig->start());
}

void TestAnimations::cleanup()
{
    // The scene belongs to the rig, so pointers to items from one test must not be used in the
    // next.
    delete rig;
    rig = nullptr;
}

void TestAnimations::appearanceByValue()
{
    auto *r = add(new myRectangle);
    r->setRect(0, 0, 20, 20);
    r->setPen(QPen(Qt::black));
    r->setBrush(QBrush(Qt::white));
    ShapeItemAnimation *a =
        appearance(r, {{0, 0, Qt::red, Qt::red, false}, {1, 5, Qt::darkGreen, Qt::green, false}});
    // 9 lies in neither 0..0 nor 1..5, so the item keeps its own white.
    a->slot_ApptagValueChanged(9, 0);
    QCOMPARE(r->brush().color(), QColor(Qt::white));
    a->slot_ApptagValueChanged(3, 0);
    QCOMPARE(r->pen().color(), QColor(Qt::darkGreen));
    QCOMPARE(r->brush().color(), QColor(Qt::green));
    a->setFlashing(false);
    // The item is green by now, so a value without an entry has to bring back the saved black and
    // white, not just leave the colours alone.
    a->slot_ApptagValueChanged(9, 0);
    QCOMPARE(r->pen().color(), QColor(Qt::black));
    QCOMPARE(r->brush().color(), QColor(Qt::white));
    QVERIFY(!a->isFlashTimerRunning());
    // Text converted carelessly to a number would give 0 and match the red entry 0..0. White shows
    // that the value was dropped.
    a->slot_ApptagValueChanged(QStringLiteral("x"), 0);
    QCOMPARE(r->brush().color(), QColor(Qt::white));
}

// An entry whose colour has a spec byte no Qt colour has ends the list:
// its range changes nothing, the entries before it still do.
void TestAnimations::damagedAppearanceList()
{
    auto *r = add(new myRectangle);
    r->setRect(0, 0, 20, 20);
    r->setPen(QPen(Qt::black));
    r->setBrush(QBrush(Qt::white));
    QByteArray list = entries({{0, 0, Qt::red, Qt::red, false}, {1, 5, Qt::darkGreen, Qt::green, false}});
    // The second entry's foreground spec byte.
    list[31 + 8] = char(0xff);
    ShapeItemAnimation *a = appearance(r, {});
    a->setProperty("appData", list);
    // 3 would select the damaged entry 1..5, so the colours must stay as they are; 0 then shows
    // that the first entry was still read.
    a->slot_ApptagValueChanged(3, 0);
    QCOMPARE(r->pen().color(), QColor(Qt::black));
    QCOMPARE(r->brush().color(), QColor(Qt::white));
    a->slot_ApptagValueChanged(0, 0);
    QCOMPARE(r->brush().color(), QColor(Qt::red));
}

void TestAnimations::appearanceByBit_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QColor>("brush");
    // The value is a bit mask: 8 is 1 << 3 and selects the entry for bit 3.
    QTest::newRow("bit 3") << qint64(8) << QColor(Qt::blue);
    QTest::newRow("bit 0") << qint64(1) << QColor(Qt::red);
    // 9 has bits 0 and 3 set and both have entries, yet the item's own white is expected instead
    // of either colour.
    QTest::newRow("bits 0 and 3") << qint64(9) << QColor(Qt::white);
    // The list does hold an entry for bit 20, so white shows that this bit is not looked at.
    QTest::newRow("bit 20 above 15") << (qint64(1) << 20) << QColor(Qt::white);
}

void TestAnimations::appearanceByBit()
{
    QFETCH(qint64, value);
    auto *r = add(new myRectangle);
    r->setBrush(QBrush(Qt::white));
    ShapeItemAnimation *a = appearance(r,
                                       {{0, 0, Qt::red, Qt::red, false},
                                        {3, 3, Qt::blue, Qt::blue, false},
                                        {5, 5, Qt::gray, Qt::gray, false},
                                        {20, 20, Qt::cyan, Qt::cyan, false}},
                                       1);
    a->slot_ApptagValueChanged(32, 0); // bit 5: saves the own colours
    QCOMPARE(r->brush().color(), QColor(Qt::gray));
    // The brush is gray at this point, so the rows expecting white prove that the own colour is
    // restored and not merely left untouched.
    a->slot_ApptagValueChanged(QVariant(value), 0);
    QTEST(r->brush().color(), "brush");
}

void TestAnimations::limitFlash()
{
    auto *f = add(new NumberIOField);
    f->setBrush(QBrush(Qt::white));
    f->setPen(QPen(Qt::black));
    ShapeItemAnimation *a = appearance(f, {{1, 1, Qt::red, Qt::red, false}});
    a->setLimitFlashing(true);
    emit f->limitFlash(true);
    QVERIFY(a->isFlashTimerRunning());
    // While the limit flash runs, the matching entry is held back and the brush stays white. The
    // red shows once the limit flash ends, so the value must be remembered in between.
    a->slot_ApptagValueChanged(1, 0);
    QCOMPARE(f->brush().color(), QColor(Qt::white));
    emit f->limitFlash(false);
    QVERIFY(!a->isFlashTimerRunning());
    QCOMPARE(f->brush().color(), QColor(Qt::red));
}

void TestAnimations::flashing()
{
    auto *picture = add(new GraphicsView);
    picture->setGeometry(QRectF(0, 0, 10, 10));
    ShapeItemAnimation *a =
        appearance(picture, {{1, 1, Qt::red, Qt::red, true}, {2, 2, Qt::blue, Qt::blue, false}});
    // A GraphicsView flashes by being hidden and shown, not by swapping colours. The ticks are
    // invoked directly, so the test need not wait for the timer.
    a->slot_ApptagValueChanged(1, 0);
    QVERIFY(a->isFlashTimerRunning());
    QMetaObject::invokeMethod(a, "slot_timeout");
    QVERIFY(!picture->isVisible());
    QMetaObject::invokeMethod(a, "slot_timeout");
    QVERIFY(picture->isVisible());
    // This third tick leaves the picture hidden on purpose: changing to the entry without flashing
    // must show it again as well as stop the timer.
    QMetaObject::invokeMethod(a, "slot_timeout");
    a->slot_ApptagValueChanged(2, 0);
    QVERIFY(picture->isVisible());
    QVERIFY(!a->isFlashTimerRunning());
    // A hidden rectangle does not flash.
    auto *r = add(new myRectangle);
    r->setPen(QPen(Qt::black));
    r->setBrush(QBrush(Qt::white));
    auto *b = new ShapeItemAnimation(r);
    r->setVisible(false);
    QMetaObject::invokeMethod(b, "slot_timeout");
    QCOMPARE(r->brush().color(), QColor(Qt::white));
    r->setVisible(true);
    // A tick swaps the colours of pen and brush: black and white become white and black.
    QMetaObject::invokeMethod(b, "slot_timeout");
    QCOMPARE(r->brush().color(), QColor(Qt::black));
    QCOMPARE(r->pen().color(), QColor(Qt::white));
    // Lines swap pen and second colour.
    auto *l = add(new Line);
    l->setLine(QLineF(0, 0, 5, 5));
    l->setPen(QPen(Qt::red));
    l->setBackgroundColor(Qt::blue);
    auto *c = new ShapeItemAnimation(l);
    QMetaObject::invokeMethod(c, "slot_timeout");
    QCOMPARE(l->pen().color(), QColor(Qt::blue));
    QCOMPARE(l->backgroundColor(), QColor(Qt::red));
}

void TestAnimations::displayItemsByName()
{
    auto *bar = add(new Bar);
    ShapeItemAnimation *a = appearance(bar, {{1, 1, Qt::red, Qt::yellow, false}});
    a->slot_ApptagValueChanged(1, 0);
    // A bar has colours of its own, so fg goes to the bar and bg to its background instead of to
    // pen and brush.
    QCOMPARE(bar->barColor(), QColor(Qt::red));
    QCOMPARE(bar->barBgColor(), QColor(Qt::yellow));
    QMetaObject::invokeMethod(a, "slot_timeout");
    QCOMPARE(bar->barColor(), QColor(Qt::yellow));
    // The colours are swapped when 7, which has no entry, arrives. The bar must still return to
    // its original blue, which is its default, since the test sets no colour.
    a->slot_ApptagValueChanged(7, 0);
    QCOMPARE(bar->barColor(), QColor(Qt::blue));
    auto *meter = add(new Meter);
    auto *m = new ShapeItemAnimation(meter);
    // The tick swaps pen and needle colour. Both expected values rest on the meter's defaults,
    // since the test sets neither.
    QMetaObject::invokeMethod(m, "slot_timeout");
    QCOMPARE(meter->pen().color(), QColor(Qt::red));
    QCOMPARE(meter->needleColor(), QColor(Qt::black));
}

void TestAnimations::visibility_data()
{
    QTest::addColumn<bool>("bit");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("visible");
    QTest::newRow("15 in 10..20") << false << 15 << true;
    QTest::newRow("25 outside") << false << 25 << false;
    // The limits belong to the range, so 10 counts as inside 10..20.
    QTest::newRow("10 at the edge") << false << 10 << true;
    // 4 is binary 100 and has bit 2 set; 3 is binary 011 and has not. The range plays no part in
    // bit mode.
    QTest::newRow("bit 2 set") << true << 4 << true;
    QTest::newRow("bit 2 clear") << true << 3 << false;
}

void TestAnimations::visibility()
{
    QFETCH(bool, bit);
    QFETCH(int, value);
    auto *r = add(new myRectangle);
    r->setVisible(!QTest::currentDataTag());
    auto *a = new ShapeItemAnimation(r);
    a->setProperty("viEnabled", true);
    a->setProperty("viStatus", true);
    a->setProperty("viTagType", bit);
    a->setProperty("viBottom", 10);
    a->setProperty("viTop", 20);
    a->setProperty("viBitPos", 2);
    // Starting hidden means that a row expecting a visible item proves the slot showed it.
    r->setVisible(false);
    a->slot_ViTagValueChanged(value, 0);
    QTEST(r->isVisible(), "visible");
    // A screen not shown ignores it.
    QEvent off(QEvent::WindowDeactivate);
    QApplication::sendEvent(&rig->scene, &off);
    const bool before = r->isVisible();
    // The second value is picked to contradict the first: 15 becomes 25, which would hide the
    // item, while 25 and 3 become 15, which lies in the range and has bit 2 set and would show it.
    // With the scene deactivated neither may happen.
    a->slot_ViTagValueChanged(value == 15 ? 25 : 15, 0);
    QCOMPARE(r->isVisible(), before);
}

void TestAnimations::hiddenGroupsChild()
{
    auto *g = add(new Group);
    auto *child = add(new myRectangle);
    child->setRect(0, 0, 10, 10);
    g->addToGroup(child);
    child->setVisible(false);
    g->setVisible(false);
    auto *childAnimation = new ShapeItemAnimation(child);
    childAnimation->setProperty("viEnabled", true);
    childAnimation->setProperty("viStatus", true);
    childAnimation->setProperty("viBottom", 1);
    childAnimation->setProperty("viTop", 1);
    // The value asks for the child to be shown while its group is hidden. The child stays hidden
    // and the group keeps the request.
    childAnimation->slot_ViTagValueChanged(1, 0);
    QVERIFY(!child->isVisible());
    QVERIFY(g->hasPendingVisibility(child));
    auto *groupAnimation = new ShapeItemAnimation(g);
    groupAnimation->setProperty("viEnabled", true);
    groupAnimation->setProperty("viStatus", true);
    groupAnimation->setProperty("viBottom", 1);
    groupAnimation->setProperty("viTop", 1);
    // Showing the group carries out the kept request and clears it, so the child appears without a
    // new value of its own.
    groupAnimation->slot_ViTagValueChanged(1, 0);
    QVERIFY(g->isVisible());
    QVERIFY(child->isVisible());
    QVERIFY(!g->hasPendingVisibility(child));
    // Members are never moved by their own animation.
    TagObj *tag = rig->tagObject(Word);
    childAnimation->setProperty("movType", 1);
    connect(tag, SIGNAL(update(QVariant, int)), childAnimation, SLOT(slot_MoveTagValueChanged(QVariant, int)));
    const QPointF at = child->pos();
    tag->notify(50, 0, false);
    QCOMPARE(child->pos(), at);
    // disconnect returns false when there is no such connection. The animation must therefore have
    // cut it itself when the value arrived, besides leaving the child where it was.
    QVERIFY(!disconnect(tag, SIGNAL(update(QVariant, int)), childAnimation, SLOT(slot_MoveTagValueChanged(QVariant, int))));
}

void TestAnimations::enabling()
{
    auto *r = add(new myRectangle);
    auto *a = new WidgetItemAnimation(r);
    a->setProperty("widEnabled", true);
    // The status is what a set bit leads to, so with false the meaning is reversed: 4 has bit 2
    // set and disables the item, 3 has it clear and enables it.
    a->setProperty("widStatus", false);
    a->setProperty("widTagType", true);
    a->setProperty("widBitPos", 2);
    a->slot_WidTagValueChanged(4, 0);
    QVERIFY(!r->isEnabled());
    a->slot_WidTagValueChanged(3, 0);
    QVERIFY(r->isEnabled());
}

void TestAnimations::movement_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("value");
    QTest::addColumn<QPointF>("pos");
    // The item starts at (20, 20) and ends at (200, 300). Half of the range gives x = 20 + 180 *
    // 50 / 100 = 110, and y stays at 20 because type 1 moves horizontally. Type 2 moves vertically
    // and type 0 both ways.
    QTest::newRow("half way") << 1 << 0 << 100 << 50 << QPointF(110, 20);
    QTest::newRow("clamped at the end") << 1 << 0 << 100 << 150 << QPointF(200, 20);
    QTest::newRow("clamped at the start") << 1 << 0 << 100 << -5 << QPointF(20, 20);
    QTest::newRow("vertical") << 2 << 0 << 100 << 100 << QPointF(20, 300);
    QTest::newRow("both") << 0 << 0 << 100 << 100 << QPointF(200, 300);
    // With equal ends there is no span to divide by, so the position jumps: a value at or above
    // the limit gives the end, one below it the start.
    QTest::newRow("equal ends, at") << 1 << 10 << 10 << 10 << QPointF(200, 20);
    QTest::newRow("equal ends, above") << 1 << 10 << 10 << 11 << QPointF(200, 20);
    QTest::newRow("equal ends, below") << 1 << 10 << 10 << 9 << QPointF(20, 20);
}

void TestAnimations::movement()
{
    QFETCH(int, type);
    QFETCH(int, bottom);
    QFETCH(int, top);
    QFETCH(int, value);
    auto *r = add(new myRectangle);
    r->setRect(0, 0, 10, 10);
    r->setPos(20, 20);
    auto *a = new ShapeItemAnimation(r);
    a->setProperty("movType", type);
    a->setProperty("movBottom", bottom);
    a->setProperty("movTop", top);
    a->setProperty("movEndPos", QPoint(200, 300));
    a->slot_MoveTagValueChanged(value, 0);
    QTEST(r->pos(), "pos");
    a->setProperty("movTagId", 5);
    // Setting the type to -1 also resets the tag id, so the id is given a real value first to make
    // the reset visible.
    a->setProperty("movType", -1);
    QCOMPARE(a->property("movTagId").toInt(), -1);
}

void TestAnimations::path()
{
    auto *r = add(new myRectangle);
    r->setRect(0, 0, 10, 10);
    r->setPos(5, 5);
    auto *a = new ShapeItemAnimation(r);
    a->setProperty("movType", 4);
    a->setProperty("polygon", QPolygon(QVector<QPoint>{{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
    const QRectF m = r->boundingRect();
    a->slot_MoveTagValueChanged(2, 0);
    // The value counts points from 1, so 2 selects (200, 100). The corner of the bounding
    // rectangle, not the item's origin, is placed on the point, and the result is cut to whole
    // numbers: with m.x() at -0.5, 200.5 becomes 200.
    QCOMPARE(r->pos(), QPointF(int(200 - m.x()), int(100 - m.y())));
    // 0 stands for no point and returns the item to where it was before the path, while 9, beyond
    // the four points, stops at the last one.
    a->slot_MoveTagValueChanged(0, 0);
    QCOMPARE(r->pos(), QPointF(5, 5));
    a->slot_MoveTagValueChanged(9, 0);
    QCOMPARE(r->pos(), QPointF(int(100 - m.x()), int(200 - m.y())));
}

void TestAnimations::timedPath()
{
    auto *r = add(new myRectangle);
    r->setRect(0, 0, 10, 10);
    r->setPos(5, 5);
    auto *a = new ShapeItemAnimation(r);
    a->setProperty("movType", 4);
    a->setProperty("timeTagId", int(Word));
    a->setProperty("duration", 1);
    a->setProperty("polygon", QPolygon(QVector<QPoint>{{100, 100}, {300, 100}}));
    a->setProperty("tagEnabled", false);
    QVERIFY(a->pathTimeLine());
    QCOMPARE(a->pathTimeLine()->state(), QTimeLine::NotRunning);
    // The duration property counts seconds and the time line milliseconds. A loop count of 0 makes
    // a QTimeLine repeat until it is stopped.
    QCOMPARE(a->pathTimeLine()->duration(), 1000);
    QCOMPARE(a->pathTimeLine()->loopCount(), 0);
    a->slot_timetagValueChanged(true, 0);
    QCOMPARE(a->pathTimeLine()->state(), QTimeLine::Running);
    // The time line needs the event loop to advance, so the check polls until the item has left
    // its place.
    QTRY_VERIFY(r->pos() != QPointF(5, 5));
    // A value that is no boolean state must not stop a running path; false does, and it also puts
    // the item back at its own position.
    a->slot_timetagValueChanged(QStringLiteral("#####"), 0);
    QCOMPARE(a->pathTimeLine()->state(), QTimeLine::Running);
    a->slot_timetagValueChanged(false, 0);
    QCOMPARE(r->pos(), QPointF(5, 5));
    QCOMPARE(a->pathTimeLine()->state(), QTimeLine::NotRunning);
}

void TestAnimations::offsets()
{
    auto *r = add(new myRectangle);
    r->setRect(0, 0, 10, 10);
    r->setPos(30, 40);
    auto *a = new ShapeItemAnimation(r);
    // The offset is measured from the base position and does not add up: three times 10 on x = 30
    // gives 40, not 60.
    for (int i = 0; i < 3; ++i)
        a->slot_offsetXTagValueChanged(10, 0);
    QCOMPARE(r->pos(), QPointF(40, 40));
    a->slot_offsetYTagValueChanged(-5, 0);
    QCOMPARE(r->pos(), QPointF(40, 35));
    // A start point places the item and offsets measure from there.
    a->setProperty("movType", 3);
    // The start point becomes the new base, again for the corner of the bounding rectangle. The
    // earlier offset of 10 is not included, so x is based on 100 here and on 110 after the next
    // offset.
    a->slot_startPointXTagValueChanged(100, 0);
    a->slot_startPointYTagValueChanged(QStringLiteral("x"), 0);
    QCOMPARE(r->pos().x(), 100 - r->boundingRect().x());
    a->slot_offsetXTagValueChanged(10, 0);
    QCOMPARE(r->pos().x(), 110 - r->boundingRect().x());
}

void TestAnimations::inertWithoutItem()
{
    // A plain QObject is no graphics item, so item() is null. The features are switched on first
    // so that the slots do not return merely because they are disabled; the test passes if none of
    // them uses the missing item.
    QObject plain;
    auto *a = new ShapeItemAnimation(&plain);
    a->setProperty("appEnabled", true);
    a->setProperty("viEnabled", true);
    a->setProperty("movType", 0);
    a->setProperty("flashing", true);
    a->slot_ApptagValueChanged(1, 0);
    a->slot_ViTagValueChanged(1, 0);
    a->slot_MoveTagValueChanged(1, 0);
    a->slot_offsetXTagValueChanged(1, 0);
    QMetaObject::invokeMethod(a, "slot_timeout");
    a->setProperty("tagEnabled", false);
    QVERIFY(!a->item());
    auto *w = new WidgetItemAnimation(&plain);
    w->setProperty("widEnabled", true);
    w->slot_WidTagValueChanged(1, 0);
}

// The items need a full application object, which this macro creates before running the tests.
QTEST_MAIN(TestAnimations)
#include "tst_animations.moc"
