/*
 * Drives scrolling text, pictures, timer labels and soft keys and checks their geometry, pixels
 * and signals. initTestCase() puts pictures into the fixture's resources and then starts one
 * ItemRig, whose scene and view later slots share. Tests that need focus or mouse clicks add heap
 * items to that scene, and the click and zoom tests delete them again so that no leftover holds
 * the focus. The other items live on the stack. Effects that arrive through the event loop are
 * awaited with the QTRY macros, immediate ones are compared at once.
 */
#include "GraphicsView.h"
#include "ItemRig.h"
#include "SoftKey.h"
#include "TextField.h"
#include "TimerLabel.h"
#include "UserSight.h"
#include "WmfWriter.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QtTest>

// Text fields, picture items, timer labels and soft keys.
class TestTextPictureAndTimers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void scrollSpeed_data();
    void scrollSpeed();
    void scrolling();
    void pictureSizes_data();
    void pictureSizes();
    void pictureCentred();
    void pictureClicks_data();
    void pictureClicks();
    void pictureFocusLossClicks();
    void zoom();
    void timerLabel();
    void softKeyRelease();

private:
    // Made in initTestCase() and deleted in cleanupTestCase(); items added to its scene belong to
    // the scene until they are deleted.
    ItemRig *rig = nullptr;
};

namespace {
// Encodes a one-colour picture in memory, so the tests need no image file on disk.
QByteArray png(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}
} // namespace

void TestTextPictureAndTimers::initTestCase()
{
    rig = new ItemRig;
    // The 2:1 shape makes kept and stretched proportions tell apart in a square item. The broken
    // metafile is found by name but fails when its contents are read, which is a different path
    // from a missing name.
    rig->fixture.writer.resources.insert(QStringLiteral("images/wide.png"), png(QSize(200, 100), Qt::blue));
    rig->fixture.writer.resources.insert(QStringLiteral("images/shapes.wmf"), WmfWriter::shapes());
    rig->fixture.writer.resources.insert(QStringLiteral("images/broken.wmf"), QByteArray("not a metafile"));
    QVERIFY(rig->start());
}

void TestTextPictureAndTimers::cleanupTestCase()
{
    delete rig;
}

void TestTextPictureAndTimers::scrollSpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("interval");
    // The interval is 500 divided by the speed in whole numbers: 500 / 3 gives 166 and 500 / 501
    // gives 0. Speeds below 1 count as 1, so 0 cannot divide.
    QTest::newRow("1") << 1 << 500;
    QTest::newRow("3") << 3 << 166;
    QTest::newRow("above 500") << 501 << 0;
    QTest::newRow("0 as 1") << 0 << 500;
    QTest::newRow("negative as 1") << -4 << 500;
}

void TestTextPictureAndTimers::scrollSpeed()
{
    QFETCH(int, speed);
    TextField t;
    t.setProperty("offsetSpeed", speed);
    // No timer exists until a direction is set; setting the speed alone does not make one.
    QVERIFY(!t.scrollTimer());
    t.setProperty("direction", int(TextField::LeftToRight));
    QVERIFY(t.scrollTimer());
    QTEST(t.scrollTimer()->interval(), "interval");
    // The property returns the number as written: -4 reads back as -4 although the timer runs as
    // for 1.
    QCOMPARE(t.property("offsetSpeed").toInt(), speed);
}

void TestTextPictureAndTimers::scrolling()
{
    auto *t = new TextField;
    t->setGeometry(QRectF(0, 0, 100, 30));
    t->setText(QStringLiteral("tick"));
    rig->scene.addItem(t);
    // Speed 500 gives an interval of 1 ms, which keeps the wait below short.
    t->setOffsetSpeed(500);
    t->setDirection(TextField::LeftToRight);
    // Ticks move the text at the next repaint.
    QTRY_VERIFY(t->scrollBox().left() > 2);
    // The text starts at 2 and moves 5 pixels a step, so whatever number of ticks has passed, the
    // distance from 2 is a multiple of 5.
    QCOMPARE((t->scrollBox().left() - 2) % 5, 0);
    t->setDirection(TextField::NoDirection);
    // Taking the direction away leaves the timer running.
    QVERIFY(t->scrollTimer()->isActive());
    // One line: the text height is the font height.
    t->scrollStep();
    QCOMPARE(t->textHeight(), QFontMetrics(t->font()).height());
    // Past the right edge the text comes back ending on the left edge.
    t->setDirection(TextField::LeftToRight);
    // From here the loops make each step themselves; a tick of the real timer in between would
    // upset the positions. The accessor returns a const pointer, hence the cast.
    const_cast<QTimer *>(t->scrollTimer())->stop();
    const QRect start = t->scrollBox();
    QImage img(100, 30, QImage::Format_ARGB32);
    QPainter p(&img);
    // One pass is a tick followed by the repaint that applies it. The limit of 30 passes ends the
    // loop if the text never comes back, and the comparison after it then fails.
    for (int i = 0; i < 30 && t->scrollBox().right() != 2; ++i) {
        QMetaObject::invokeMethod(t, "slot_timeout");
        t->paint(&p, nullptr, nullptr);
    }
    QCOMPARE(t->scrollBox().right(), 2);
    QCOMPARE(t->scrollBox().width(), start.width());
    t->setContinuous(true);
    // The target has to lie on the 5 pixel grid to be met exactly: from 2, nineteen steps give 2 +
    // 19 * 5 = 97.
    for (int i = 0; i < 60 && t->scrollBox().right() != 97; ++i) {
        QMetaObject::invokeMethod(t, "slot_timeout");
        t->paint(&p, nullptr, nullptr);
    }
    QCOMPARE(t->scrollBox().right(), 97);
}

void TestTextPictureAndTimers::pictureSizes_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // 200 x 100 fitted into 150 x 150 is scaled by 150 / 200 = 0.75, giving 150 x 75. A missing
    // picture leaves an empty pixmap, not an error.
    QTest::newRow("kept proportions") << true << "wide.png" << QSize(150, 75);
    QTest::newRow("stretched") << false << "wide.png" << QSize(150, 150);
    QTest::newRow("metafile") << false << "shapes.wmf" << QSize(150, 150);
    QTest::newRow("missing") << false << "none.png" << QSize(0, 0);
}

void TestTextPictureAndTimers::pictureSizes()
{
    QFETCH(bool, keep);
    QFETCH(QString, name);
    GraphicsView v;
    v.setGeometry(QRectF(0, 0, 150, 150));
    // Geometry and proportions are set before the name, because setting the name prepares the
    // pixmap from them.
    v.setProperty("isKeepProportions", keep);
    v.setProperty("pixmapName", name);
    QTEST(v.pixmap().size(), "size");
    // Written afterwards the proportions do not prepare the picture again.
    v.setProperty("isKeepProportions", !keep);
    QTEST(v.pixmap().size(), "size");
    if (name.endsWith(QLatin1String(".wmf"))) {
        // In the 200 x 100 frame of the metafile this point is (40, 20), as 30 * 200 / 150 = 40
        // and 30 * 100 / 150 = 20, which lies in the red shape.
        QCOMPARE(v.pixmap().toImage().pixelColor(30, 30), QColor(Qt::red));
        // A metafile that cannot be read keeps the picture.
        QTest::ignoreMessage(QtDebugMsg, "Loading wmf fail: broken.wmf");
        // The expected message must be announced before the call that prints it, and the test
        // fails if it does not come.
        v.setPixmapName(QStringLiteral("broken.wmf"));
        QCOMPARE(v.pixmap().size(), QSize(150, 150));
    }
    v.setPixmapName(QStringLiteral("logo.png"));
    // The last name is not taken over: the name before it stays, which in the metafile row is the
    // broken one.
    QCOMPARE(v.pixmapName(), name.endsWith(QLatin1String(".wmf")) ? QStringLiteral("broken.wmf") : name);
}

void TestTextPictureAndTimers::pictureCentred()
{
    GraphicsView v;
    v.setGeometry(QRectF(0, 0, 150, 150));
    v.setBrush(QBrush(Qt::yellow));
    v.setIsKeepProportions(true);
    v.setPixmapName(QStringLiteral("wide.png"));
    QImage img(150, 150, QImage::Format_ARGB32);
    // White differs from the yellow brush, so a yellow pixel proves that the item painted its
    // background.
    img.fill(Qt::white);
    QPainter p(&img);
    QStyleOptionGraphicsItem opt;
    opt.rect = QRect(0, 0, 150, 150);
    v.paint(&p, &opt, nullptr);
    p.end();
    // The 150 x 75 picture leaves (150 - 75) / 2 = 37.5 rows above and below. Rows 38 and 36 lie
    // on either side of the upper edge and 113 lies below the lower one; row 37 is left out
    // because it depends on rounding.
    QCOMPARE(img.pixelColor(75, 75), QColor(Qt::blue));
    QCOMPARE(img.pixelColor(75, 38), QColor(Qt::blue));
    QCOMPARE(img.pixelColor(75, 36), QColor(Qt::yellow));
    QCOMPARE(img.pixelColor(75, 113), QColor(Qt::yellow));
}

void TestTextPictureAndTimers::pictureClicks_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("animated") << true;
    QTest::newRow("plain") << false;
}

void TestTextPictureAndTimers::pictureClicks()
{
    QFETCH(bool, animated);
    auto *v = new GraphicsView;
    v->setGeometry(QRectF(0, 0, 40, 40));
    v->setPos(300, 300);
    v->setAnimated(animated);
    v->setFlag(QGraphicsItem::ItemIsFocusable);
    v->setAcceptedMouseButtons(Qt::LeftButton);
    rig->scene.addItem(v);
    QStringList trace;
    connect(v, &GraphicsView::pressed, [&trace] { trace << QStringLiteral("pressed"); });
    connect(v, &GraphicsView::clicked, [&trace] { trace << QStringLiteral("clicked"); });
    connect(v, &GraphicsView::released, [&trace] { trace << QStringLiteral("released"); });
    QSignalSpy changes(v, SIGNAL(change()));
    // Key events sent to the scene go to its focus item, so the picture must hold the focus before
    // the first one.
    rig->view->setFocus();
    v->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The last argument marks the press as auto-repeat; it must add no signal to the trace.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&rig->scene, &down);
    QApplication::sendEvent(&rig->scene, &repeat);
    QApplication::sendEvent(&rig->scene, &up);
    if (animated) {
        // Animated, the click and the release are still to come when the key is already up; plain,
        // all three signals are out before sendEvent() returns.
        QCOMPARE(trace, QStringList{"pressed"});
        QTRY_COMPARE(trace, (QStringList{"pressed", "clicked", "released"}));
    } else {
        QCOMPARE(trace, (QStringList{"pressed", "clicked", "released"}));
    }
    // The held key counts as one press, so the repeat brings no further change.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(v->pressState(), 3);
    // A refused right leaves the picture unpressed.
    rig->setRight(42, false);
    v->setAuthorizationId(42);
    // The item covers 300 to 340 both ways, so (320, 320) hits its middle and the unchanged trace
    // is due to the right, not to a miss.
    USER_CLICK_ITEM(v, rig->view, QPointF(320, 320));
    QCOMPARE(trace.size(), 3);
    delete v;
}

// A press whose release never arrives is completed by losing the focus, so the picture does not
// stay pressed.
void TestTextPictureAndTimers::pictureFocusLossClicks()
{
    auto *v = new GraphicsView;
    v->setGeometry(QRectF(0, 0, 40, 40));
    v->setFlag(QGraphicsItem::ItemIsFocusable);
    rig->scene.addItem(v);
    QSignalSpy clicked(v, SIGNAL(clicked()));
    v->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    QApplication::sendEvent(&rig->scene, &down);
    QCOMPARE(clicked.count(), 0);
    v->clearFocus();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(v->pressState(), 3);
    delete v;
}

void TestTextPictureAndTimers::zoom()
{
    auto *v = new GraphicsView;
    v->setGeometry(QRectF(0, 0, 40, 40));
    v->setFlag(QGraphicsItem::ItemIsFocusable);
    rig->scene.addItem(v);
    v->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&rig->scene, &down);
    // Waits for the full size before the key is let go, so the way back is tested from 1.1. The
    // tolerance allows for rounding in the floating-point steps.
    QTRY_VERIFY(qAbs(v->transform().m11() - 1.1) < 1e-6);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&rig->scene, &up);
    QTRY_VERIFY(v->transform().isIdentity());
    // A rotated picture is pressed without zooming.
    auto *r = new GraphicsView;
    r->setGeometry(QRectF(0, 0, 40, 40));
    r->setFlag(QGraphicsItem::ItemIsFocusable);
    r->setTransform(QTransform().rotate(30));
    rig->scene.addItem(r);
    r->setFocus();
    QSignalSpy clicked(r, SIGNAL(clicked()));
    QApplication::sendEvent(&rig->scene, &down);
    QApplication::sendEvent(&rig->scene, &up);
    QTRY_COMPARE(clicked.count(), 1);
    // The zoom changes this same transform, so the rotation must still be there unaltered once the
    // click has come.
    QCOMPARE(r->transform(), QTransform().rotate(30));
    delete v;
    delete r;
}

void TestTextPictureAndTimers::timerLabel()
{
    TimerLabel repeating;
    repeating.setInterval(1);
    QSignalSpy fired(&repeating, SIGNAL(timeout()));
    repeating.slot_tagValueChanged(1, 0);
    // Two shots prove that it repeats; an exact count would depend on timing.
    QTRY_VERIFY(fired.count() >= 2);
    // A value that is not a number leaves the running timer as it is, whereas 0 stops it.
    repeating.slot_tagValueChanged(QStringLiteral("x"), 0);
    QVERIFY(repeating.isRunning());
    repeating.slot_tagValueChanged(0, 0);
    QVERIFY(!repeating.isRunning());

    TimerLabel once;
    once.setProperty("interval", 1);
    once.setProperty("singleShot", true);
    QSignalSpy onceFired(&once, SIGNAL(timeout()));
    once.slot_tagValueChanged(1, 0);
    QTRY_COMPARE(onceFired.count(), 1);
    // A single shot is spent for good: going to 0 and back to 1 does not arm it again.
    once.slot_tagValueChanged(0, 0);
    once.slot_tagValueChanged(1, 0);
    QVERIFY(!once.isRunning());
    // Something queued after a full interval runs after any second shot would have.
    bool later = false;
    QTimer::singleShot(5, [&later] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(onceFired.count(), 1);
    QCOMPARE(once.type(), 0x10013);
}

void TestTextPictureAndTimers::softKeyRelease()
{
    SoftKey key;
    QStringList trace;
    connect(&key, &SoftKey::pressed, [&trace] { trace << QStringLiteral("pressed"); });
    connect(&key, &SoftKey::released, [&trace] { trace << QStringLiteral("released"); });
    key.slot_pressed();
    QCOMPARE(trace, QStringList{"pressed"});
    key.slot_released();
    key.slot_released();
    // Nothing has been released yet, because the signal follows later from the event loop. Two
    // calls in a row must still end in one signal.
    QVERIFY(trace.size() == 1);
    QTRY_COMPARE(trace, (QStringList{"pressed", "released"}));
    bool later = false;
    // Leaves time for a second release to show up before the count is checked again.
    QTimer::singleShot(150, [&later] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(trace.size(), 2);
}

// Q_OBJECT stands in a source file here, so the moc output has to be included after the class.
QTEST_MAIN(TestTextPictureAndTimers)
#include "tst_textpictureandtimers.moc"
