// The reflow profile view with the real trend manager's reflow trends:
// zoom, recording, both rulers and the measurement table, and the ".slr"
// curve file against a golden file written with Python's struct module.
#include "ProjectFixture.h"
#include "ReflowChart.h"
#include "ReflowRealtimeTrendView.h"
#include "SceneDamage.h"
#include "TableItem.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QFile>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The id of the one tag in the project. It fills the first source of each trend record, and
// recording() writes its value through it.
constexpr int ValueTag = 7;
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The time that fixedClock() reports to the trends. init() sets it back to 10:00:00 before each
// test, and a test moves it by hand, so start times compare exactly.
QDateTime g_now;
QDateTime fixedClock()
{
    return g_now;
}

// An unreadable file gives an empty array, which the size check in curveFileGolden() then reports.
QByteArray golden()
{
    QFile f(QStringLiteral(ORVO_ITEMS_TEST_DATA "/reflow-golden.slr"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The samples alone; the cycle that curve() also fills in is dropped.
QList<double> samplesOf(Trend *t)
{
    QList<double> samples;
    int cycle = 0;
    t->curve(&samples, &cycle);
    return samples;
}
} // namespace

class ReflowTrendViewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timeIntervalAndZoom_data();
    void timeIntervalAndZoom();
    void recording();
    void rulersAndTable();
    void rulersByMouse();
    void hiddenRowAndRowLimit();
    void curveFileGolden();
    void curveFileRefusals_data();
    void curveFileRefusals();
    void timeLabelsAndAxis();

private:
    void start(int trendCount);
    void paint();

    std::unique_ptr<ProjectFixture> fixture;
    std::unique_ptr<QGraphicsScene> scene;
    // Made once with the test object, so files written by one test or data row are still there for
    // the next.
    QTemporaryDir dir;
    // Owned by the scene once start() has added it; cleanup() clears this pointer and does not
    // delete the view.
    ReflowRealtimeTrendView *view = nullptr;
    ReflowChart *chart = nullptr;
    // What the latest paint() drew, kept so that a test can count pixels in it.
    QImage last;
};

void ReflowTrendViewTest::init()
{
    g_now = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0));
    Trend::setClock(fixedClock);
    scene.reset(new QGraphicsScene);
}

void ReflowTrendViewTest::cleanup()
{
    // Both pointers go first, since resetting the scene deletes the view it owns. The fixture goes
    // last, after the trend manager that was created on top of it.
    view = nullptr;
    chart = nullptr;
    scene.reset();
    TrendManager::destroyInstance();
    Trend::setClock(nullptr);
    fixture.reset();
}

// Builds a project with one tag and trendCount red trends, then shows them in a 600 by 420 view.
// The writer is filled before fixture->start(), and the manager is created before the view asks it
// for trends. The final paint() lays the view out, so the plot edges can be used by the caller.
void ReflowTrendViewTest::start(int trendCount)
{
    fixture.reset(new ProjectFixture);
    ProjectWriter::Tag t;
    t.id = ValueTag;
    t.name = QStringLiteral("temperature");
    t.dataType = 5;
    t.length = 4;
    fixture->writer.tags << t;
    for (int i = 0; i < trendCount; ++i) {
        ProjectWriter::TrendRecord r;
        r.kind = 6;
        r.keyLow = 4;
        r.color = QStringLiteral("red");
        // Each source starts as -1, then the first two entries are filled, so the remaining ones
        // stay at -1.
        for (int &s : r.sources)
            s = -1;
        r.sources[0] = ValueTag;
        r.sources[1] = 1;
        fixture->writer.trends << r;
    }
    QVERIFY(fixture->start());
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    QVERIFY(TrendManager::instance());
    view = new ReflowRealtimeTrendView;
    scene->addItem(view);
    // For two trends this gives "zone0,z;zone1,z". The part before the comma is what the table
    // shows in column 0.
    QStringList names;
    for (int i = 0; i < trendCount; ++i)
        names << QStringLiteral("zone%1,z").arg(i);
    view->setProperty("trendInfomation", names.join(QLatin1Char(';')));
    view->setProperty("tableRowCount", 3);
    view->setProperty("leftYMax", 300.0);
    // The 4 is the keyLow of the records above; the check below proves that the chart then lists
    // all of them.
    view->setProperty("trendId", QPoint(4, 0));
    view->resize(600, 420);
    chart = view->chart();
    QCOMPARE(chart->trendList().size(), trendCount);
    paint();
}

// Draws the view's part of the scene into `last`, one scene unit to a pixel. The layout is
// activated by hand because no event loop runs here to do it, and the geometry has to be settled
// before drawing.
void ReflowTrendViewTest::paint()
{
    if (view->layout())
        view->layout()->activate();
    last = QImage(view->size().toSize(), QImage::Format_RGB32);
    last.fill(Qt::white);
    QPainter p(&last);
    scene->render(&p, QRectF(QPointF(0, 0), view->size()), view->sceneBoundingRect());
}

void ReflowTrendViewTest::timeIntervalAndZoom_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("zoomedOut");
    QTest::addColumn<int>("zoomedIn");
    // Zooming works in whole minutes: 100 s is taken as 2 min, so one step out gives 3 min (180)
    // and one step in gives 1 min (60).
    QTest::newRow("100 s counts as 2 min") << 100 << 100 << 180 << 60;
    // An interval is rounded up to a multiple of 5 s, so 101 becomes 105.
    QTest::newRow("101 s") << 101 << 105 << 180 << 60;
    // One minute is the lower stop: zooming in leaves 60 as it is.
    QTest::newRow("1 min") << 60 << 60 << 120 << 60;
    // Twenty minutes is the upper stop: out stays at 1200, in gives 19 min, 1140.
    QTest::newRow("20 min") << 1200 << 1200 << 1200 << 1140;
    // A span already past the upper stop is left alone by both directions, as is the span of 0
    // below.
    QTest::newRow("25 min") << 1500 << 1500 << 1500 << 1500;
    QTest::newRow("0 s") << 0 << 0 << 0 << 0;
}

void ReflowTrendViewTest::timeIntervalAndZoom()
{
    QFETCH(int, interval);
    QFETCH(int, span);
    QFETCH(int, zoomedOut);
    QFETCH(int, zoomedIn);
    start(1);
    view->setProperty("timeInterval", interval);
    QCOMPARE(view->property("timeInterval").toInt(), span);
    chart->slot_zoomOut();
    QCOMPARE(chart->spanSeconds(), zoomedOut);
    // Going back to the set span lets the zoom in start from the same place as the zoom out did,
    // not from its result.
    chart->slot_restore();
    QCOMPARE(chart->spanSeconds(), span);
    chart->slot_zoomIn();
    QCOMPARE(chart->spanSeconds(), zoomedIn);
    // A zoom is written through to the view's property, so the property does not keep the
    // configured value.
    QCOMPARE(view->property("timeInterval").toInt(), zoomedIn);
    // Drawing a span under 5 s neither divides by zero nor stalls.
    paint();
    QCOMPARE(chart->timeLabels().size(), 6);
}

void ReflowTrendViewTest::recording()
{
    start(2);
    view->setProperty("leftYMin", 20.0);
    // Puts a limit of 250 in place of the configured 300, and the zoom below changes the span, so
    // there is something for the start to undo.
    view->slot_leftMaxTagValueChanged(QVariant(250), 0);
    QCOMPARE(chart->valueMax(), 250.0);
    chart->slot_zoomOut();
    QVERIFY(setTagValue(ValueTag, 40));
    chart->slot_startTrend();
    QVERIFY(chart->isRecording());
    QCOMPARE(chart->startTimeText(), g_now.toString(TimeFormat));
    // The configured values come back; zoom and tag limits are dropped.
    QCOMPARE(chart->spanSeconds(), 100);
    QCOMPARE(chart->valueMax(), 300.0);
    QCOMPARE(chart->valueMin(), 20.0);
    for (Trend *t : chart->trendList())
        QVERIFY(t->isRunning());
    // The manager samples every second while it records.
    QList<int> keys;
    // The samples are taken by hand, three for each trend, so the count does not depend on a
    // timer.
    for (int tick = 0; tick < 3; ++tick)
        for (Trend *t : chart->trendList())
            t->sample(tick, &keys);
    QCOMPARE(samplesOf(chart->trendList().first()).size(), 3);
    // A second start does nothing.
    g_now = g_now.addSecs(5);
    chart->slot_startTrend();
    QCOMPARE(chart->startTimeText(), g_now.addSecs(-5).toString(TimeFormat));
    chart->slot_stopTrend();
    QVERIFY(!chart->isRecording());
    for (Trend *t : chart->trendList())
        QVERIFY(!t->isRunning());
    chart->slot_startTrend();
    // A new recording begins empty: the three samples of the first one are gone.
    QVERIFY(samplesOf(chart->trendList().first()).isEmpty());
}

void ReflowTrendViewTest::rulersAndTable()
{
    start(1);
    // Both rulers begin in the middle of the plot, cut down to a whole pixel.
    QCOMPARE(chart->ruler1X(), int(chart->plotLeft() + (chart->plotRight() - chart->plotLeft()) * 0.5));
    QCOMPARE(chart->ruler2X(), chart->ruler1X());
    Trend *t = chart->trendList().first();
    // One sample a second: 0, 10, 20, ... with the newest last.
    QList<double> samples;
    // Prepending makes the list run 1000, 990, ... 0. These are 101 values a second apart, which
    // fill the 100 s span from end to end.
    for (int i = 0; i <= 100; ++i)
        samples.prepend(i * 10.0);
    t->setCurve(samples, 1);
    TableItem *table = view->table();
    // Pixels for each second, as the span is 100 s here.
    const double perSecond = (chart->plotRight() - chart->plotLeft()) / 100;
    // Both rulers in one second.
    chart->setRulerX(1, int(chart->plotLeft() + 20 * perSecond) + 1);
    chart->setRulerX(2, chart->ruler1X());
    paint();
    // With no time between the rulers there is nothing to divide by; the slope in column 3 must
    // read "0.00" and not the result of a division by zero.
    QCOMPARE(table->cellText(0, 5), QStringLiteral("0"));
    QCOMPARE(table->cellText(0, 3), QStringLiteral("0.00"));
    QCOMPARE(table->cellText(0, 4), QStringLiteral("0.00"));
    QCOMPARE(table->cellText(0, 1), table->cellText(0, 2));
    // Ruler 2 later than ruler 1: the difference is Value2 - Value1.
    const int x1 = int(chart->plotLeft() + 20 * perSecond + 0.5);
    const int x2 = int(chart->plotLeft() + 60 * perSecond + 0.5);
    // The second pass exchanges the rulers. Columns 1 and 2 follow the ruler's number, but the
    // differences follow time: later minus earlier, whichever ruler is on the right. The marks are
    // 40 s of the span apart, so `seconds` is about 40.
    for (const bool swapped : {false, true}) {
        chart->setRulerX(swapped ? 2 : 1, x1);
        chart->setRulerX(swapped ? 1 : 2, x2);
        paint();
        const double a = table->cellText(0, 1).toDouble();
        const double b = table->cellText(0, 2).toDouble();
        const int seconds = qAbs(int(chart->timeAt(x2).secsTo(chart->timeAt(x1))));
        QCOMPARE(table->cellText(0, 5), QString::number(seconds));
        const double later = swapped ? a : b, earlier = swapped ? b : a;
        QCOMPARE(table->cellText(0, 4), QString::asprintf("%.2f", later - earlier));
        QCOMPARE(table->cellText(0, 3), QString::asprintf("%.2f", (later - earlier) / seconds));
        // peakValue() takes distances from the left edge of the plot, so the ruler positions are
        // reduced by plotLeft().
        QCOMPARE(table->cellText(0, 6), QString::asprintf("%.2f", t->peakValue(x1 - chart->plotLeft(), x2 - chart->plotLeft())));
    }
    QCOMPARE(table->cellText(0, 8), QStringLiteral("1000"));
    // The trend's colour is pure red, so counting exact red pixels in the last picture shows that
    // the curve was drawn.
    int red = 0;
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x)
            red += last.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    // 955 lies between two samples, 950 and 960, so no sample equals the border.
    chart->setBorderValue(955);
    paint();
    QCOMPARE(table->cellText(0, 7), QString::number(t->crossBorderTime(955)));
    // A hidden ruler: its value stays "#####" and the differences are "0".
    chart->setSecondRulerVisible(false);
    paint();
    QCOMPARE(table->cellText(0, 2), QStringLiteral("#####"));
    for (int c : {3, 4, 5, 6})
        QCOMPARE(table->cellText(0, c), QStringLiteral("0"));
}

void ReflowTrendViewTest::rulersByMouse()
{
    start(1);
    // Sends the event straight to the chart, without the scene's own search for the item under the
    // cursor. The held buttons are those after the event, hence none for a release.
    auto press = [&](QEvent::Type type, const QPointF &at, Qt::MouseButton button) {
        QGraphicsSceneMouseEvent e(type);
        e.setPos(at);
        e.setScenePos(chart->mapToScene(at));
        e.setButton(button);
        e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        scene->sendEvent(chart, &e);
    };
    const int y = int(chart->plotBottom() / 2);
    chart->setRulerX(1, 100);
    chart->setRulerX(2, 200);
    press(QEvent::GraphicsSceneMousePress, QPointF(150, y), Qt::LeftButton);
    QCOMPARE(chart->ruler1X(), 150);
    // The position is cut, not rounded: 170.7 gives 170.
    press(QEvent::GraphicsSceneMouseMove, QPointF(170.7, y), Qt::LeftButton);
    QCOMPARE(chart->ruler1X(), 170);
    press(QEvent::GraphicsSceneMouseRelease, QPointF(170, y), Qt::LeftButton);
    press(QEvent::GraphicsSceneMousePress, QPointF(260, y), Qt::RightButton);
    QCOMPARE(chart->ruler2X(), 260);
    QCOMPARE(chart->ruler1X(), 170);
    press(QEvent::GraphicsSceneMouseRelease, QPointF(260, y), Qt::RightButton);
    // A left press on ruler 2's place does not move ruler 1, shown or
    // hidden.
    for (bool shown : {true, false}) {
        chart->setSecondRulerVisible(shown);
        press(QEvent::GraphicsSceneMousePress, QPointF(260, y), Qt::LeftButton);
        press(QEvent::GraphicsSceneMouseRelease, QPointF(260, y), Qt::LeftButton);
        QCOMPARE(chart->ruler1X(), 170);
    }
    // 20 pixels away from ruler 2 a left press moves ruler 1 again, and ruler 2 keeps its place
    // although it is now hidden.
    press(QEvent::GraphicsSceneMousePress, QPointF(240, y), Qt::LeftButton);
    press(QEvent::GraphicsSceneMouseRelease, QPointF(240, y), Qt::LeftButton);
    QCOMPARE(chart->ruler1X(), 240);
    QCOMPARE(chart->ruler2X(), 260);
    // Below the plot nothing moves.
    press(QEvent::GraphicsSceneMousePress, QPointF(300, chart->plotBottom() + 10), Qt::LeftButton);
    QCOMPARE(chart->ruler1X(), 240);
}

void ReflowTrendViewTest::hiddenRowAndRowLimit()
{
    // One trend more than the table has rows: rows 0 to 7 are filled, and the ninth trend gets
    // none.
    start(9);
    for (int i = 0; i < 9; ++i)
        chart->trendList().at(i)->setCurve({double(i), double(i)}, 1);
    paint();
    TableItem *table = view->table();
    QCOMPARE(table->cellText(7, 8), QStringLiteral("7"));
    QCOMPARE(table->cellText(8, 8), QString());
    // A double-click on row 1 hides its curve and empties its cells.
    const int y = table->headerHeight() + table->rowHeight() + 2;
    // A press comes before the double-click, as it does with a real mouse.
    for (QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseDoubleClick}) {
        QGraphicsSceneMouseEvent e(type);
        e.setPos(QPointF(20, y));
        e.setScenePos(table->mapToScene(QPointF(20, y)));
        e.setButton(Qt::LeftButton);
        e.setButtons(Qt::LeftButton);
        scene->sendEvent(table, &e);
    }
    QCOMPARE(table->hiddenRows(), QList<int>{1});
    paint();
    for (int c = 1; c <= 8; ++c)
        QCOMPARE(table->cellText(1, c), QString());
    // The name stays, so the row can still be recognised, and row 2 shows that only the marked row
    // was emptied.
    QCOMPARE(table->cellText(1, 0), QStringLiteral("zone1"));
    QCOMPARE(table->cellText(2, 8), QStringLiteral("2"));
}

void ReflowTrendViewTest::curveFileGolden()
{
    start(1);
    const QByteArray bytes = golden();
    QCOMPARE(bytes.size(), 90);
    const QString in = dir.filePath(QStringLiteral("golden.slr"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Recording is on before the load, so the check after it proves that a successful load ends
    // the recording.
    chart->slot_startTrend();
    QCOMPARE(chart->readWriteCurveFile(in, 1), 0);
    QVERIFY(!chart->isRecording());
    QCOMPARE(chart->startTimeText(), QStringLiteral("2024-01-02 03:04:05"));
    QCOMPARE(chart->spanSeconds(), 100);
    QCOMPARE(chart->restoreSpan(), 100);
    QCOMPARE(chart->valueMax(), 300.0);
    QCOMPARE(chart->valueMin(), 0.0);
    QList<double> samples;
    int cycle = 0;
    chart->trendList().first()->curve(&samples, &cycle);
    QCOMPARE(samples, (QList<double>{25, 26.5}));
    QCOMPARE(cycle, 1000);
    // Saved while zoomed: the file keeps the recording's span.
    chart->slot_zoomOut();
    const QString out = dir.filePath(QStringLiteral("saved.slr"));
    QCOMPARE(chart->readWriteCurveFile(out, 0), 0);
    QFile saved(out);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
    QCOMPARE(chart->readWriteCurveFile(dir.filePath(QStringLiteral("no/such/dir.slr")), 0), -1);
}

void ReflowTrendViewTest::curveFileRefusals_data()
{
    QTest::addColumn<int>("trends");
    // How many bytes of the golden file are kept; -1 means that no file is written at all.
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("result");
    // The file is whole, all 90 bytes, but holds one trend against the chart's two. This has its
    // own result, -2, apart from the -1 of files that cannot be read to the end.
    QTest::newRow("count mismatch") << 2 << 90 << -2;
    QTest::newRow("truncated in the samples") << 1 << 80 << -1;
    QTest::newRow("truncated in the header") << 1 << 30 << -1;
    QTest::newRow("count only") << 1 << 4 << -1;
    QTest::newRow("empty") << 1 << 0 << -1;
    QTest::newRow("missing file") << 1 << -1 << -1;
}

void ReflowTrendViewTest::curveFileRefusals()
{
    QFETCH(int, trends);
    QFETCH(int, cut);
    QFETCH(int, result);
    start(trends);
    const QString path = dir.filePath(QStringLiteral("cut.slr"));
    // The folder is shared by all rows, so the file of an earlier row has to go, or the
    // missing-file row would find it.
    QFile::remove(path);
    if (cut >= 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(golden().left(cut));
    }
    for (Trend *t : chart->trendList())
        t->setCurve({1, 2, 3}, 1);
    chart->slot_startTrend();
    // Starting a recording empties the samples, so known ones are put in again after it; the
    // refused load has to leave exactly these.
    for (Trend *t : chart->trendList())
        t->setCurve({1, 2, 3}, 1), t->setRunning(true);
    const QString startText = chart->startTimeText();
    QCOMPARE(chart->readWriteCurveFile(path, 1), result);
    // Nothing changed, and recording goes on.
    QVERIFY(chart->isRecording());
    QCOMPARE(chart->startTimeText(), startText);
    QCOMPARE(chart->spanSeconds(), 100);
    QCOMPARE(chart->valueMax(), 300.0);
    for (Trend *t : chart->trendList())
        QCOMPARE(samplesOf(t), (QList<double>{1, 2, 3}));
}

void ReflowTrendViewTest::timeLabelsAndAxis()
{
    start(1);
    // Rounded up to 10 s, which the six labels divide into steps of 2 s: 10:00:00, 10:00:02, up to
    // 10:00:10.
    view->setProperty("timeInterval", 7);
    QCOMPARE(chart->spanSeconds(), 10);
    chart->slot_startTrend();
    paint();
    const QList<ReflowChart::Label> labels = chart->timeLabels();
    QCOMPARE(labels.size(), 6);
    for (int k = 0; k < 6; ++k)
        QCOMPARE(labels.at(k).text, g_now.addSecs(2 * k).toString(QStringLiteral("hh:mm:ss")));
    // Hidden value axis: the plot starts at 13 and no labels are drawn.
    view->setProperty("showLeftYAxis", false);
    paint();
    QCOMPARE(chart->plotLeft(), 13.0);
    QVERIFY(chart->valueLabels().isEmpty());
    view->setProperty("showLeftYAxis", true);
    // The minimum now equals the maximum of 300, an empty range, which leaves a single label.
    view->setProperty("leftYMin", 300.0);
    paint();
    QCOMPARE(chart->valueLabels().size(), 1);
    QCOMPARE(chart->valueLabels().first().text, QStringLiteral("300"));
    // Steps of 0 count as 1: the axis draws and ends.
    view->setProperty("leftYMin", 0.0);
    view->setProperty("leftYScale", 0.0);
    view->setProperty("leftYFlag", 0.0);
    paint();
    QVERIFY(!chart->valueLabels().isEmpty());
}

QTEST_MAIN(ReflowTrendViewTest)
#include "tst_reflowtrendview.moc"
