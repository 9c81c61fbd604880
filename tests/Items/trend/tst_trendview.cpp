/*
 * Tests a trend view through its chart: button layout, paging, zoom, ruler, sweep, value table and
 * curves fed by tags. QtTest calls init before and cleanup after each test and each data row, so
 * every case starts with a new scene, view and clock. The time the chart shows comes from g_now,
 * which tests move by hand; a moved clock shows up in the window at the next paint(). Input
 * reaches the chart by calling its slots directly or through mouse() and key(). The two tests at
 * the end also start a project and create the TrendManager before they write the view's trendId.
 */
#include "AlarmButton.h"
#include "CommRegistry.h"
#include "Chart.h"
#include "ProjectFixture.h"
#include "SceneDamage.h"
#include "TableItem.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"
#include "TrendView.h"

#include <QDataStream>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

using Record = ProjectWriter::TrendRecord;

namespace {
// Stands still until a test moves it, so expected times can be compared as exact strings. init
// sets it back to noon for every case.
QDateTime g_now;
QDateTime clock()
{
    return g_now;
}
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

class TestTrendView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonLayout_data();
    void buttonLayout();
    void timePaging_data();
    void timePaging();
    void pagingAtLiveEnd();
    void xValuePaging();
    void zoomSteps();
    void rulerButtonsAndTimer();
    void rulerKeys_data();
    void rulerKeys();
    void rulerClick();
    void stopKeepsWindow();
    void sweep();
    void hiddenTableWritesNothing();
    void trendInfomationRows_data();
    void trendInfomationRows();
    void showTableTurnsRulerOff();
    void rotateOnlyWithoutTable();
    void headerFollowsXMode();
    void tagDrivenLimits();
    void displayWithoutCurves();
    void tableFontReadsTable();
    void curvesThroughManager();
    void displayRetriesUntilAccepted();

private:
    void paint();
    void mouse(QEvent::Type type, const QPointF &pos);
    void key(int k, Qt::KeyboardModifiers mods);
    Chart *chart() const { return view->chart(); }

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> gview;
    // Not owned here: addItem() in init gives the view to the scene, which deletes it.
    TrendView *view = nullptr;
};

void TestTrendView::init()
{
    g_now = QDateTime::fromString(QStringLiteral("2026-05-01 12:00:00"), TimeFormat);
    Trend::setClock(clock);
    scene.reset(new QGraphicsScene(0, 0, 900, 700));
    gview.reset(new QGraphicsView(scene.get()));
    view = new TrendView;
    scene->addItem(view);
    // Cases start without the value table. Hiding the table also switches the ruler off, so the
    // ruler tests show the table first and the ruler after it.
    view->setShowTable(false);
    view->resize(602, 402); // a 600 x 400 chart inside the 1-pixel margins
    gview->resize(920, 720);
    gview->show();
    // Lets the show and the pending layout run, so that a test can read the chart's size at once.
    QCoreApplication::processEvents();
}

void TestTrendView::cleanup()
{
    // The manager goes first, while the chart that uses its curves still exists. Resetting the
    // scene deletes the view, so the pointer is cleared after it, and the test clock is taken out
    // last.
    TrendManager::destroyInstance();
    gview.reset();
    scene.reset();
    view = nullptr;
    Trend::setClock(nullptr);
}

// Draws the chart once into a throwaway image. Many checks depend on it, because painting moves
// the live window to the clock, places the ruler and fills the value table.
void TestTrendView::paint()
{
    QCoreApplication::processEvents(); // layout requests
    const QSize s = chart()->size().toSize();
    // A size of zero would give a null image, on which no painter can start, so each side is at
    // least one pixel.
    QImage img(s.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&img);
    chart()->paint(&p, nullptr, nullptr);
}

// Sends a left button event to the chart itself, with pos in chart coordinates. The scene does no
// hit test here, so the chart gets the event even where a button lies at that point.
void TestTrendView::mouse(QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneMouseEvent e(type);
    e.setPos(pos);
    e.setScenePos(chart()->mapToScene(pos));
    e.setButton(Qt::LeftButton);
    scene->sendEvent(chart(), &e);
}

// Goes to the chart directly, so the key tests need neither keyboard focus nor an active window.
void TestTrendView::key(int k, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyPress, k, mods);
    scene->sendEvent(chart(), &e);
}

void TestTrendView::buttonLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("buttonHeight");
    QTest::newRow("600 x 400") << 600 << 400 << true << 50 << 33;
    QTest::newRow("wide and flat") << 900 << 200 << true << 64 << 39;
    // Eight buttons of 32 pixels and 40 pixels for the gaps need 296, more than the 290 there are.
    // The buttons are hidden, yet they still get their size.
    QTest::newRow("too narrow") << 290 << 400 << false << 32 << 44;
}

void TestTrendView::buttonLayout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, shown);
    QFETCH(int, buttonWidth);
    QFETCH(int, buttonHeight);
    view->resize(width + 2, height + 2);
    view->setShowButtons(true);
    QCoreApplication::processEvents();
    QCOMPARE(chart()->size(), QSizeF(width, height));
    AlarmButton *first = chart()->button(Chart::StartStop);
    QCOMPARE(first->width(), buttonWidth);
    QCOMPARE(first->height(), buttonHeight);
    for (int i = 0; i < Chart::ButtonCount; ++i)
        QCOMPARE(chart()->button(i)->isVisible(), shown);
    // Shown buttons take their height plus 5 pixels off the bottom. At 600 x 400 that is 399 - (33
    // + 5) = 361; with hidden buttons the plot area reaches 399.
    QCOMPARE(chart()->plotArea().bottom(), shown ? height - 1 - (buttonHeight + 5) : height - 1);
    if (shown) {
        // A button's position is its centre. At 600 x 400 the row is 8 * 50 + 40 = 440 wide and
        // starts at 80, so the first centre is 80 + 25 = 105 and the eighth is 105 + 7 * 55 = 490.
        const int x0 = (width - (8 * buttonWidth + 40)) / 2 + buttonWidth / 2;
        QCOMPARE(first->pos(), QPointF(x0, int(height - 1 - buttonHeight / 2.0)));
        QCOMPARE(chart()->button(Chart::RulerRight)->pos().x(), double(x0 + 7 * (buttonWidth + 5)));
    }
    view->setShowButtons(false);
    QVERIFY(!first->isVisible());
    QCOMPARE(chart()->plotArea().bottom(), height - 1);
}

void TestTrendView::timePaging_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("seconds");
    // A page is half the interval, rounded up: 101 gives 51. An interval of 1 therefore still
    // moves by a whole second instead of staying where it is.
    QTest::newRow("100") << 100 << 50;
    QTest::newRow("101") << 101 << 51;
    QTest::newRow("1") << 1 << 1;
}

void TestTrendView::timePaging()
{
    QFETCH(int, interval);
    QFETCH(int, seconds);
    view->setTimeInterval(interval);
    paint();
    QCOMPARE(chart()->windowEndTime(), QStringLiteral("2026-05-01 12:00:00"));
    // In time mode "next" leads to older data. With an interval of 100 the window end goes from
    // 12:00:00 to 11:59:10 at once, without a paint in between.
    chart()->slot_goNext();
    QCOMPARE(chart()->pages(), 1);
    QVERIFY(chart()->isPaged());
    QCOMPARE(chart()->windowEndTime(), g_now.addSecs(-seconds).toString(TimeFormat));
    QCOMPARE(chart()->endText(), g_now.addSecs(-seconds).toString(TimeFormat));
    QVERIFY(chart()->button(Chart::GoPrevious)->isEnabled());
    QVERIFY(chart()->button(Chart::GoCurrent)->isEnabled());
    g_now = g_now.addSecs(30); // a paged window does not follow the clock
    paint();
    // The added 30 seconds are taken off again, so the expected end is the same moment as before.
    // With an interval of 100 the window still runs from 11:57:30 to 11:59:10.
    QCOMPARE(chart()->endText(), g_now.addSecs(-30 - seconds).toString(TimeFormat));
    QCOMPARE(chart()->startText(), g_now.addSecs(-30 - seconds - interval).toString(TimeFormat));
    chart()->slot_goPrevious();
    QCOMPARE(chart()->pages(), 0);
    QVERIFY(!chart()->isPaged());
    // Back on page 0 the chart asks for live data right away, but the window end is compared after
    // the next paint, when it has caught up with the moved clock.
    QVERIFY(chart()->liveRequested());
    QVERIFY(!chart()->button(Chart::GoPrevious)->isEnabled());
    paint();
    QCOMPARE(chart()->windowEndTime(), g_now.toString(TimeFormat));
}

// Going back from page 0 must not produce a negative page or a window in the future. The call
// still requests live data.
void TestTrendView::pagingAtLiveEnd()
{
    paint();
    const QString end = chart()->windowEndTime();
    chart()->slot_goPrevious();
    QCOMPARE(chart()->windowEndTime(), end);
    QCOMPARE(chart()->pages(), 0);
    QVERIFY(chart()->liveRequested());
    QVERIFY(!chart()->button(Chart::GoCurrent)->isEnabled());
}

void TestTrendView::xValuePaging()
{
    view->setXMode(2);
    view->setXMin(0);
    view->setXMax(100);
    view->setPointAmount(100);
    // The window is 100 wide and a page is half of it. Here "next" raises the X values, 0..100 to
    // 50..150, while in time mode it goes to older times. The third step repeats "previous" on
    // page 0 and must change nothing; the last one returns from page 2 in a single call.
    const struct
    {
        void (Chart::*step)();
        double lo, hi;
        int pages;
    } steps[] = {{&Chart::slot_goNext, 50, 150, 1},    {&Chart::slot_goPrevious, 0, 100, 0},
                 {&Chart::slot_goPrevious, 0, 100, 0}, {&Chart::slot_goNext, 50, 150, 1},
                 {&Chart::slot_goNext, 100, 200, 2},   {&Chart::slot_goCurrent, 0, 100, 0}};
    for (const auto &s : steps) {
        (chart()->*s.step)();
        QCOMPARE(chart()->shownXMin(), s.lo);
        QCOMPARE(chart()->shownXMax(), s.hi);
        QCOMPARE(chart()->pages(), s.pages);
    }
    paint();
    QCOMPARE(chart()->windowEndTime(), QStringLiteral("0")); // the low X value
}

void TestTrendView::zoomSteps()
{
    // Spans are cut to whole seconds: 100 becomes 50, 25 and then 12. The fourth call meets the
    // lower limit and leaves the span alone.
    const int ins[] = {50, 25, 12, 12};
    for (int expected : ins) {
        chart()->slot_zoomIn();
        QCOMPARE(chart()->span(), expected);
    }
    QVERIFY(!chart()->button(Chart::ZoomIn)->isEnabled());
    QCOMPARE(chart()->zoom(), 0.12);
    // From 12 the next span is 25 and not 24, so the steps must not be made by doubling the span
    // last shown. The upper limit is 8 times the interval, here 800, and the last call stays
    // there.
    const int outs[] = {25, 50, 100, 200, 400, 800, 800};
    for (int expected : outs) {
        chart()->slot_zoomOut();
        QCOMPARE(chart()->span(), expected);
    }
    QVERIFY(!chart()->button(Chart::ZoomOut)->isEnabled());
    QVERIFY(chart()->button(Chart::ZoomIn)->isEnabled());
    // A zoom to a span of 0 lays out without an infinite step.
    view->setTimeInterval(4);
    // Six steps lead from the largest zoom to the smallest, so seven reach it from any level.
    // There 4 * 0.12 = 0.48 is cut to 0.
    for (int i = 0; i < 7; ++i)
        chart()->slot_zoomIn();
    QCOMPARE(chart()->span(), 0);
    paint();
}

// Pressing an arrow button moves the ruler one pixel at once, and each timer tick moves it one
// more. The ticks are called by hand and no events run in between, so the real timer cannot add
// steps of its own.
void TestTrendView::rulerButtonsAndTimer()
{
    view->setShowTable(true);
    view->setShowRuler(true);
    paint();
    const int start = chart()->rulerPosition();
    QVERIFY(start > 0);
    chart()->slot_moveRulerLeft();
    for (int i = 0; i < 10; ++i)
        chart()->slot_moveRuler(); // the timer's ticks
    chart()->slot_stopMovingRuler();
    // One pixel for the press and ten for the ticks make 11. The single press to the right then
    // brings it to start - 10.
    QCOMPARE(chart()->rulerPosition(), start - 11);
    chart()->slot_moveRulerRight();
    chart()->slot_stopMovingRuler();
    QCOMPARE(chart()->rulerPosition(), start - 10);
    // The ruler stops at the plot's edges.
    for (int i = 0; i < 1000; ++i)
        chart()->moveRuler(true);
    // A thousand steps are more than the 600 pixel width, so the ruler must have met the limit,
    // one pixel inside the left margin.
    QCOMPARE(chart()->rulerPosition(), int(chart()->marginLeft()) + 1);
    for (int i = 0; i < 1000; ++i)
        chart()->moveRuler(false);
    QCOMPARE(chart()->rulerPosition(), int(600 - chart()->marginRight() - 1));
}

void TestTrendView::rulerKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ruler");
    QTest::addColumn<int>("moved");
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << true << 0;
    QTest::newRow("alt") << int(Qt::AltModifier) << true << 0;
    // Ctrl and Alt have to be held together, and the ruler has to be shown. With either condition
    // missing, the arrow keys leave the position alone.
    QTest::newRow("ctrl alt") << int(Qt::ControlModifier | Qt::AltModifier) << true << -1;
    QTest::newRow("ctrl alt, no ruler") << int(Qt::ControlModifier | Qt::AltModifier) << false << 0;
}

void TestTrendView::rulerKeys()
{
    QFETCH(int, modifiers);
    QFETCH(bool, ruler);
    QFETCH(int, moved);
    view->setShowTable(true);
    view->setShowRuler(true);
    paint();
    const int start = chart()->rulerPosition();
    // Done after start is read, because the position is set while the ruler is on. The case
    // without a ruler then checks that the keys do not change that stored position.
    view->setShowRuler(ruler);
    key(Qt::Key_Left, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(chart()->rulerPosition(), start + moved);
    key(Qt::Key_Right, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(chart()->rulerPosition(), start);
}

void TestTrendView::rulerClick()
{
    view->setShowTable(true);
    view->setShowRuler(true);
    paint();
    mouse(QEvent::GraphicsSceneMousePress, QPointF(200.4, 50));
    // The ruler stands on whole pixels, so 200.4 becomes 200.
    QCOMPARE(chart()->rulerPosition(), 200);
    // The X-axis label area below the plot does not place the ruler.
    mouse(QEvent::GraphicsSceneMousePress, QPointF(300, chart()->plotArea().bottom() - 2));
    // plotArea() includes the strip with the axis labels, which is why a point 2 pixels above its
    // bottom is already outside the part that takes the ruler.
    QCOMPARE(chart()->rulerPosition(), 200);
    // A press on a button goes to the button only.
    view->setShowButtons(true);
    paint();
    // The buttons must be shown and laid out before their positions are read. The event is sent to
    // the chart, so the chart has to pass it on to the button and must not treat it as a ruler
    // click as well.
    QSignalSpy clicked(chart()->button(Chart::GoNext), &AlarmButton::clicked);
    const QPointF b = chart()->button(Chart::GoNext)->pos();
    mouse(QEvent::GraphicsSceneMousePress, b);
    mouse(QEvent::GraphicsSceneMouseRelease, b);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(chart()->pages(), 1);
    QCOMPARE(chart()->rulerPosition(), 200);
}

void TestTrendView::stopKeepsWindow()
{
    paint();
    // The same slot stops and starts: the first call freezes the window, the second lets it run
    // again.
    chart()->slot_startTrend();
    QVERIFY(chart()->isStopped());
    g_now = g_now.addSecs(40);
    paint();
    QCOMPARE(chart()->windowEndTime(), QStringLiteral("2026-05-01 12:00:00"));
    chart()->slot_zoomIn(); // still works while stopped
    QCOMPARE(chart()->span(), 50);
    chart()->slot_startTrend();
    QVERIFY(!chart()->isStopped());
    paint();
    // After the restart the window jumps to the current time; the 40 seconds spent stopped are not
    // added as a delay.
    QCOMPARE(chart()->windowEndTime(), QStringLiteral("2026-05-01 12:00:40"));
}

void TestTrendView::sweep()
{
    view->setTimeInterval(60);
    // While sweeping, the window starts at the present moment and its end lies one interval ahead,
    // 12:00:00 to 12:01:00. Curves then grow into an empty window instead of scrolling.
    view->setDisplayOscillograph(true);
    paint();
    QVERIFY(chart()->isSweeping());
    QCOMPARE(chart()->startText(), QStringLiteral("2026-05-01 12:00:00"));
    QCOMPARE(chart()->endText(), QStringLiteral("2026-05-01 12:01:00"));
    // Zoom and paging are ignored during a sweep, so span and page stay as they were.
    chart()->slot_zoomIn();
    chart()->slot_goNext();
    QCOMPARE(chart()->span(), 60);
    QCOMPARE(chart()->pages(), 0);
    // Exactly at the window's end the sweep is still on. One second later, at 12:01:01, it is
    // over, and the chart scrolls with a window that ends at the current time.
    g_now = g_now.addSecs(60);
    paint();
    QVERIFY(chart()->isSweeping());
    QCOMPARE(chart()->startText(), QStringLiteral("2026-05-01 12:00:00"));
    g_now = g_now.addSecs(1);
    paint();
    QVERIFY(!chart()->isSweeping());
    QCOMPARE(chart()->endText(), QStringLiteral("2026-05-01 12:01:01"));
    QCOMPARE(chart()->startText(), QStringLiteral("2026-05-01 12:00:01"));
    view->setDisplayOscillograph(true);
    view->setDisplayOscillograph(false);
    QVERIFY(!chart()->isSweeping());
}

// init left the table hidden. Painting then gives the ruler no position, and the row keeps its
// "#####" placeholder and an empty time cell.
void TestTrendView::hiddenTableWritesNothing()
{
    view->setTrendInfomation(QStringLiteral("Temp,TagA"));
    paint();
    QCOMPARE(chart()->rulerPosition(), -1);
    QCOMPARE(view->table()->cellText(0, 3), QString());
    QCOMPARE(view->table()->cellText(0, 2), QStringLiteral("#####"));
}

void TestTrendView::trendInfomationRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QStringList>("secondRow");
    // Semicolons separate rows and commas the fields within a row. The value column starts with
    // "#####" and the time column empty, until a paint fills them in.
    QTest::newRow("two curves") << "Temp,TagA;Press,TagB" << 2
                                << QStringList{"Temp", "TagA", "#####", ""} << QStringList{"Press", "TagB", "#####", ""};
    // An empty first part still counts as a row, so there are two, but neither gets any text, not
    // even the placeholder.
    QTest::newRow("first part empty") << ";Press,TagB" << 2 << QStringList{"", "", "", ""}
                                      << QStringList{"", "", "", ""};
    QTest::newRow("missing field") << "Temp" << 1 << QStringList{"Temp", "", "#####", ""} << QStringList{};
}

void TestTrendView::trendInfomationRows()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QStringList, firstRow);
    QFETCH(QStringList, secondRow);
    view->setTrendInfomation(text);
    QCOMPARE(view->table()->rowCount(), rows);
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(view->table()->cellText(0, c), firstRow[c]);
        // An empty list means there is no second row to compare. A row of four empty strings is
        // not an empty list and is checked.
        if (!secondRow.isEmpty())
            QCOMPARE(view->table()->cellText(1, c), secondRow[c]);
    }
}

void TestTrendView::showTableTurnsRulerOff()
{
    view->setShowTable(true);
    view->setShowRuler(true);
    QVERIFY(view->table()->isVisible());
    view->setShowTable(false);
    QVERIFY(!view->table()->isVisible());
    QVERIFY(!view->showRuler());
    // Without the ruler the chart has no use for arrow keys, so it gives up keyboard focus too.
    // Showing the table again does not bring the ruler back.
    QCOMPARE(chart()->focusPolicy(), Qt::NoFocus);
    view->setShowTable(true);
    QVERIFY(view->table()->isVisible());
    QVERIFY(!view->showRuler());
}

void TestTrendView::rotateOnlyWithoutTable()
{
    view->setShowTable(true);
    // The angle is stored even while the table is shown, but the chart stays unturned.
    view->setRotate(90);
    QCOMPARE(view->rotate(), 90);
    QVERIFY(chart()->transform().isIdentity());
    view->setShowTable(false);
    view->setRotate(90);
    const QPointF c = chart()->boundingRect().center();
    // The centre maps to itself, so the chart turns about its middle and not about its top left
    // corner.
    QCOMPARE(chart()->transform().map(c), c);
    QVERIFY(!chart()->transform().isIdentity());
}

void TestTrendView::headerFollowsXMode()
{
    QCOMPARE(view->table()->headerLabels().last(), QStringLiteral("Date/Time"));
    view->setXMode(1);
    QCOMPARE(view->table()->headerLabels().last(), QStringLiteral("X Value"));
    view->setXMode(0);
    QCOMPARE(view->table()->headerLabels(),
             (QStringList{QStringLiteral("Trend"), QStringLiteral("Tag connection"), QStringLiteral("Value"),
                          QStringLiteral("Date/Time")}));
}

void TestTrendView::tagDrivenLimits()
{
    // "#####" is the text for a missing value. It must not be turned into a number or replace the
    // limit.
    view->slot_leftMinTagValueChanged(QVariant(QStringLiteral("#####")), 0);
    QCOMPARE(view->leftYMin(), 0.0);
    view->slot_leftMinTagValueChanged(QVariant(-20), 0);
    view->slot_rightMaxTagValueChanged(QVariant(QStringLiteral("250")), 0);
    // Numbers may arrive as integers, strings or fractions. The interval is cut to whole seconds,
    // 30.9 to 30, and reaches the chart's span at once.
    view->slot_xTimeIntervalTagValueChanged(QVariant(30.9), 0);
    view->slot_xMaxTagValueChanged(QVariant(70), 0);
    QCOMPARE(view->leftYMin(), -20.0);
    QCOMPARE(view->rightYMax(), 250.0);
    QCOMPARE(view->timeInterval(), 30);
    QCOMPARE(chart()->span(), 30);
    QCOMPARE(view->xMax(), 70.0);
    view->hide(); // a screen not shown
    // A hidden view ignores tag changes, so the limit stays at -20.
    view->slot_leftMinTagValueChanged(QVariant(5), 0);
    QCOMPARE(view->leftYMin(), -20.0);
}

void TestTrendView::displayWithoutCurves()
{
    view->setDisplay(true);
    QVERIFY(view->display());
    // With no curves there is nothing to write, and that counts as done. A false result would mean
    // the write was refused and has to be tried again.
    QVERIFY(chart()->setTrendsControlBit(true));
}

void TestTrendView::tableFontReadsTable()
{
    QFont f = view->table()->font();
    // Equal before any font was set, so the getter has to report the table's real font and not a
    // default of its own.
    QCOMPARE(view->tableFont(), f);
    f.setPointSize(15);
    view->setTableFont(f);
    QCOMPARE(view->tableFont().pointSize(), 15);
}

// A view gets its curves when its trendId is written; the chart draws them
// and fills the value table at each paint.
void TestTrendView::curvesThroughManager()
{
    ProjectFixture f;
    ProjectWriter::Tag t;
    t.id = 7;
    t.name = QStringLiteral("value");
    t.dataType = 5;
    t.length = 4;
    f.writer.tags << t;
    Record line;
    line.kind = 2;
    line.keyHigh = 0;
    line.keyLow = 4;
    line.color = QStringLiteral("red");
    line.style = 2;
    // Every source starts at -1, and the ones the test needs are set afterwards. sources[0] holds
    // the id of the tag the curve reads.
    for (int &s : line.sources)
        s = -1;
    line.sources[0] = 7;
    line.sources[1] = 1;
    // Both copies keep the tag and the colour. The bars share the line's key and differ in style;
    // the third curve differs in its key alone.
    Record bars = line;
    bars.style = 0;
    Record elsewhere = line;
    elsewhere.keyLow = 5;
    f.writer.trends << line << bars << elsewhere;
    QVERIFY(f.start());
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    TrendManager *m = TrendManager::instance();
    QVERIFY(m);
    QCOMPARE(m->trendList().size(), 3);

    view->setShowTable(true);
    view->setShowRuler(true);
    view->setTrendInfomation(QStringLiteral("Line,value;Bars,value"));
    // The point carries both halves of the key, keyLow in x and keyHigh in y, so (4, 0) selects
    // the first two curves and leaves out key 5.
    view->setTrendId(QPoint(4, 0));
    QCOMPARE(chart()->trendList().size(), 2);
    QCOMPARE(chart()->trendList().first(), m->trendList().at(1)); // bars first
    // Table rows follow the order in the project, not the drawing order. The bars are drawn first
    // but belong to row 1, and the line belongs to row 0.
    QCOMPARE(chart()->rows(), (QList<int>{1, 0}));

    // slot_update() takes a sample of the tag at the current test time. It has to run before the
    // paint, which draws the sample and reads the table from it.
    QVERIFY(setTagValue(7, 25));
    m->slot_update();
    paint();
    // The ruler in the middle of a 100 s window reads 50 s before its end,
    // where no sample is yet.
    QCOMPARE(view->table()->cellText(0, 2), QStringLiteral("#####"));
    QDateTime at = QDateTime::fromString(view->table()->cellText(0, 3), TimeFormat);
    QVERIFY(at.isValid());
    // The ruler stands on a whole pixel and the cell shows whole seconds, so the time read back
    // may be off by one.
    QVERIFY(qAbs(at.secsTo(g_now) - 50) <= 1);
    // At the newest end it reads the sample.
    mouse(QEvent::GraphicsSceneMousePress, QPointF(chart()->marginLeft() + 1, 20));
    // The newest time is at the left edge of the plot, one pixel inside the margin. Both curves
    // read tag 7, so both rows must now show 25 and the current time.
    paint();
    QCOMPARE(view->table()->cellText(0, 2), QStringLiteral("25"));
    QCOMPARE(view->table()->cellText(1, 2), QStringLiteral("25"));
    QCOMPARE(view->table()->cellText(1, 3), g_now.toString(TimeFormat));
    QCOMPARE(view->table()->cellText(2, 2), QString()); // no third row
    // Curves of another key stay out.
    QCOMPARE(m->trendList().at(2)->key(), 5);

    // The point of the line style sits where the formula puts it.
    const double H = chart()->heightOfPlot();
    const int x = int(chart()->marginLeft() + 1);
    // The value 25 on an axis from 0 to 100 lies a quarter of the way up. Pixel rows count from
    // the top, so a height of 300 would give 300 - 75 = 225.
    const int y = int(H - 25 * H / 100);
    // paint() throws its image away, so the chart is drawn again into one whose pixels can be
    // read.
    QImage img(chart()->size().toSize(), QImage::Format_RGB32);
    QPainter p(&img);
    chart()->paint(&p, nullptr, nullptr);
    p.end();
    QCOMPARE(QColor(img.pixel(x, y)), QColor(Qt::red));
}

// The control bit is written once the control tag has a value.
void TestTrendView::displayRetriesUntilAccepted()
{
    ProjectFixture f;
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0,
                                                      {}, 0};
    ProjectWriter::Tag value;
    value.id = 7;
    value.name = QStringLiteral("value");
    value.dataType = 5;
    value.length = 4;
    ProjectWriter::Tag trigger = value;
    trigger.id = 8;
    trigger.name = QStringLiteral("trigger");
    ProjectWriter::Tag control = value;
    control.id = 9;
    control.name = QStringLiteral("control");
    // Of the three tags this one alone is given a connection, so writing it shows up in the
    // driver's list of writes.
    control.connection = 1;
    control.address = QStringLiteral("VD 100");
    f.writer.tags << value << trigger << control;
    Record bit;
    bit.kind = 1;
    bit.keyLow = 3;
    for (int &s : bit.sources)
        s = -1;
    // The record names the value tag 7, the control tag 9 and the trigger tag 8. sources[6] is the
    // number of the bit to set in the control tag.
    bit.sources[0] = 7;
    bit.sources[2] = 9;
    bit.sources[3] = 8;
    bit.sources[6] = 2;
    f.writer.trends << bit;
    QVERIFY(f.start());
    PlcMemoryDriver *plc = f.driver(ProtoPpiMpi);
    QVERIFY(plc);
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    QVERIFY(TrendManager::instance());
    view->setTrendId(QPoint(3, 0));
    QCOMPARE(chart()->trendList().size(), 1);
    view->setDisplay(true); // the control tag has no value yet: refused, tried again
    QVERIFY(plc->writes().isEmpty());
    // Four zero bytes give the control tag its first value, with no bit set. From then on the
    // write can be accepted.
    plc->setBytes(ProjectFixture::variableOf(9), QByteArray(4, '\0'), false);
    readTagNow(9);
    // The new attempt comes from the event loop, which this macro keeps running while it waits.
    // display is not set a second time.
    QTRY_VERIFY_WITH_TIMEOUT(!plc->writes().isEmpty(), 10000);
    QCOMPARE(plc->writes().last().first, ProjectFixture::variableOf(9));
    // Bit 2 is 1 << 2 = 4, added to a value of zero and found in the first of the four bytes.
    QCOMPARE(plc->writes().last().second.toHex(), QByteArray("04000000")); // trigger bit 2
}

QTEST_MAIN(TestTrendView)
#include "tst_trendview.moc"
