// The item-drawn scroll bar beside Qt's own QScrollBar of the same
// geometry, range and style: the same values for held arrows and page
// clicks; a thumb drag that commits once, on release.
#include "ScrollbarItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

namespace {
// Both bars get this size, so a point worked out for one is also right for the other.
constexpr int BarWidth = 300;
constexpr int BarHeight = 32;

// Delivers one left-button mouse event at once, so its effect is there when the call returns.
// `held` is the state after the event: the left button for a press or a move, none for a release.
// A move names no button of its own, as in Qt.
void send(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Values a spy has seen, in order.
QList<int> values(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}
} // namespace

class ScrollbarItemTest : public QObject
{
    Q_OBJECT

private:
    // A QScrollBar and an item bar side by side, both 0 to 50 under "windows".
    struct Pair
    {
        // The order of the members matters: they are destroyed in reverse, so the view goes before
        // the scene it shows.
        QScrollBar widget{Qt::Horizontal};
        QGraphicsScene scene;
        QGraphicsView view;
        // Owned by the scene once added, and deleted with it.
        ScrollbarItem *item = nullptr;

        Pair()
        {
            // The same style as the item uses, so arrows, page areas and thumb have the same
            // places in both bars.
            widget.setStyle(ScrollbarItem::windowsStyle());
            widget.setRange(0, 50);
            widget.setGeometry(0, 0, BarWidth, BarHeight);
            widget.show();
            item = new ScrollbarItem;
            item->setGeometry(QRectF(0, 0, BarWidth, BarHeight));
            item->setRange(0, 50);
            scene.addItem(item);
            scene.setSceneRect(0, 0, BarWidth + 20, BarHeight + 20);
            view.setScene(&scene);
            view.setFrameShape(QFrame::NoFrame);
            view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.resize(BarWidth + 20, BarHeight + 20);
            view.show();
        }
        void setPageStep(int s)
        {
            widget.setPageStep(s);
            item->setPageStep(s);
        }
        // Where a part of the bar lies, in the item's own coordinates. It is worked out from the
        // item's present state but is used for the widget too, which holds as long as both have
        // the same size, range, step and thumb position. A rectangle goes stale as soon as the
        // thumb moves.
        QRect control(QStyle::SubControl sc) const
        {
            QStyleOptionSlider opt;
            item->initStyleOption(&opt);
            return ScrollbarItem::windowsStyle()->subControlRect(QStyle::CC_ScrollBar, &opt, sc);
        }
        // From the item through the scene to the viewport, which is where the view takes its mouse
        // events.
        QPoint viewPoint(const QPoint &p) const { return view.mapFromScene(item->mapToScene(p)); }
    };

    // What one held bar emitted, and the ms from its press to the second value.
    struct Held
    {
        QList<int> values;
        // Stays -1 until a second value arrives, so a bar that never repeats fails the delay
        // check.
        qint64 secondAfter = -1;
        QElapsedTimer clock;
        bool released = false;
    };

    template<typename Bar>
    static void record(Bar *bar, Held *held, QEventLoop *loop, int last)
    {
        // The loop is the context object, so the connection ends with it and nothing is written to
        // `held` after holdBoth() has returned.
        connect(bar, &Bar::valueChanged, loop, [=](int v) {
            held->values << v;
            // The press gives the first value and the repeat timer the second, so this time is the
            // initial delay.
            if (held->values.size() == 2)
                held->secondAfter = held->clock.elapsed();
            if (v == last)
                loop->quit();
        });
    }

    // Holds the left button on the arrow of both bars at once, each until
    // it reaches `last`: their repeat timers run side by side.
    static void holdBoth(Pair &pair, const QPoint &arrow, int last, Held *widget, Held *item)
    {
        QEventLoop loop;
        record(&pair.widget, widget, &loop, last);
        record(pair.item, item, &loop, last);
        // Ends the wait after 10 s if a bar never reaches `last`; the while loop below stops once
        // this timer is no longer active.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(10000);
        // Each clock starts right before its own press, so the time spent on the other bar's press
        // does not count.
        widget->clock.start();
        send(&pair.widget, QEvent::MouseButtonPress, arrow, Qt::LeftButton);
        item->clock.start();
        send(pair.view.viewport(), QEvent::MouseButtonPress, pair.viewPoint(arrow), Qt::LeftButton);
        const auto reached = [last](const Held *h) { return !h->values.isEmpty() && h->values.last() == last; };
        // Whichever bar arrives first quits the loop. It is released here, then exec() runs again
        // for the other one; the pass that finds both released ends the wait.
        while (guard.isActive()) {
            if (reached(widget) && !widget->released) {
                send(&pair.widget, QEvent::MouseButtonRelease, arrow, Qt::NoButton);
                widget->released = true;
            }
            if (reached(item) && !item->released) {
                send(pair.view.viewport(), QEvent::MouseButtonRelease, pair.viewPoint(arrow), Qt::NoButton);
                item->released = true;
            }
            if (widget->released && item->released)
                break;
            loop.exec();
        }
        // After a timeout a bar may still be held down; the release stops its repeating.
        if (!widget->released)
            send(&pair.widget, QEvent::MouseButtonRelease, arrow, Qt::NoButton);
        if (!item->released)
            send(pair.view.viewport(), QEvent::MouseButtonRelease, pair.viewPoint(arrow), Qt::NoButton);
    }

private slots:
    // control() uses the style without a check, so a missing one has to fail here, before any
    // other test runs.
    void initTestCase()
    {
        QVERIFY(ScrollbarItem::windowsStyle());
    }

    void heldArrowRepeatsAsQScrollBar()
    {
        // Enough steps for the initial delay and a run of repeats after it.
        const int last = 16;
        Pair pair;
        // The held arrow ends at the maximum, so each bar must give exactly 1 to 16, with no value
        // skipped or repeated.
        pair.widget.setRange(0, last);
        pair.item->setRange(0, last);
        const QPoint arrow = pair.control(QStyle::SC_ScrollBarAddLine).center();
        Held fromWidget, fromItem;
        holdBoth(pair, arrow, last, &fromWidget, &fromItem);
        QList<int> expected;
        for (int v = 1; v <= last; ++v)
            expected << v;
        QCOMPARE(fromWidget.values, expected);
        QCOMPARE(fromItem.values, expected);
        // The repeat waits its initial delay first; timers never fire more
        // than a twentieth early.
        QVERIFY2(fromItem.secondAfter >= 450, qPrintable(QString::number(fromItem.secondAfter)));
        QVERIFY2(fromWidget.secondAfter >= 450, qPrintable(QString::number(fromWidget.secondAfter)));
    }

    void pageClicks_data()
    {
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("clicks");
        // 10, 20, 30, 40, 50, and a sixth round at the end that must change nothing.
        QTest::newRow("forward by 10") << 10 << 0 << true << 6;
        QTest::newRow("back by 10 from 50") << 10 << 50 << false << 6;
        // 27, 34, 41, 48, and then 50: the last step is cut at the maximum.
        QTest::newRow("forward by 7 from 20") << 7 << 20 << true << 5;
        // The first click goes from 25 straight to 50, and the second finds no way left.
        QTest::newRow("step larger than range") << 80 << 25 << true << 2;
    }

    void pageClicks()
    {
        QFETCH(int, pageStep);
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(int, clicks);
        Pair pair;
        pair.setPageStep(pageStep);
        pair.widget.setValue(start);
        pair.item->setValue(start);
        for (int i = 0; i < clicks; ++i) {
            // Just inside the page area next to the arrow, wherever the thumb is.
            const QRect arrow = pair.control(forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine);
            const QPoint at(forward ? arrow.left() - 2 : arrow.right() + 2, BarHeight / 2);
            // At the end of the range the thumb covers this point. A press would then take hold of
            // the thumb, so none is sent, and the two values are still compared.
            if (pair.control(forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage).contains(at)) {
                send(&pair.widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
                send(&pair.widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
                send(pair.view.viewport(), QEvent::MouseButtonPress, pair.viewPoint(at), Qt::LeftButton);
                send(pair.view.viewport(), QEvent::MouseButtonRelease, pair.viewPoint(at), Qt::NoButton);
            }
            QCOMPARE(pair.item->value(), pair.widget.value());
        }
        QCOMPARE(pair.item->value(), forward ? 50 : 0);
    }

    void thumbDragCommitsOnRelease()
    {
        Pair pair;
        pair.setPageStep(5);
        QSignalSpy itemSpy(pair.item, &ScrollbarItem::valueChanged);
        QSignalSpy widgetSpy(&pair.widget, &QScrollBar::valueChanged);
        const QPoint thumb = pair.control(QStyle::SC_ScrollBarSlider).center();
        const QPoint to = thumb + QPoint(120, 0);
        send(&pair.widget, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
        send(pair.view.viewport(), QEvent::MouseButtonPress, pair.viewPoint(thumb), Qt::LeftButton);
        // Twelve moves of 10 pixels each, the last one at the place of the release.
        for (int dx = 10; dx <= 120; dx += 10) {
            send(&pair.widget, QEvent::MouseMove, thumb + QPoint(dx, 0), Qt::LeftButton);
            send(pair.view.viewport(), QEvent::MouseMove, pair.viewPoint(thumb + QPoint(dx, 0)), Qt::LeftButton);
        }
        // QScrollBar reports values all through the drag. The item stays silent at 0, and only its
        // slider position follows, to the same place as the widget's value.
        QVERIFY(widgetSpy.count() > 1);
        QCOMPARE(itemSpy.count(), 0);
        QCOMPARE(pair.item->value(), 0);
        QCOMPARE(pair.item->sliderPosition(), pair.widget.value());
        send(&pair.widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
        send(pair.view.viewport(), QEvent::MouseButtonRelease, pair.viewPoint(to), Qt::NoButton);
        QCOMPARE(itemSpy.count(), 1);
        QCOMPARE(pair.item->value(), pair.widget.value());
        QVERIFY(pair.item->value() > 0);
    }

    void setValueAndRange()
    {
        ScrollbarItem bar;
        bar.setGeometry(QRectF(0, 0, BarWidth, BarHeight));
        bar.setRange(0, 50);
        QSignalSpy spy(&bar, &ScrollbarItem::valueChanged);
        // The value is 0 already, so setting it again emits nothing.
        bar.setValue(0);
        QCOMPARE(spy.count(), 0);
        // Not limited to the range.
        bar.setValue(60);
        QCOMPARE(values(spy), QList<int>{60});
        QCOMPARE(bar.value(), 60);
        // A maximum below the minimum is raised to it, giving 10 to 10. The value of 60 stays and
        // no signal is sent, so a new range does not touch the value.
        bar.setRange(10, 5);
        QCOMPARE(bar.minimum(), 10);
        QCOMPARE(bar.maximum(), 10);
        QCOMPARE(bar.value(), 60);
        QCOMPARE(spy.count(), 1);
    }

    void pressOnEmptyRangeDoesNothing()
    {
        Pair pair;
        pair.item->setRange(5, 5);
        // Made after the range is set, so it counts only what the press and the release cause.
        QSignalSpy spy(pair.item, &ScrollbarItem::valueChanged);
        const QPoint arrow = pair.control(QStyle::SC_ScrollBarAddLine).center();
        send(pair.view.viewport(), QEvent::MouseButtonPress, pair.viewPoint(arrow), Qt::LeftButton);
        send(pair.view.viewport(), QEvent::MouseButtonRelease, pair.viewPoint(arrow), Qt::NoButton);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_MAIN(ScrollbarItemTest)
#include "tst_scrollbaritem.moc"
