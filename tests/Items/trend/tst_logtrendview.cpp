// The history trend view on a data log written by the logging thread and a
// trend file read by the real trend manager: the time window, paging,
// zoom, queries, the ruler and table cells, and the value axis as drawn.
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "LogChart.h"
#include "LogDatWriter.h"
#include "LogTrend.h"
#include "LogTrendView.h"
#include "ProjectFixture.h"
#include "SceneDamage.h"
#include "ScrollbarItem.h"
#include "TableItem.h"
#include "TrendManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsLayout>
#include <QStandardPaths>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
constexpr int LoggedTag = 42;
constexpr int SampleEvery = 5;
// 7200 / 5 = 1440 samples, so the logged values run from 0 to 1439. The expected counts and values
// in the tests are worked out from this.
constexpr int Samples = 2 * 3600 / SampleEvery;
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The time the trend code sees once init has installed fixedClock. Tests move it by hand, so no
// result depends on how long a test takes.
QDateTime g_now;
QDateTime fixedClock()
{
    return g_now;
}

// The newest logged sample: the value of sample i is i, logged at
// g_logEnd - (Samples - 1 - i) * SampleEvery.
QDateTime g_logEnd;
// Sample 1439 falls on g_logEnd itself and sample 0 lies 1439 * 5 = 7195 seconds earlier. A sample
// that is 5 * k seconds old therefore has the value Samples - 1 - k.
QDateTime sampleTime(int i)
{
    return g_logEnd.addSecs(-qint64(Samples - 1 - i) * SampleEvery);
}

// Draws the part of the scene that the item covers into an image of the item's size, so a pixel
// position in the image is also a position in the item.
QImage render(QGraphicsScene *scene, QGraphicsWidget *item)
{
    const QSize size = item->size().toSize();
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    scene->render(&p, QRectF(QPointF(0, 0), size), item->sceneBoundingRect());
    return img;
}

// True when some pixel of the rectangle is not white.
bool inked(const QImage &img, const QRect &r)
{
    // Clipping keeps pixel() inside the image. A rectangle wholly outside gives an empty
    // intersection, the loops do not run and the result is false.
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}
} // namespace

// The log is written once, in initTestCase, and then only read by the tests. The project, trend
// manager, clock and scene are built anew by init for each test function and each data row, so a
// test may page, zoom or move the clock freely. Expected times are offsets from g_now or g_logEnd.
class LogTrendViewTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void timeIntervalToFives_data();
    void timeIntervalToFives();
    void zoomSteps_data();
    void zoomSteps();
    void livePageFollowsClock();
    void pagingShiftsAndReloads();
    void queryShowsItsWindow();
    void rulerFillsTable();
    void scrollBarAndMouse();
    void tableWithoutRuler();
    void hiddenTableWritesNothing();
    void tableRowsFromInformation();
    void limitTagsMoveAxis();
    void valueAxis_data();
    void valueAxis();
    void zeroStepsAndSpans();

private:
    LogTrendView *makeView(bool registered = true);
    // Layout changes normally wait for the event loop, so the layout is activated first to give
    // the chart its final geometry. Painting is also what brings a live page's end time up to the
    // clock, so tests call this after moving g_now and before reading the chart.
    void paint()
    {
        if (view->layout())
            view->layout()->activate();
        last = render(scene.get(), view);
    }

    std::unique_ptr<ProjectFixture> fixture;
    QTemporaryDir logDir;
    LogDatWriter logWriter;
    QObject logSink;
    std::unique_ptr<DataLogThread> logThread;
    std::unique_ptr<QGraphicsScene> scene;
    // Owned by the scene once added to it, so it must not be deleted here and is invalid after
    // scene.reset().
    LogTrendView *view = nullptr;
    QImage last;
};

// Mounts a project folder that declares the data log, starts the logging thread on it and waits
// for its database, then logs every sample. The order matters: the folder is mounted and set
// before the thread is created, and samples are sent only after the database is reported ready.
void LogTrendViewTest::initTestCase()
{
    QVERIFY(logDir.isValid());
    QDir().mkpath(logDir.path() + QStringLiteral("/Logs"));
    logWriter.dataLogs = {{QStringLiteral("L"), 1, 5000, 2}};
    QString error;
    QVERIFY2(logWriter.mount(logDir.path(), &error), qPrintable(error));
    DataLogThread::setProjectFolder(logDir.path());
    logThread.reset(new DataLogThread(&logSink));
    bool ready = false;
    QObject context;
    // The queued connection makes the lambda run in the test's own thread while qWaitFor processes
    // events, so ready needs no lock. The local context ends the connection when this function
    // returns, before the captured flag goes away.
    connect(logThread.get(), &DataLogThread::createDatabaseFinished, &context, [&ready]() { ready = true; },
            Qt::QueuedConnection);
    logThread->start();
    QVERIFY(QTest::qWaitFor([&ready]() { return ready; }, 10000));
    // Two hours of samples up to the present, in batches the queue takes.
    g_logEnd = QDateTime::currentDateTime();
    // Dropping seconds and milliseconds puts the samples on whole multiples of five seconds, which
    // lets the tests count exactly how many fall in a window.
    g_logEnd.setTime(QTime(g_logEnd.time().hour(), g_logEnd.time().minute(), 0));
    for (int i = 0; i < Samples; ++i) {
        const QDateTime t = sampleTime(i);
        const QByteArray date = t.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        const QByteArray time = t.toString(QStringLiteral("hh:mm:ss")).toLatin1();
        DataLogEvent e(1, 1, LoggedTag, date.constData(), time.constData(), QStringLiteral("level"),
                       QString::number(i));
        // sendEvent delivers the event before it returns, so the event and the byte arrays it was
        // built from can live on the stack. The row reaches the table later, hence the wait on the
        // row count below.
        QCoreApplication::sendEvent(logThread.get(), &e);
        // 1440 samples make seven batches of 200 and a last one of 40, which the second condition
        // catches. The next batch is not sent until the table holds all rows sent so far.
        if ((i + 1) % 200 == 0 || i + 1 == Samples) {
            const int expected = i + 1;
            QVERIFY(QTest::qWaitFor(
                [expected]() {
                    QSqlQuery q(DataLogThread::getDataLogDatabase());
                    return q.exec(QStringLiteral("select count(*) from datalog_1")) && q.next()
                        && q.value(0).toInt() == expected;
                },
                20000));
        }
    }
    // What the history view will draw, read back by the sqlite3 tool.
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        QProcess sqlite;
        QString db = DataLogThread::getDataLogDatabase().databaseName();
        // The runtime names it by a "file:" URI of its own file layer.
        if (db.startsWith(QLatin1String("file:")))
            db = QUrl(db).toLocalFile();
        sqlite.start(QStringLiteral("sqlite3"),
                     {db, QStringLiteral("select count(*), min(cast(Value as integer)), max(cast(Value as integer)), max(DateTime) from datalog_1 "
                                         "where valId = %1").arg(LoggedTag)});
        QVERIFY(sqlite.waitForFinished(20000));
        // The expected line is 1440|0|1439| followed by the newest time. The values were sent as
        // strings, so the casts make min and max compare numbers: as text, 999 would sort above
        // 1439.
        QCOMPARE(QString::fromLatin1(sqlite.readAllStandardOutput()).trimmed(),
                 QStringLiteral("%1|0|%2|%3").arg(Samples).arg(Samples - 1).arg(g_logEnd.toString(TimeFormat)));
    }
}

void LogTrendViewTest::cleanupTestCase()
{
    // The pointer is still null if initTestCase returned before creating the thread. Otherwise
    // logging is stopped first, then the thread object is destroyed, and the project files are
    // unmounted last.
    if (logThread)
        logThread->stopLogging();
    logThread.reset();
    logWriter.unmount();
}

// Runs before each test and data row. The trend record has to be in the writer before the fixture
// starts, and the project has to be running before the trend manager is created.
void LogTrendViewTest::init()
{
    fixture.reset(new ProjectFixture);
    ProjectWriter::TrendRecord r;
    r.kind = 3;
    // This key pair is what makeView names as QPoint(1, 2): the low part is x and the high part is
    // y. If the two differ, the chart finds no curve.
    r.keyHigh = 2;
    r.keyLow = 1;
    r.color = QStringLiteral("red");
    r.style = 3;
    // Sets all sources to -1 before the two that this trend uses are filled in.
    for (int &s : r.sources)
        s = -1;
    r.sources[0] = LoggedTag;
    r.sources[8] = 1;
    fixture->writer.trends << r;
    QVERIFY(fixture->start());
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    QVERIFY(TrendManager::instance());
    // Undoes any clock movement of the previous test, so the present is again the time of the
    // newest sample.
    g_now = g_logEnd;
    Trend::setClock(fixedClock);
    scene.reset(new QGraphicsScene);
}

// Takes down in reverse order what init built. The view goes with the scene that owns it, before
// the trend manager and the project that its chart draws on.
void LogTrendViewTest::cleanup()
{
    view = nullptr;
    scene.reset();
    TrendManager::destroyInstance();
    Trend::setClock(nullptr);
    fixture.reset();
}

// Builds a 500 by 400 view and paints it once, so that the plot geometry, ruler and end time can
// be read on return. With registered false no trend id is set and the chart stays without curves.
// The scene owns the result.
LogTrendView *LogTrendViewTest::makeView(bool registered)
{
    view = new LogTrendView;
    scene->addItem(view);
    view->setProperty("trendInfomation", QStringLiteral("Level,level"));
    if (registered)
        view->setProperty("trendId", QPoint(1, 2));
    view->resize(500, 400);
    paint();
    return view;
}

// Intervals are rounded up to the next multiple of five: 101 becomes 105, while 100 is kept.
void LogTrendViewTest::timeIntervalToFives_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("read");
    QTest::newRow("101") << 101 << 105;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("1") << 1 << 5;
    QTest::newRow("64") << 64 << 65;
}

void LogTrendViewTest::timeIntervalToFives()
{
    QFETCH(int, written);
    QFETCH(int, read);
    makeView();
    view->setProperty("timeInterval", written);
    QCOMPARE(view->property("timeInterval").toInt(), read);
    QCOMPARE(view->chart()->baseSpan(), read);
    view->chart()->slot_zoomIn();
    // After zooming, the property reports the zoomed span cut to a whole number: 105 * 0.5 = 52.5
    // reads as 52.
    QCOMPARE(view->property("timeInterval").toInt(), int(read * 0.5));
}

void LogTrendViewTest::zoomSteps_data()
{
    QTest::addColumn<bool>("in");
    QTest::addColumn<QList<int>>("spans");
    // From the default span of 100, halving gives 12.5 and 6.25 at the third and fourth steps, cut
    // to 12 and 6. The fifth step must change nothing, as zooming stops after four steps in either
    // direction.
    QTest::newRow("in") << true << QList<int>{50, 25, 12, 6, 6};
    QTest::newRow("out") << false << QList<int>{200, 400, 800, 1600, 1600};
}

void LogTrendViewTest::zoomSteps()
{
    QFETCH(bool, in);
    QFETCH(QList<int>, spans);
    makeView();
    LogChart *chart = view->chart();
    const QString end = chart->endTime();
    QList<int> seen;
    for (int i = 0; i < spans.size(); ++i) {
        in ? chart->slot_zoomIn() : chart->slot_zoomOut();
        seen << chart->span();
    }
    QCOMPARE(seen, spans);
    // The newest time stays at the left edge.
    paint();
    QCOMPARE(chart->endTime(), end);
    const QList<LogChart::Label> labels = chart->timeLabels();
    QCOMPARE(labels.size(), 6);
    // Six labels enclose five intervals, so the second one lies a fifth of the span back: 1600 / 5
    // = 320 seconds when zoomed out, and 6 / 5 = 1 second in whole numbers when zoomed in.
    QCOMPARE(labels.at(1).text, g_now.addSecs(-(spans.last() / 5)).toString(QStringLiteral("hh:mm:ss")));
    chart->slot_goCurrent();
    QCOMPARE(chart->span(), 100);
    QCOMPARE(chart->scale(), 1.0);
}

// At page offset 0 the page ends at the present. Time runs backward from left to right: with a
// span of 100, each label is 20 seconds older than the one before.
void LogTrendViewTest::livePageFollowsClock()
{
    makeView();
    LogChart *chart = view->chart();
    QCOMPARE(chart->endTime(), g_now.toString(TimeFormat));
    const QList<LogChart::Label> labels = chart->timeLabels();
    QCOMPARE(labels.size(), 6);
    for (int k = 0; k < 6; ++k)
        QCOMPARE(labels.at(k).text, g_now.addSecs(-20 * k).toString(QStringLiteral("hh:mm:ss")));
    // First label from the plot's left edge, last ending at its right edge,
    // the others centred.
    QCOMPARE(labels.first().x, int(chart->plotLeft()));
    const QFontMetrics fm(view->font());
    // The last label is aligned by its right edge, so its x depends on the text width. One pixel
    // of difference is allowed for rounding to whole pixels.
    QVERIFY(qAbs(labels.last().x - (chart->plotRight() - fm.horizontalAdvance(labels.last().text))) <= 1);
    QVERIFY(inked(last, QRect(labels.at(2).x, labels.at(2).baseline - fm.ascent(),
                              fm.horizontalAdvance(labels.at(2).text), fm.ascent())));
    // Moving the clock alone is not enough; the new end time is picked up by the paint that
    // follows.
    g_now = g_now.addSecs(7);
    paint();
    QCOMPARE(chart->endTime(), g_now.toString(TimeFormat));
}

void LogTrendViewTest::pagingShiftsAndReloads()
{
    makeView();
    LogChart *chart = view->chart();
    auto *trend = static_cast<LogTrend *>(chart->trendList().value(0));
    QVERIFY(trend);
    // A live page reads nothing from the log. The list is filled once the chart is in history mode
    // and painted.
    QVERIFY(trend->valueList().isEmpty());
    // Narrows the axis to the last 100 values, 1340 to 1440, so that the samples of the page
    // opened next lie inside the plot and can be counted as pixels.
    view->setProperty("leftYMin", double(Samples - 100));
    view->setProperty("leftYMax", double(Samples));
    chart->scrollBar()->setValue(3);
    QCOMPARE(chart->pageOffset(), 3);
    QVERIFY(chart->historyMode());
    // One scroll step is half of the span plus one second, in whole numbers: 3 * 101 / 2 = 151.
    QCOMPARE(chart->endTime(), g_now.addSecs(-151).toString(TimeFormat));
    // The clock moves on; the page in history keeps its end.
    g_now = g_now.addSecs(30);
    paint();
    QCOMPARE(chart->endTime(), g_logEnd.addSecs(-151).toString(TimeFormat));
    QCOMPARE(chart->timeLabels().first().text, g_logEnd.addSecs(-151).toString(QStringLiteral("hh:mm:ss")));
    // The window of 101 seconds ending 151 s back holds 20 samples, drawn
    // in the trend's colour.
    QCOMPARE(trend->valueList().size(), 20);
    int red = 0;
    // Counts pixels with strong red and little green. The white background has full green and is
    // left out.
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x)
            red += qRed(last.pixel(x, y)) > 200 && qGreen(last.pixel(x, y)) < 80 ? 1 : 0;
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    // The values are ordered from oldest to newest. The last one is 155 seconds old, which is 31
    // samples before the newest: 1439 - 31 = 1408.
    QCOMPARE(trend->valueList().last(), double(Samples - 1 - 31));
    // One page toward the present, then back to the live clock.
    chart->scrollBar()->setValue(2);
    // The clock has moved by 30 seconds, yet the page is still measured from g_logEnd. Paging
    // within history keeps the present that held when history was entered.
    QCOMPARE(chart->endTime(), g_logEnd.addSecs(-101).toString(TimeFormat));
    chart->scrollBar()->setValue(0);
    QVERIFY(!chart->historyMode());
    // Returning to offset 0 leaves history mode at once, but the end time is not refreshed until
    // the next paint, which also empties the curve.
    QCOMPARE(chart->endTime(), g_logEnd.addSecs(-101).toString(TimeFormat));
    paint();
    QCOMPARE(chart->endTime(), g_now.toString(TimeFormat));
    QVERIFY(trend->valueList().isEmpty());
    // The oldest page: 50 steps of half a page.
    chart->scrollBar()->setValue(50);
    // History is entered afresh from the live page, so the steps now count from the moved clock:
    // 101 * 50 / 2 = 2525 seconds back.
    QCOMPARE(chart->endTime(), g_now.addSecs(-(101 * 50) / 2).toString(TimeFormat));
}

// A query shows a fixed window with a given end and length. While it is active the scroll bar is
// disabled and the clock has no effect; slot_goCurrent ends it and restores the live page with a
// span of 100.
void LogTrendViewTest::queryShowsItsWindow()
{
    makeView();
    LogChart *chart = view->chart();
    const QDateTime end = g_logEnd.addSecs(-3600);
    chart->queryHistoryLog(end, 61);
    // The length asked for is rounded up to a multiple of five like the time interval, so 61
    // becomes 65.
    QCOMPARE(chart->span(), 65);
    QVERIFY(chart->queryMode());
    QVERIFY(!chart->scrollBar()->isEnabled());
    QCOMPARE(chart->scrollBar()->value(), 0);
    g_now = g_now.addSecs(10);
    paint();
    QCOMPARE(chart->endTime(), end.toString(TimeFormat));
    // A fifth of the span: 65 / 5 = 13 seconds.
    QCOMPARE(chart->timeLabels().at(1).text, end.addSecs(-13).toString(QStringLiteral("hh:mm:ss")));
    auto *trend = static_cast<LogTrend *>(chart->trendList().value(0));
    // The window's end falls on a sample, and both ends count: samples 0, 5 and so on up to 65
    // seconds before the end make 14.
    QCOMPARE(trend->valueList().size(), 14);
    // Zooming a query multiplies the base span.
    chart->slot_zoomIn();
    // Half of the base span of 100, not half of the 65 seconds queried.
    QCOMPARE(chart->span(), 50);
    chart->slot_goCurrent();
    QVERIFY(!chart->queryMode());
    QVERIFY(chart->scrollBar()->isEnabled());
    QCOMPARE(chart->span(), 100);
    paint();
    QCOMPARE(chart->endTime(), g_now.toString(TimeFormat));
}

void LogTrendViewTest::rulerFillsTable()
{
    makeView();
    LogChart *chart = view->chart();
    TableItem *table = view->table();
    // Placed at the middle of the plot.
    QCOMPARE(chart->rulerX(), int(chart->plotLeft() + 0.5 * (chart->plotRight() - chart->plotLeft())));
    chart->scrollBar()->setValue(1);
    const QDateTime end = g_now.addSecs(-50);
    const double width = chart->plotRight() - chart->plotLeft();
    // A ruler a whole number of samples plus two seconds back: the curve
    // gives the sample at or after the ruler's time whichever way it rounds.
    int x = int(chart->plotLeft()) + 1;
    // The time under the ruler is the page's end minus the span times the ruler's share of the
    // plot width, cut to whole seconds. The loop moves right until that number leaves a remainder
    // of 2 when divided by 5.
    while (int(std::trunc(100 * (x - chart->plotLeft()) / width)) % SampleEvery != 2)
        ++x;
    chart->setRulerX(x);
    paint();
    const int back = int(std::trunc(100 * (x - chart->plotLeft()) / width));
    // Column 3 of the table holds the time under the ruler and column 2 the curve's value there.
    QCOMPARE(table->cellText(0, 3), end.addSecs(-back).toString(TimeFormat));
    // The page ends 50 seconds back. With back = 2 the ruler stands 52 seconds back, between
    // samples aged 50 and 55; the later one is expected: 1439 - 50 / 5 = 1429.
    const int sample = Samples - 1 - (50 + back - 2) / SampleEvery;
    QCOMPARE(table->cellText(0, 2), QString::number(sample));
    // Alt+Ctrl+Left moves it one pixel; plain Left does not.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    scene->sendEvent(chart, &plain);
    QCOMPARE(chart->rulerX(), x);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
    scene->sendEvent(chart, &left);
    QCOMPARE(chart->rulerX(), x - 1);
    // Zooming keeps the ruler; its time now covers a narrower span.
    chart->slot_zoomIn();
    paint();
    // The pixel position is kept while the span is now 50, so the same place stands for about half
    // as many seconds before an unchanged end.
    const int zoomedBack = int(std::trunc(50 * (x - 1 - chart->plotLeft()) / width));
    QCOMPARE(table->cellText(0, 3), end.addSecs(-zoomedBack).toString(TimeFormat));
}

void LogTrendViewTest::scrollBarAndMouse()
{
    makeView();
    LogChart *chart = view->chart();
    ScrollbarItem *bar = chart->scrollBar();
    // The bar lies under the plot, as wide as it.
    QCOMPARE(bar->pos(), QPointF(chart->plotLeft(), chart->plotBottom() + 1));
    QCOMPARE(bar->geometry().width(), double(int(chart->plotRight() - chart->plotLeft() + 1)));
    // Sends a left-button event straight to the target, with the position in the item's own
    // coordinates and in the scene's. On release no button is held any more, so buttons() is empty
    // while button() still names the left one.
    auto mouse = [&](QGraphicsItem *target, QEvent::Type type, const QPointF &at) {
        QGraphicsSceneMouseEvent e(type);
        e.setPos(at);
        e.setScenePos(target->mapToScene(at));
        e.setButton(Qt::LeftButton);
        e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        scene->sendEvent(target, &e);
    };
    // A click on the bar's right arrow pages half a page back.
    const QPointF arrow(bar->geometry().width() - 5, 16);
    mouse(bar, QEvent::GraphicsSceneMousePress, arrow);
    mouse(bar, QEvent::GraphicsSceneMouseRelease, arrow);
    QCOMPARE(chart->pageOffset(), 1);
    // Half of 101 in whole numbers: one page step is 50 seconds at the default span.
    QCOMPARE(chart->endTime(), g_now.addSecs(-50).toString(TimeFormat));
    // A press in the plot moves the ruler; one in the time labels does not.
    const QPointF inPlot(chart->plotLeft() + 30.4, 40);
    mouse(chart, QEvent::GraphicsSceneMousePress, inPlot);
    QCOMPARE(chart->rulerX(), qRound(inPlot.x()));
    // This press is 60 pixels away from the ruler, so a wrongly accepted one would show as a
    // changed position.
    mouse(chart, QEvent::GraphicsSceneMousePress, QPointF(chart->plotLeft() + 90, chart->size().height() - 4));
    QCOMPARE(chart->rulerX(), qRound(inPlot.x()));
}

void LogTrendViewTest::tableWithoutRuler()
{
    makeView();
    view->setProperty("showRuler", false);
    LogChart *chart = view->chart();
    // The ruler is what the arrow keys move, so without it the chart does not take the keyboard
    // focus.
    QCOMPARE(chart->focusPolicy(), Qt::NoFocus);
    chart->scrollBar()->setValue(2);
    paint();
    QCOMPARE(chart->rulerX(), -1);
    TableItem *table = view->table();
    // With no ruler, the table shows the end time of the page and the newest value in its window
    // instead of a reading under the ruler.
    QCOMPARE(table->cellText(0, 3), chart->endTime());
    QCOMPARE(table->cellText(0, 3), g_now.addSecs(-101).toString(TimeFormat));
    // The newest sample of the window: 105 s before the present.
    QCOMPARE(table->cellText(0, 2), QString::number(Samples - 1 - 21));
}

void LogTrendViewTest::hiddenTableWritesNothing()
{
    // Built by hand rather than with makeView, so that the table is already hidden at the first
    // paint.
    view = new LogTrendView;
    scene->addItem(view);
    view->setProperty("showTable", false);
    view->setProperty("trendInfomation", QStringLiteral("Level,level"));
    view->setProperty("trendId", QPoint(1, 2));
    view->resize(500, 400);
    QVERIFY(!view->table()->isVisible());
    paint();
    view->chart()->scrollBar()->setValue(2);
    paint();
    // The placeholder and the empty time cell are still there after paging into history, where a
    // visible table would have been filled.
    QCOMPARE(view->table()->cellText(0, 2), QStringLiteral("#####"));
    QCOMPARE(view->table()->cellText(0, 3), QString());
    // The chart takes the whole height.
    QCOMPARE(view->chart()->size().height(), view->size().height() - 2);
    // A language change with the table hidden keeps the headers.
    view->table()->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                    QStringLiteral("d")});
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(view, &change);
    QCOMPARE(view->table()->headerLabels().first(), QStringLiteral("a"));
}

void LogTrendViewTest::tableRowsFromInformation()
{
    // No trend id is set, so the table rows come from the information string alone.
    makeView(false);
    TableItem *table = view->table();
    view->setProperty("trendInfomation", QString());
    QCOMPARE(table->rowCount(), 1);
    // Semicolons separate rows and a comma separates the first two cells. An entry without a
    // comma, such as Bare, fills the first cell and leaves the second empty.
    view->setProperty("trendInfomation", QStringLiteral("Level,level;Flow,flow;Bare"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->cellText(1, 0), QStringLiteral("Flow"));
    QCOMPARE(table->cellText(1, 1), QStringLiteral("flow"));
    QCOMPARE(table->cellText(1, 2), QStringLiteral("#####"));
    QCOMPARE(table->cellText(2, 0), QStringLiteral("Bare"));
    QCOMPARE(table->cellText(2, 1), QString());
    // Without a registration the chart has no curves and leaves the cells.
    paint();
    QVERIFY(view->chart()->trendList().isEmpty());
    QCOMPARE(table->cellText(0, 2), QStringLiteral("#####"));
}

void LogTrendViewTest::limitTagsMoveAxis()
{
    makeView();
    const struct
    {
        QVariant value;
        bool applies;
    } cases[] = {{QVariant(40), true}, {QVariant(QStringLiteral("12.5")), true}, {QVariant(QStringLiteral("x")), false}};
    // A number or a string that parses as one moves the limit; other text leaves it alone. The
    // cases run in order on one view, so the maximum is 12.5 after the last one.
    for (const auto &c : cases) {
        const double before = view->leftYMax();
        view->slot_leftMaxTagValueChanged(c.value, 0);
        QCOMPARE(view->leftYMax(), c.applies ? c.value.toDouble() : before);
    }
    view->slot_leftMinTagValueChanged(QVariant(-5), 0);
    QCOMPARE(view->leftYMin(), -5.0);
    paint();
    // -5 to 12.5 by steps of 20: one label between the ends.
    QCOMPARE(view->chart()->valueLabels().size(), 1);
    QCOMPARE(view->chart()->valueLabels().first().text, QStringLiteral("0"));
    view->hide();
    view->slot_leftMinTagValueChanged(QVariant(1), 0);
    // While the view is hidden, a tag change does not move the axis: the minimum stays at -5
    // although 1 was sent.
    QCOMPARE(view->leftYMin(), -5.0);
}

// H is the pixel row of the plot's bottom edge, and the top edge is row 2. The solid count leaves
// out the two border lines, which valueAxis adds where borders is true.
void LogTrendViewTest::valueAxis_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("H");
    QTest::addColumn<QStringList>("labels");
    // Labels at the bottom (H) and top (ascent) that come first.
    QTest::addColumn<int>("endLabels");
    QTest::addColumn<int>("solidGrid");
    QTest::addColumn<int>("dashedGrid");
    QTest::addColumn<bool>("borders");
    QTest::newRow("0-100 dense") << 0.0 << 100.0 << 202 << QStringList{"0", "100", "20", "40", "60", "80"} << 2
                                 << 5 << 15 << true;
    // Between 3 and 97 lie 19 multiples of 5. The four that are multiples of 20 are solid, the
    // other 15 dashed. In the sparse row the grid starts at 20, which drops 5, 10 and 15 and
    // leaves 12 dashed lines.
    QTest::newRow("3-97 dense") << 3.0 << 97.0 << 202 << QStringList{"20", "40", "60", "80"} << 0 << 4 << 15
                                << false;
    // Sparse: the grid starts at the first multiple of the major step.
    QTest::newRow("3-97 sparse") << 3.0 << 97.0 << 42 << QStringList{"20", "80"} << 2 << 4 << 12 << false;
    // With 20 pixels of height the steps no longer fit, so the two limits are the labels and no
    // grid is drawn.
    QTest::newRow("3-97 too dense") << 3.0 << 97.0 << 22 << QStringList{"3", "97"} << 2 << 0 << 0 << false;
    QTest::newRow("equal ends") << 50.0 << 50.0 << 202 << QStringList{"50"} << 1 << 0 << 0 << true;
    // The larger value stands at the bottom. The same position formula holds, as both of its
    // differences change sign: 80 lies 40 pixels above the bottom.
    QTest::newRow("inverted") << 100.0 << 0.0 << 202 << QStringList{"100", "0", "80", "60", "40", "20"} << 2 << 5
                              << 15 << true;
}

void LogTrendViewTest::valueAxis()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, H);
    QFETCH(QStringList, labels);
    QFETCH(int, endLabels);
    QFETCH(int, solidGrid);
    QFETCH(int, dashedGrid);
    QFETCH(bool, borders);
    view = new LogTrendView;
    scene->addItem(view);
    view->setProperty("showTable", false);
    view->setProperty("leftYMin", min);
    view->setProperty("leftYMax", max);
    const QFontMetrics fm(view->font());
    // In the sparse case 20 units take 20 * 40 / 94, about 8.5 pixels. The labels must be taller
    // than that, or the chart would have room for the dense layout and the row's expectations
    // would not apply.
    QVERIFY2(fm.ascent() > 9, "the sparse case needs labels taller than 8.5 px");
    // The chart is the view less its 1-pixel margins.
    view->resize(400, H + 2 * fm.height() + 33 + 2);
    paint();
    LogChart *chart = view->chart();
    QCOMPARE(chart->plotBottom(), double(H));
    QStringList texts;
    for (const LogChart::Label &l : chart->valueLabels())
        texts << l.text;
    QCOMPARE(texts, labels);
    // Labels are aligned right against the wider of the two limit texts, so with 0 and 100 the
    // label 20 starts at the width of "100" less its own.
    const int edge = qMax(fm.horizontalAdvance(QString::number(min)), fm.horizontalAdvance(QString::number(max)));
    const QList<LogChart::Label> drawn = chart->valueLabels();
    for (int i = 0; i < drawn.size(); ++i) {
        const LogChart::Label &l = drawn.at(i);
        const int width = fm.horizontalAdvance(l.text);
        if (min == max) {
            QCOMPARE(l.x, 10);
            QCOMPARE(l.baseline, H);
        } else {
            QCOMPARE(l.x, edge - width);
            // The first endLabels entries sit at the bottom and the top. The others are centred on
            // their value's row: with H = 202 and limits 0 and 100, label 20 belongs to row 202 -
            // 20 * 200 / 100 = 162, and half the ascent is added to get the baseline.
            if (i < endLabels)
                QCOMPARE(l.baseline, i == 0 ? H : fm.ascent());
            else
                QCOMPARE(l.baseline, int(H - (l.text.toDouble() - min) * (H - 2) / (max - min) + fm.ascent() / 2));
        }
        // Ink where the label stands, in view coordinates.
        QVERIFY2(inked(last, QRect(l.x + 1, l.baseline - fm.ascent() + 1, width, fm.ascent())), qPrintable(l.text));
    }
    const QList<int> solid = chart->solidGridRows();
    const int borderLines = borders ? 2 : 0;
    QCOMPARE(solid.size(), solidGrid + borderLines);
    QCOMPARE(chart->dashedGridRows().size(), dashedGrid);
    // Row 2 is the top border, so it appears among the solid rows exactly when borders are drawn.
    QCOMPARE(solid.contains(2), borders);
    if (min == max)
        QVERIFY(chart->valueTicks().isEmpty());
    // Only the row that is too dense uses this height; its ticks are at the bottom and top edges
    // alone.
    if (H == 22)
        QCOMPARE(chart->valueTicks(), (QList<int>{22, 2}));
}

// Zero and negative steps and a zero interval must still give a usable axis and time window.
void LogTrendViewTest::zeroStepsAndSpans()
{
    makeView();
    view->setProperty("leftYScale", 0.0);
    view->setProperty("leftYFlag", -3.0);
    view->setProperty("timeInterval", 0);
    // The property keeps the zero it was given; the replacement step applies when the axis is
    // drawn.
    QCOMPARE(view->property("leftYScale").toDouble(), 0.0);
    paint();
    LogChart *chart = view->chart();
    // Steps of 1 and spans of 5: a line per value unit, labels every unit.
    QVERIFY(!chart->valueLabels().isEmpty());
    QCOMPARE(chart->timeLabels().size(), 6);
    // With a span of 5, the labels are one second apart.
    QCOMPARE(chart->timeLabels().at(1).text, g_now.addSecs(-1).toString(QStringLiteral("hh:mm:ss")));
    chart->scrollBar()->setValue(1);
    // Half of the span plus one second: 6 / 2 = 3.
    QCOMPARE(chart->endTime(), g_now.addSecs(-3).toString(TimeFormat));
}

QTEST_MAIN(LogTrendViewTest)
#include "tst_logtrendview.moc"
