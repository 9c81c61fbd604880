// The real-time bit trend view with the trend manager's bit trends: the
// point axis, both value axes, the ruler and the start, stop and clear
// operations.
#include "ProjectFixture.h"
#include "RealtimeBitTrendView.h"
#include "SceneDamage.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

// init() builds a fresh project, trend manager, scene and view for each test, and cleanup() takes
// them down again. The view is 500 by 300, which explains the bare 500 and 300 in the
// expectations. Tests that change an axis property call paint() before they read the axis
// geometry.
class BitTrendViewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pointAxis_data();
    void pointAxis();
    void valueAxisWidths_data();
    void valueAxisWidths();
    void valueLabels();
    void rulerPlacementAndMoves();
    void rulerWithoutShowRuler();
    void startStopClear();

private:
    void paint();

    std::unique_ptr<ProjectFixture> fixture;
    std::unique_ptr<QGraphicsScene> scene;
    // Owned by the scene once init() has added it, so this plain pointer is only reset, not
    // deleted.
    RealtimeBitTrendView *view = nullptr;
};

// Tags and trend records go into the writer before start(), and the manager is created after it,
// so that the trends exist by the time trendId is set on the view.
void BitTrendViewTest::init()
{
    fixture.reset(new ProjectFixture);
    for (int id : {7, 8, 9}) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QStringLiteral("t%1").arg(id);
        t.dataType = 5;
        t.length = 4;
        fixture->writer.tags << t;
    }
    // Both records share key 5 and the same three tags and differ only in sources[6]. One trendId
    // therefore brings both into the view.
    for (int i = 0; i < 2; ++i) {
        ProjectWriter::TrendRecord r;
        r.kind = 1;
        r.keyLow = 5;
        // Clears every slot to -1 first; the assignments below must come after this loop or they
        // would be lost.
        for (int &s : r.sources)
            s = -1;
        r.sources[0] = 7;
        r.sources[2] = 8;
        r.sources[3] = 9;
        r.sources[6] = i;
        fixture->writer.trends << r;
    }
    QVERIFY(fixture->start());
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    QVERIFY(TrendManager::instance());
    scene.reset(new QGraphicsScene);
    view = new RealtimeBitTrendView;
    scene->addItem(view);
    view->resize(500, 300);
    view->setProperty("trendId", QPoint(5, 0));
    QCOMPARE(view->trendList().size(), 2);
    paint();
}

void BitTrendViewTest::cleanup()
{
    // Takes down in the reverse order of init(): the scene deletes the view while the trends it
    // lists still exist, and the project goes last.
    view = nullptr;
    scene.reset();
    TrendManager::destroyInstance();
    fixture.reset();
}

// Renders the scene into a throwaway image. The picture itself is not looked at; the drawing
// brings ticks, labels and axis widths up to date for the checks.
void BitTrendViewTest::paint()
{
    QImage img(view->size().toSize(), QImage::Format_RGB32);
    QPainter p(&img);
    scene->render(&p, QRectF(QPointF(0, 0), view->size()), view->sceneBoundingRect());
}

void BitTrendViewTest::pointAxis_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("xScale");
    QTest::addColumn<double>("xFlag");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("labels");
    // A tick every 5 points gives 100 / 5 + 1 = 21 ticks, and a label on every 4th of them gives
    // steps of 20. In the next row the last tick, 90, is number 18 and no multiple of 4, so the
    // labels end at 80.
    QTest::newRow("100 by 5 and 4") << 100 << 5.0 << 4.0 << 21 << QStringList{"0", "20", "40", "60", "80", "100"};
    QTest::newRow("90 by 5 and 4") << 90 << 5.0 << 4.0 << 19 << QStringList{"0", "20", "40", "60", "80"};
    QTest::newRow("scale 0 counts as 1") << 10 << 0.0 << 5.0 << 11 << QStringList{"0", "5", "10"};
    // The axis start keeps its tick and its label even without points.
    QTest::newRow("no points") << 0 << 5.0 << 4.0 << 1 << QStringList{"0"};
}

void BitTrendViewTest::pointAxis()
{
    QFETCH(int, points);
    QFETCH(double, xScale);
    QFETCH(double, xFlag);
    QFETCH(int, ticks);
    QFETCH(QStringList, labels);
    view->setProperty("pointAmount", points);
    view->setProperty("xScale", xScale);
    view->setProperty("xFlag", xFlag);
    paint();
    QCOMPARE(view->pointTicks().size(), ticks);
    // The label interval is the whole part of xFlag, and 0 counts as 1; this also keeps the modulo
    // below from dividing by zero.
    const unsigned flag = unsigned(xFlag) ? unsigned(xFlag) : 1;
    // Ticks that carry a label are 8 pixels long, the others 4.
    for (int k = 0; k < ticks; ++k)
        QCOMPARE(view->pointTicks().at(k).y(), k % int(flag) == 0 ? 8 : 4);
    QStringList texts;
    for (const auto &l : view->pointLabels())
        texts << l.text;
    QCOMPARE(texts, labels);
    const QFontMetrics fm(view->font());
    const double x0 = view->leftAxisWidth() + 1;
    // Pixels from one tick to the next, with a pixel left free at each end of the plot. If both
    // axes were 40 wide, x0 would be 41 and w = 5 * (500 - 41 - 41) / 100 = 20.9, so the label
    // "20" would be centred on 41 + 4 * 20.9 = 124.6.
    const double w = (xScale ? xScale : 1) * (500 - x0 - (view->rightAxisWidth() + 1)) / qMax(1, points);
    // The first label starts at the plot's edge and a label at the full point amount ends at its
    // position, so neither sticks out; those between are centred. With 90 points the last label,
    // 80, is still a centred one.
    for (int j = 0; j < view->pointLabels().size(); ++j) {
        const auto &l = view->pointLabels().at(j);
        const double x = x0 + j * w * flag;
        const int tw = fm.horizontalAdvance(l.text);
        if (j == 0)
            QCOMPARE(l.x, int(x0));
        else if (l.text.toInt() < points)
            QCOMPARE(l.x, int(x - tw / 2));
        else
            QCOMPARE(l.x, int(x - tw));
        // One pixel for the axis line and 8 for the long tick come before the text's ascent.
        QCOMPARE(l.baseline, int(view->plotHeight() + 1 + fm.ascent() + 8));
    }
}

void BitTrendViewTest::valueAxisWidths_data()
{
    QTest::addColumn<bool>("labels");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("width");
    QTest::newRow("no labels") << false << 0.0 << 100.0 << 12;
    QTest::newRow("no labels, equal ends") << false << 50.0 << 50.0 << 2;
    // -1 and -2 mark widths that depend on the font; the test works them out from the view's own
    // metrics.
    QTest::newRow("labels") << true << 0.0 << 100.0 << -1;
    QTest::newRow("labels, equal ends") << true << 50.0 << 50.0 << -2;
}

void BitTrendViewTest::valueAxisWidths()
{
    QFETCH(bool, labels);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, width);
    const QFontMetrics fm(view->font());
    // Different limits need the wider text plus 10 pixels. With equal limits the text alone sets
    // the width.
    if (width == -1)
        width = fm.horizontalAdvance(QStringLiteral("100")) + 10;
    else if (width == -2)
        width = fm.horizontalAdvance(QStringLiteral("50"));
    view->setProperty("showMarkLabels", labels);
    for (const char *p : {"leftYMin", "rightYMin"})
        view->setProperty(p, min);
    for (const char *p : {"leftYMax", "rightYMax"})
        view->setProperty(p, max);
    paint();
    QCOMPARE(view->leftAxisWidth(), double(width));
    QCOMPARE(view->rightAxisWidth(), double(width));
    // The two axes share out the rest among 100 points: widths of 12 give (500 - 24) / 100 = 4.76
    // pixels.
    QCOMPARE(view->pointSpacing(), (500 - 2.0 * width) / 100);
    // Both hidden: the plot runs from 1 to the width less 1.
    view->setProperty("showLeftYAxis", false);
    view->setProperty("showRightYAxis", false);
    paint();
    QCOMPARE(view->leftAxisWidth(), 0.0);
    QCOMPARE(view->rightAxisWidth(), 0.0);
    QCOMPARE(view->pointLabels().first().x, 1);
}

// Only the right maximum changes, which shows that the two axes keep separate ranges.
void BitTrendViewTest::valueLabels()
{
    const QFontMetrics fm(view->font());
    view->setProperty("rightYMax", 40.0);
    paint();
    // The roomy left axis labels every major step; the right one its own range.
    QStringList left, right;
    for (const auto &l : view->leftLabels())
        left << l.text;
    for (const auto &l : view->rightLabels())
        right << l.text;
    QCOMPARE(left, (QStringList{"0", "20", "40", "60", "80", "100"}));
    QCOMPARE(right, (QStringList{"0", "20", "40"}));
    // Left labels are right-aligned in a column as wide as "100", while right labels all start at
    // the same x, in a column as wide as "40".
    const int column = fm.horizontalAdvance(QStringLiteral("100"));
    for (const auto &l : view->leftLabels())
        QCOMPARE(l.x + fm.horizontalAdvance(l.text), column);
    const int rightColumn = fm.horizontalAdvance(QStringLiteral("40"));
    for (const auto &l : view->rightLabels())
        QCOMPARE(l.x, 500 - rightColumn);
    QCOMPARE(view->leftLabels().first().baseline, int(view->plotHeight()));
    // The top label is moved down by the ascent so that its text stays inside the view.
    QCOMPARE(view->leftLabels().last().baseline, fm.ascent());
}

void BitTrendViewTest::rulerPlacementAndMoves()
{
    const double plotWidth = 500 - view->leftAxisWidth() - view->rightAxisWidth();
    // Without any move the ruler stands at point 50 of 100, cut to a whole pixel.
    QCOMPARE(view->rulerX(), int(view->leftAxisWidth() + plotWidth / 100 * 50));
    // Sends a right button press straight to the view. The position is given in item and in scene
    // coordinates, so the handler may read either.
    auto press = [&](const QPointF &at) {
        QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMousePress);
        e.setPos(at);
        e.setScenePos(view->mapToScene(at));
        e.setButton(Qt::RightButton);
        e.setButtons(Qt::RightButton);
        scene->sendEvent(view, &e);
    };
    // On the value axis and in the point axis band nothing moves.
    press(QPointF(view->leftAxisWidth() - 3, 50));
    press(QPointF(200, 300 - 5));
    QCOMPARE(view->rulerX(), int(view->leftAxisWidth() + plotWidth / 100 * 50));
    press(QPointF(view->leftAxisWidth() + 2.7, 40));
    QCOMPARE(view->rulerX(), int(view->leftAxisWidth() + 2.7));
    // Keys stop at the plot's edge.
    for (int i = 0; i < 5; ++i) {
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
        scene->sendEvent(view, &left);
    }
    // The press left the ruler 2 pixels inside the plot, so five key presses would carry it onto
    // the axis if there were no limit.
    QCOMPARE(view->rulerX(), int(view->leftAxisWidth()) + 1);
    // Control without Alt must leave the ruler where it is.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    const int before = view->rulerX();
    scene->sendEvent(view, &plain);
    QCOMPARE(view->rulerX(), before);
    const int right = 500 - int(view->rightAxisWidth()) - 4;
    press(QPointF(right, 40));
    for (int i = 0; i < 6; ++i)
        view->slot_moveRulerRight();
    // A move slot keeps repeating until it is stopped, so the checks below need a ruler at rest.
    view->slot_stopMovingRuler();
    QVERIFY(view->rulerX() < 500 - view->rightAxisWidth());
    QVERIFY(view->rulerX() >= 500 - view->rightAxisWidth() - 2);
    // The repeat moves on by itself until stopped.
    press(QPointF(200, 40));
    view->slot_moveRulerLeft();
    // Runs the event loop while it waits, which lets the repeat fire; the ruler has to get at
    // least 4 pixels away from 200.
    QTRY_VERIFY(view->rulerX() <= 196);
    view->slot_stopMovingRuler();
}

// Turning the ruler off blocks keys and move slots, but a mouse press still places it, here at x
// 150.
void BitTrendViewTest::rulerWithoutShowRuler()
{
    view->setProperty("showRuler", false);
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    const int x = view->rulerX();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
    scene->sendEvent(view, &left);
    view->slot_moveRulerLeft();
    view->slot_moveRulerRight();
    QCOMPARE(view->rulerX(), x);
    QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMousePress);
    e.setPos(QPointF(150, 30));
    e.setButton(Qt::LeftButton);
    e.setButtons(Qt::LeftButton);
    scene->sendEvent(view, &e);
    QCOMPARE(view->rulerX(), 150);
}

// The view passes start and stop on to each trend in its list.
void BitTrendViewTest::startStopClear()
{
    view->startTrends();
    for (Trend *t : view->trendList())
        QVERIFY(t->isRunning());
    view->stopTrends();
    for (Trend *t : view->trendList())
        QVERIFY(!t->isRunning());
    view->clearTrends();
    // After clearing, the trend has the view's current point spacing and room for its 100 points,
    // so its curve lines up with the axis.
    QCOMPARE(view->trendList().first()->xStep(), view->pointSpacing());
    QCOMPARE(view->trendList().first()->maxPoints(), 100);
}

QTEST_MAIN(BitTrendViewTest)
#include "tst_bittrendview.moc"
