#include "ItemRig.h"
#include "PainterStates.h"
#include "Slider.h"
#include "TagApi.h"
#include "UserSight.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QtEndian>
#include <QtTest>

// The slider on a running project: tag updates move it, the operator's
// drags, groove clicks and keys reach the memory PLC as writes.
class TestSlider : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tagUpdates_data();
    void tagUpdates();
    void dragWrites();
    void dragOutSnapsBack();
    void grooveClick();
    void keys_data();
    void keys();
    void refusedRightWritesNothing();
    void withoutTagNothingMoves();
    void limitColoursAndFlash();
    void agreesWithQSlider_data();
    void agreesWithQSlider();
    void tallScaleLabels();
    void repaintMatchesFreshItem_data();
    void repaintMatchesFreshItem();
    void keptHandleMatchesDirectDrawing_data();
    void keptHandleMatchesDirectDrawing();

private:
    Slider *slider(int tagId, const QRectF &geometry = QRectF(10, 10, 90, 320));
    void mouse(Slider *s, QEvent::Type type, const QPointF &pos, Qt::MouseButtons held);
    QList<double> writes() const;
    ItemRig *rig = nullptr;
};

namespace {
enum Tags { Level = 401, Free = 402 };
constexpr int Right = 9;
} // namespace

void TestSlider::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
}

void TestSlider::init()
{
    rig = new ItemRig;
    rig->addTag(Level, 3, 1, QStringLiteral("VW 0"), 2);
    rig->addTag(Free, 3, 1, QStringLiteral("VW 2"), 2);
    ProjectWriter::Limit high;
    high.tagId = Level;
    high.kinds[0] = 1;
    high.values[0] = 80;
    high.kinds[3] = 1;
    high.values[3] = 10;
    rig->fixture.writer.limits << high;
    rig->setRight(Right, true);
    QVERIFY(rig->start());
}

void TestSlider::cleanup()
{
    delete rig;
    rig = nullptr;
}

Slider *TestSlider::slider(int tagId, const QRectF &geometry)
{
    auto *s = new Slider;
    s->setProperty("geometry", geometry);
    s->setProperty("tagId", tagId);
    s->setProperty("tickPosition", int(Slider::TicksLeft));
    s->setProperty("initialized", true);
    rig->scene.addItem(s);
    if (tagId != -1)
        rig->bind(tagId, s);
    // The first paint measures the labels the mouse mapping uses.
    QImage img(200, 400, QImage::Format_ARGB32);
    QPainter p(&img);
    s->paint(&p, nullptr, nullptr);
    return s;
}

void TestSlider::mouse(Slider *s, QEvent::Type type, const QPointF &pos, Qt::MouseButtons held)
{
    QGraphicsSceneMouseEvent e(type);
    e.setPos(pos);
    e.setScenePos(s->mapToScene(pos));
    e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    e.setButtons(held);
    e.setAccepted(false);
    rig->scene.sendEvent(s, &e);
}

QList<double> TestSlider::writes() const
{
    QList<double> out;
    for (const auto &w : rig->plc()->writes())
        out << qFromLittleEndian<qint16>(reinterpret_cast<const uchar *>(w.second.constData()));
    return out;
}

void TestSlider::tagUpdates_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("changes");
    QTest::newRow("25") << QVariant(25) << 0 << 25.0 << 75 << 1;
    QTest::newRow("above the range") << QVariant(130) << 0 << 100.0 << 0 << 1;
    QTest::newRow("state 3 is quiet") << QVariant(40) << 3 << 40.0 << 60 << 0;
    QTest::newRow("outside the tag limits moves too") << QVariant(90) << 1 << 90.0 << 10 << 1;
    QTest::newRow("invalid value") << QVariant(QStringLiteral("#####")) << 0 << 0.0 << 100 << 0;
}

void TestSlider::tagUpdates()
{
    QFETCH(QVariant, value);
    QFETCH(int, state);
    QFETCH(double, shown);
    QFETCH(int, position);
    QFETCH(int, changes);
    Slider *s = slider(Level);
    QSignalSpy change(s, &Slider::change);
    s->slot_tagValueChanged(value, state);
    QCOMPARE(s->value(), shown);
    QCOMPARE(s->position(), position);
    QCOMPARE(change.size(), changes);
    QVERIFY(writes().isEmpty());
}

void TestSlider::dragWrites()
{
    Slider *s = slider(Level);
    s->slot_tagValueChanged(25, 0);
    QStyleOptionSlider o;
    const QRect g = s->geometry().toRect();
    s->initStyleOption(&o, g.left(), g.top(), g.right(), g.bottom());
    const QRect handle = QApplication::style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    // Pressed on the handle's top edge, the pixel is the handle's top.
    const QPointF press(handle.center().x(), handle.top());
    mouse(s, QEvent::GraphicsSceneMousePress, press, Qt::LeftButton);
    QVERIFY(writes().isEmpty());
    int pixel = handle.top();
    while (s->pixelToPosition(pixel) > 40)
        --pixel;
    QCOMPARE(s->pixelToPosition(pixel), 40);
    QSignalSpy change(s, &Slider::change);
    mouse(s, QEvent::GraphicsSceneMouseMove, QPointF(press.x(), pixel), Qt::LeftButton);
    QCOMPARE(s->position(), 40);
    QCOMPARE(s->value(), 60.0);
    QCOMPARE(writes(), QList<double>{60});
    QCOMPARE(change.size(), 1);
    // A write the PLC refuses puts handle and value back.
    rig->plc()->setWriteResult(-1);
    while (s->pixelToPosition(pixel) > 30)
        --pixel;
    mouse(s, QEvent::GraphicsSceneMouseMove, QPointF(press.x(), pixel), Qt::LeftButton);
    QCOMPARE(s->position(), 40);
    QCOMPARE(s->value(), 60.0);
    QCOMPARE(change.size(), 2);
    // Past the tag's high limit of 80 nothing is written and the handle
    // stays at the tag's value.
    rig->plc()->setWriteResult(0);
    const QList<double> before = writes();
    while (s->pixelToPosition(pixel) > 10)
        --pixel;
    mouse(s, QEvent::GraphicsSceneMouseMove, QPointF(press.x(), pixel), Qt::LeftButton);
    QCOMPARE(writes(), before);
    QCOMPARE(s->position(), 40);
    QCOMPARE(s->value(), 60.0);
}

void TestSlider::dragOutSnapsBack()
{
    Slider *s = slider(Level);
    s->slot_tagValueChanged(25, 0);
    QStyleOptionSlider o;
    const QRect g = s->geometry().toRect();
    s->initStyleOption(&o, g.left(), g.top(), g.right(), g.bottom());
    const QRect handle = QApplication::style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    const QPointF press(handle.center().x(), handle.top());
    mouse(s, QEvent::GraphicsSceneMousePress, press, Qt::LeftButton);
    int pixel = handle.top();
    while (s->pixelToPosition(pixel) > 50)
        --pixel;
    mouse(s, QEvent::GraphicsSceneMouseMove, QPointF(press.x(), pixel), Qt::LeftButton);
    QCOMPARE(s->value(), 50.0);
    const int m = QApplication::style()->pixelMetric(QStyle::PM_MaximumDragDistance, &o, nullptr);
    QVERIFY(m >= 0);
    // Far off to the side, the handle goes back to where the press found it.
    mouse(s, QEvent::GraphicsSceneMouseMove, QPointF(g.right() + m + 5, pixel), Qt::LeftButton);
    QCOMPARE(s->position(), 75);
    QCOMPARE(s->value(), 25.0);
    QCOMPARE(writes(), (QList<double>{50, 25}));
}

void TestSlider::grooveClick()
{
    Slider *s = slider(Level);
    s->slot_tagValueChanged(25, 0);
    QStyleOptionSlider o;
    const QRect g = s->geometry().toRect();
    s->initStyleOption(&o, g.left(), g.top(), g.right(), g.bottom());
    QStyle *style = QApplication::style();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, nullptr);
    // A click above the handle jumps the handle's centre there.
    const QPoint at(handle.center().x(), (groove.top() + handle.top()) / 2);
    QCOMPARE(style->hitTestComplexControl(QStyle::CC_Slider, &o, at, nullptr), QStyle::SC_SliderGroove);
    mouse(s, QEvent::GraphicsSceneMousePress, at, Qt::LeftButton);
    const int expected = s->pixelToPosition(at.y() - (handle.center().y() - handle.top()));
    QCOMPARE(s->position(), expected);
    QCOMPARE(writes(), QList<double>{double(100 - expected)});
}

void TestSlider::keys_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("after");
    QTest::addColumn<QList<double>>("written");
    QTest::addColumn<int>("changes");
    QTest::newRow("Home stops at the high limit") << int(Level) << 30.0 << int(Qt::Key_Home) << 0 << 80.0
                                                  << QList<double>{80} << 0;
    QTest::newRow("End stops at the low limit") << int(Level) << 30.0 << int(Qt::Key_End) << 0 << 10.0
                                                << QList<double>{10} << 0;
    QTest::newRow("Shift+Up") << int(Level) << 30.0 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 31.0
                              << QList<double>{31} << 1;
    QTest::newRow("Ctrl+Left") << int(Level) << 30.0 << int(Qt::Key_Left) << int(Qt::ControlModifier) << 29.0
                               << QList<double>{29} << 1;
    QTest::newRow("Up alone") << int(Level) << 30.0 << int(Qt::Key_Up) << 0 << 30.0 << QList<double>{} << 0;
    QTest::newRow("Shift+Up past the high limit") << int(Level) << 80.0 << int(Qt::Key_Up) << int(Qt::ShiftModifier)
                                                  << 80.0 << QList<double>{} << 1;
    QTest::newRow("Shift+Up at the maximum") << int(Free) << 100.0 << int(Qt::Key_Up) << int(Qt::ShiftModifier)
                                             << 100.0 << QList<double>{} << 0;
}

void TestSlider::keys()
{
    QFETCH(int, tag);
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, after);
    QFETCH(QList<double>, written);
    QFETCH(int, changes);
    Slider *s = slider(tag);
    s->slot_tagValueChanged(start, 0);
    QSignalSpy change(s, &Slider::change);
    QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    rig->scene.sendEvent(s, &e);
    QCOMPARE(s->value(), after);
    QCOMPARE(writes(), written);
    QCOMPARE(change.size(), changes);
}

void TestSlider::refusedRightWritesNothing()
{
    Slider *s = slider(Level);
    s->setProperty("authorizationId", Right);
    s->slot_tagValueChanged(25, 0);
    rig->setRight(Right, false);
    QStyleOptionSlider o;
    const QRect g = s->geometry().toRect();
    s->initStyleOption(&o, g.left(), g.top(), g.right(), g.bottom());
    const QRect groove = QApplication::style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, nullptr);
    mouse(s, QEvent::GraphicsSceneMousePress, QPointF(groove.center().x(), groove.top() + 3), Qt::LeftButton);
    for (const int key : {int(Qt::Key_Home), int(Qt::Key_End)}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        rig->scene.sendEvent(s, &e);
    }
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    rig->scene.sendEvent(s, &up);
    QCOMPARE(s->value(), 25.0);
    QVERIFY(writes().isEmpty());
    rig->setRight(Right, true);
    rig->scene.sendEvent(s, &up);
    QCOMPARE(writes(), QList<double>{26});
}

void TestSlider::withoutTagNothingMoves()
{
    Slider *s = slider(-1);
    QSignalSpy change(s, &Slider::change);
    QStyleOptionSlider o;
    const QRect g = s->geometry().toRect();
    s->initStyleOption(&o, g.left(), g.top(), g.right(), g.bottom());
    const QRect groove = QApplication::style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, nullptr);
    mouse(s, QEvent::GraphicsSceneMousePress, QPointF(groove.center().x(), groove.top() + 3), Qt::LeftButton);
    QCOMPARE(s->value(), 0.0);
    QCOMPARE(s->position(), 100);
    QCOMPARE(change.size(), 1);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    rig->scene.sendEvent(s, &up);
    QCOMPARE(s->value(), 1.0);
    QCOMPARE(change.size(), 2);
}

void TestSlider::limitColoursAndFlash()
{
    Slider *s = slider(Level);
    QSignalSpy flash(s, &Slider::limitFlash);
    QCOMPARE(s->brush().color(), QColor(Qt::transparent));
    s->slot_tagValueChanged(90, 1);
    QCOMPARE(s->brush().color(), QColor(Qt::red));
    QCOMPARE(flash.size(), 1);
    s->toggleFlashColor();
    QCOMPARE(s->brush().color(), QColor(Qt::transparent));
    s->toggleFlashColor();
    QCOMPARE(s->brush().color(), QColor(Qt::red));
    s->slot_tagValueChanged(QStringLiteral("#####"), 0);
    QCOMPARE(s->brush().color(), QColor(Qt::transparent));
    QCOMPARE(flash.size(), 2);
    QCOMPARE(s->value(), 90.0);
}

void TestSlider::agreesWithQSlider_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QRectF>("geometry");
    QTest::newRow("vertical, ticks left") << int(Qt::Vertical) << int(Slider::TicksLeft) << QRectF(10, 10, 90, 320);
    QTest::newRow("vertical, both sides") << int(Qt::Vertical) << int(Slider::TicksBothSides) << QRectF(0, 0, 140, 200);
    QTest::newRow("horizontal, below") << int(Qt::Horizontal) << int(Slider::TicksBelow) << QRectF(5, 40, 360, 70);
    QTest::newRow("horizontal, none") << int(Qt::Horizontal) << int(Slider::NoTicks) << QRectF(0, 0, 250, 40);
}

void TestSlider::agreesWithQSlider()
{
    QFETCH(int, orientation);
    QFETCH(int, ticks);
    QFETCH(QRectF, geometry);
    Slider *s = slider(Free, geometry);
    s->setProperty("orientation", orientation);
    s->setProperty("tickPosition", ticks);
    QImage img(400, 400, QImage::Format_ARGB32);
    {
        QPainter p(&img);
        s->paint(&p, nullptr, nullptr);
    }
    QStyleOptionSlider o;
    const QRect g = s->geometry().toRect();
    s->initStyleOption(&o, g.left(), g.top(), g.left() + qRound(geometry.width()) - 1,
                       g.top() + qRound(geometry.height()) - 1);
    struct Probe : QSlider
    {
        using QSlider::initStyleOption;
    } real;
    real.setOrientation(Qt::Orientation(orientation));
    real.setRange(0, 100);
    // Position 0 is the maximum: at the top, or at the right.
    real.setInvertedAppearance(true);
    real.resize(o.rect.size());
    QStyle *style = QApplication::style();
    const bool horizontal = orientation == Qt::Horizontal;
    for (const int position : {0, 13, 50, 77, 100}) {
        s->slot_tagValueChanged(100 - position, 0);
        QCOMPARE(s->position(), position);
        s->initStyleOption(&o, g.left(), g.top(), g.left() + qRound(geometry.width()) - 1,
                           g.top() + qRound(geometry.height()) - 1);
        real.setValue(position);
        QStyleOptionSlider ro;
        real.initStyleOption(&ro);
        const QRect mine = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
        const QRect theirs = style->subControlRect(QStyle::CC_Slider, &ro, QStyle::SC_SliderHandle, &real);
        QCOMPARE(mine.translated(-o.rect.topLeft()), theirs);
    }
    // Pixel to position: a drag from the handle's corner lands where our
    // mapping says.
    real.setValue(50);
    real.show();
    QVERIFY(QTest::qWaitForWindowExposed(&real));
    QStyleOptionSlider ro;
    real.initStyleOption(&ro);
    const QRect h = style->subControlRect(QStyle::CC_Slider, &ro, QStyle::SC_SliderHandle, &real);
    const int length = horizontal ? o.rect.width() : o.rect.height();
    for (int pixel = -3; pixel < length + 3; pixel += 7) {
        real.setValue(50);
        QVERIFY_USER_SEES_AT(&real, h.topLeft());
        QTest::mousePress(&real, Qt::LeftButton, Qt::NoModifier, h.topLeft());
        const QPoint to = horizontal ? QPoint(pixel, h.top()) : QPoint(h.left(), pixel);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&real, &move);
        QTest::mouseRelease(&real, Qt::LeftButton, Qt::NoModifier, to);
        const int offset = horizontal ? o.rect.left() : o.rect.top();
        QCOMPARE(s->pixelToPosition(pixel + offset), real.value());
    }
}

void TestSlider::tallScaleLabels()
{
    Slider *s = slider(Free, QRectF(0, 0, 90, 420));
    QImage img(90, 420, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        s->paint(&p, nullptr, nullptr);
    }
    QCOMPARE(s->labelCount(), 10);
    // lw comes from the widest text up to ten times the range: "1000".
    const QFontMetrics fm(rig->scene.font());
    QCOMPARE(s->labelWidth(), fm.size(Qt::TextSingleLine, QStringLiteral("1000")).width());
    // Some ink on every label row, the minimum's row at the bottom.
    const int fh = s->fontHeight();
    QStyleOptionSlider o;
    s->initStyleOption(&o, 0, 0, 89, 419);
    const QRect handle = QApplication::style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    const int hl = handle.height();
    const float step = float(420 - 1.5 * fh - hl - 20) / 10;
    const auto inkIn = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) != QColor(Qt::white) && img.pixelColor(x, y).alpha() != 0)
                    return true;
        return false;
    };
    for (int i = 0; i <= 10; ++i) {
        const int top = int((420 - fh - 20) - hl / 2 - fh / 2 - i * step);
        QVERIFY2(inkIn(QRect(0, top, s->labelWidth(), fh)), qPrintable(QString::number(i)));
    }
    // The bottom label is "0": narrower than "100" at the top, right-aligned.
    const int bottomTop = int((420 - fh - 20) - hl / 2 - fh / 2);
    const int zero = fm.size(Qt::TextSingleLine, QStringLiteral("0")).width();
    QVERIFY(!inkIn(QRect(0, bottomTop, s->labelWidth() - zero - 1, fh)));
}

// A slider painted before a change shows what a new slider set up the same
// way shows, at either pixel ratio.
void TestSlider::repaintMatchesFreshItem_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<qreal>("dpr");
    for (const qreal dpr : {1.0, 2.0}) {
        const QByteArray x = dpr > 1 ? " x2" : " x1";
        QTest::newRow("value" + x) << 0 << dpr;
        QTest::newRow("property" + x) << 1 << dpr;
        QTest::newRow("resize" + x) << 2 << dpr;
        QTest::newRow("limit colour" + x) << 3 << dpr;
        QTest::newRow("flash" + x) << 4 << dpr;
    }
}

void TestSlider::repaintMatchesFreshItem()
{
    QFETCH(int, step);
    QFETCH(qreal, dpr);
    const auto paint = [dpr](Slider &s) {
        QImage img(QSize(300, 300) * dpr, QImage::Format_ARGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::white);
        QPainter p(&img);
        s.paint(&p, nullptr, nullptr);
        return img;
    };
    const auto apply = [step](Slider &s, bool changed) {
        s.setGeometry(QRectF(0, 0, step == 2 && changed ? 150 : 120, step == 2 && changed ? 200 : 280));
        s.setProperty("tickPosition", int(step == 1 && changed ? Slider::TicksLeft : Slider::TicksBothSides));
        s.slot_tagValueChanged(step == 0 && changed ? 64 : 20, step >= 3 && changed ? 1 : 0);
        if (step == 4 && changed)
            s.toggleFlashColor();
    };
    Slider reused;
    apply(reused, false);
    paint(reused);
    apply(reused, true);
    Slider fresh;
    apply(fresh, true);
    QCOMPARE(paint(reused), paint(fresh));
}

// The handle is drawn once and blitted where the value puts it: on any
// ground, under any painter state, a repaint after a value change shows
// what the style draws in place (a recorded picture takes no blits).
void TestSlider::keptHandleMatchesDirectDrawing_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("painter");
    for (const QString &painter : PainterStates::names()) {
        QTest::addRow("vertical, both sides, %s", qPrintable(painter))
            << int(Qt::Vertical) << int(Slider::TicksBothSides) << painter;
        QTest::addRow("horizontal, below, %s", qPrintable(painter))
            << int(Qt::Horizontal) << int(Slider::TicksBelow) << painter;
    }
}

void TestSlider::keptHandleMatchesDirectDrawing()
{
    QFETCH(int, orientation);
    QFETCH(int, ticks);
    QFETCH(QString, painter);
    Slider s;
    s.setProperty("orientation", orientation);
    s.setProperty("tickPosition", ticks);
    s.setGeometry(orientation == Qt::Vertical ? QRectF(0, 0, 120, 280) : QRectF(0, 0, 300, 90));
    const QImage ground = PainterStates::patternedGround(QSize(620, 600));
    const auto draw = [&s](QPainter *p) { s.paint(p, nullptr, nullptr); };
    const auto paint = [&] { return PainterStates::paintedOn(ground, painter, draw); };
    s.slot_tagValueChanged(20, 0);
    paint();
    for (const double value : {64.0, 3.0, 100.0}) {
        s.slot_tagValueChanged(value, 0);
        const QImage kept = paint();
        const QImage direct = PainterStates::replayedOn(ground, painter, draw);
        QCOMPARE(kept, direct);
    }
}

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
