/*
 * Runs the flash animation on real items in a shown, active scene and watches their colours change
 * over time. An item is added to the scene, a ShapeItemAnimation is attached to it, and flashing
 * begins either from a limit status sent with a tag value or from a direct switch. Each flash step
 * exchanges two colours, so the tests wait for one exchange and then for the next, which brings
 * the first colours back. init and cleanup build and remove the scene around each test.
 */
#include "Bar.h"
#include "Meter.h"
#include "ShapeItemAnimation.h"
#include "Slider.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtTest>

namespace {
// Flash steps a tenth of the shipped second apart.
constexpr int StepMs = 100;
} // namespace

// The item animation's flash steps reach the bar, slider and meter
// through the names they call, and limit states start them.
class TestItemFlash : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void barLimitFlash();
    void sliderLimitFlash();
    void meterFlash();

private:
    QGraphicsScene *scene = nullptr;
    QGraphicsView *view = nullptr;
};

// The activation event is sent to the scene by hand, so the scene becomes active even where the
// platform gives the test window no focus.
void TestItemFlash::init()
{
    scene = new QGraphicsScene(0, 0, 400, 400);
    view = new QGraphicsView(scene);
    view->show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene, &activate);
    QVERIFY(scene->isActive());
}

// The view goes before the scene it shows. Deleting the scene also deletes the items added to it,
// so the tests do not delete them.
void TestItemFlash::cleanup()
{
    delete view;
    delete scene;
}

void TestItemFlash::barLimitFlash()
{
    auto *bar = new Bar;
    bar->setGeometry(QRectF(0, 0, 60, 200));
    bar->setProperty("barBgColor", QColor(Qt::white));
    bar->setProperty("initialized", true);
    scene->addItem(bar);
    auto *anim = new ShapeItemAnimation(bar);
    anim->setFlashMs(StepMs);
    anim->setLimitFlashing(true);
    // Status 1 selects the upper limit colour, which shows at once, before the first timer step.
    bar->slot_tagValueChanged(95, 1);
    QVERIFY(anim->isFlashTimerRunning());
    QCOMPARE(bar->barColor(), QColor(Qt::red));
    // The limit of ten seconds is generous against steps of 100 ms. Once the wait returns, the
    // event loop is idle, so the background is read in the same step as the bar colour.
    QTRY_COMPARE_WITH_TIMEOUT(bar->barColor(), QColor(Qt::white), 10000);
    QCOMPARE(bar->barBgColor(), QColor(Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(bar->barColor(), QColor(Qt::red), 10000);
    QCOMPARE(bar->barBgColor(), QColor(Qt::white));
    // Status 0 ends the flash and brings back the normal colour, blue, not the limit colour that
    // was showing.
    bar->slot_tagValueChanged(50, 0);
    QVERIFY(!anim->isFlashTimerRunning());
    QCOMPARE(bar->barColor(), QColor(Qt::blue));
    QCOMPARE(bar->barBgColor(), QColor(Qt::white));
}

void TestItemFlash::sliderLimitFlash()
{
    auto *slider = new Slider;
    slider->setGeometry(QRectF(100, 0, 80, 200));
    slider->setProperty("initialized", true);
    scene->addItem(slider);
    auto *anim = new ShapeItemAnimation(slider);
    anim->setFlashMs(StepMs);
    anim->setLimitFlashing(true);
    // Status 2 selects the lower limit colour. The slider flashes between that and a transparent
    // brush, and transparent is also what remains when the status returns to 0.
    slider->slot_tagValueChanged(5, 2);
    QVERIFY(anim->isFlashTimerRunning());
    QCOMPARE(slider->brush().color(), QColor(Qt::yellow));
    QTRY_COMPARE_WITH_TIMEOUT(slider->brush().color(), QColor(Qt::transparent), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(slider->brush().color(), QColor(Qt::yellow), 10000);
    slider->slot_tagValueChanged(50, 0);
    QVERIFY(!anim->isFlashTimerRunning());
    QCOMPARE(slider->brush().color(), QColor(Qt::transparent));
}

void TestItemFlash::meterFlash()
{
    auto *meter = new Meter;
    meter->setGeometry(QRectF(200, 0, 150, 100));
    // The pen gives the flash its second colour; dark blue differs from the red needle, so an
    // exchange can be seen.
    meter->setPen(QPen(Qt::darkBlue));
    scene->addItem(meter);
    auto *anim = new ShapeItemAnimation(meter);
    anim->setFlashMs(StepMs);
    anim->setFlashing(true);
    QTRY_COMPARE_WITH_TIMEOUT(meter->needleColor(), QColor(Qt::darkBlue), 10000);
    QCOMPARE(meter->pen().color(), QColor(Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(meter->needleColor(), QColor(Qt::red), 10000);
    QCOMPARE(meter->pen().color(), QColor(Qt::darkBlue));
}

QTEST_MAIN(TestItemFlash)
#include "tst_itemflash.moc"
