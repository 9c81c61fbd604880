/*
 * Tests sampling, curve analysis and painting of trends by drawing them into an image and probing
 * single pixels. A test builds a record, make() turns it into file bytes and loads it through a
 * TrendManager, sampleValue() or onTriggerWord() feeds in values, and render() paints the result.
 * Log trends instead read rows that initTestCase() stores once through a logging thread shared by
 * the whole run. The project, the manager and the fixed clock are set up again for each test, so
 * samples do not carry over, while the log rows stay.
 */
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "LogDatWriter.h"
#include "LogTrend.h"
#include "ProjectFixture.h"
#include "RealTimeCycleBitTrend.h"
#include "RealtimeBitTrend.h"
#include "RealtimeCycleTrend.h"
#include "RealtimeLogTrend.h"
#include "ReflowRealtimeTrend.h"
#include "SceneDamage.h"
#include "TagApi.h"
#include "TrendManager.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Record = ProjectWriter::TrendRecord;

namespace {
// Value tag of every trend here: an internal 32-bit integer.
constexpr int ValueTag = 7;
constexpr int TopMargin = 10;

// Puts the given values into the first source slots and -1, meaning unused, into the rest. The
// meaning of a slot depends on the kind, so the order of the values matters. At most ten values
// fit.
Record record(int kind, std::initializer_list<int> sources)
{
    Record r;
    r.kind = kind;
    // lit() looks for exactly this red; with another colour here it would find nothing.
    r.color = QStringLiteral("red");
    int i = 0;
    for (int v : sources)
        r.sources[i++] = v;
    for (; i < 10; ++i)
        r.sources[i] = -1;
    return r;
}

// The time fixedClock() reports. init() sets it before each test, so sample times do not depend on
// how fast the test runs.
QDateTime g_now;
QDateTime fixedClock()
{
    return g_now;
}

// Draws one trend on black, shifted down so that y -1 stays visible.
QImage render(Trend *t, const QString &windowEnd, double yMax, double yMin, bool fillFromEnd = false)
{
    QImage img(520, 320, QImage::Format_RGB32);
    // A new QImage has undefined contents; without the fill, leftover pixels could count as lit.
    img.fill(Qt::black);
    QPainter p(&img);
    p.translate(0, TopMargin);
    t->draw(&p, windowEnd, 0, yMax, yMin, fillFromEnd);
    p.end();
    return img;
}

// Takes plot coordinates and adds the margin render() shifted by, so plot row -1 is image row 9.
// The match is exact: a blended, darker red does not count.
bool lit(const QImage &img, int x, int y)
{
    return img.pixel(x, y + TopMargin) == qRgb(255, 0, 0);
}

// The rasteriser may leave a line's end pixel out.
bool litNear(const QImage &img, int x, int y)
{
    // Looks at the 3 × 3 neighbourhood. Callers pass x 0, so columns left of the image are
    // skipped.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (x + dx >= 0 && lit(img, x + dx, y + dy))
                return true;
    return false;
}

// Scans the full image width, not just the plot, so pixels painted beyond the plot's edges are
// counted too.
int litInRow(const QImage &img, int y)
{
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        n += lit(img, x, y) ? 1 : 0;
    return n;
}
} // namespace

class TestTrendDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void holdAndMerge();
    void recordOnceThenClear();
    void bitTriggerWord_data();
    void bitTriggerWord();
    void reflowStopped();
    void reflowAnalysis();
    void valuePlacement_data();
    void valuePlacement();
    void barWidths_data();
    void barWidths();
    void barsFarOutsideThePlot();
    void lineWidthCap_data();
    void lineWidthCap();
    void fillFromEnd_data();
    void fillFromEnd();
    void windowAlignment_data();
    void windowAlignment();
    void geometryDirections();
    void logWindow();
    void historyThinning();

private:
    Trend *make(const Record &r);
    void sampleValue(Trend *t, int value, int tick = 0);

    // Members are destroyed in reverse order, so the manager goes before the project and the
    // logging thread before its sink, the writer and the folder, even if a cleanup function did
    // not run.
    std::unique_ptr<ProjectFixture> fixture;
    std::unique_ptr<TrendManager> owner;
    QTemporaryDir logDir;
    LogDatWriter logWriter;
    QObject logSink;
    std::unique_ptr<DataLogThread> logThread;
};

void TestTrendDrawing::initTestCase()
{
    // One log file for the whole run: the reader connection keeps its path.
    QVERIFY(logDir.isValid());
    QDir().mkpath(logDir.path() + QStringLiteral("/Logs"));
    logWriter.dataLogs = {{QStringLiteral("L"), 1, 100, 2}};
    QString error;
    QVERIFY2(logWriter.mount(logDir.path(), &error), qPrintable(error));
    DataLogThread::setProjectFolder(logDir.path());
    logThread.reset(new DataLogThread(&logSink));
    bool ready = false;
    QObject context;
    // The queued connection runs the lambda in this thread, where context lives, so ready is not
    // written from the logging thread. It is connected before start() so that the signal cannot be
    // missed.
    connect(logThread.get(), &DataLogThread::createDatabaseFinished, &context, [&ready]() { ready = true; },
            Qt::QueuedConnection);
    logThread->start();
    QVERIFY(QTest::qWaitFor([&ready]() { return ready; }, 10000));
    struct Row
    {
        int tag;
        const char *date, *time, *name, *value;
    };
    // Tag 42 serves logWindow(), whose 600 one-second positions end at 12:10:00 and so begin at
    // 12:00:01. Tag 44 serves historyThinning() with seven values one second apart.
    const Row rows[] = {
        {42, "2026-03-01", "12:00:00", "a", "1"},      // one second before the window
        {42, "2026-03-01", "12:00:01", "a", "2"},      // the window's first second
        {42, "2026-03-01", "12:05:00", "######", "9"}, // placeholder
        {43, "2026-03-01", "12:08:00", "b", "8"},      // another tag
        {42, "2026-03-01", "12:09:59", "a", "3"},
        {42, "2026-03-01", "12:10:00", "a", "4"},
        {42, "2026-03-01", "12:10:01", "a", "5"}, // after the window
        {44, "2026-03-02", "08:00:00", "c", "0"},  {44, "2026-03-02", "08:00:01", "c", "90"},
        {44, "2026-03-02", "08:00:02", "c", "90"}, {44, "2026-03-02", "08:00:03", "c", "50"},
        {44, "2026-03-02", "08:00:04", "c", "90"}, {44, "2026-03-02", "08:00:05", "c", "90"},
        {44, "2026-03-02", "08:00:06", "c", "0"},
    };
    for (const Row &r : rows) {
        // The event may live on the stack: sendEvent() calls the receiver before it returns and
        // does not take ownership, as postEvent() would.
        DataLogEvent e(1, 1, r.tag, r.date, r.time, QString::fromLatin1(r.name), QString::fromLatin1(r.value));
        QCoreApplication::sendEvent(logThread.get(), &e);
    }
    const int expected = int(sizeof(rows) / sizeof(rows[0]));
    // A delivered event need not be a stored row yet, so the row count is polled for up to ten
    // seconds. Without the wait, the first log query could see part of the rows.
    QVERIFY(QTest::qWaitFor(
        [expected]() {
            QSqlQuery q(DataLogThread::getDataLogDatabase());
            return q.exec(QStringLiteral("select count(*) from datalog_1")) && q.next()
                && q.value(0).toInt() == expected;
        },
        10000));
}

void TestTrendDrawing::cleanupTestCase()
{
    // The pointer is still null if initTestCase() stopped before creating the thread. The thread
    // ends before the writer unmounts the folder it logs to.
    if (logThread)
        logThread->stopLogging();
    logThread.reset();
    logWriter.unmount();
}

// The project with the value tag has to run before a test calls setTagValue(), so it starts first.
// The clock stands at 12:00:10, the time windowAlignment() counts back from.
void TestTrendDrawing::init()
{
    fixture.reset(new ProjectFixture);
    ProjectWriter::Tag t;
    t.id = ValueTag;
    t.name = QStringLiteral("value");
    t.dataType = 5;
    t.length = 4;
    fixture->writer.tags << t;
    QVERIFY(fixture->start());
    owner.reset(new TrendManager);
    g_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 10));
    Trend::setClock(fixedClock);
}

// Undoes init() in reverse: the real clock returns, then the trends go, then the project whose
// tags they read.
void TestTrendDrawing::cleanup()
{
    Trend::setClock(nullptr);
    owner.reset();
    fixture.reset();
}

// Takes the same path as a project file: the record is written as bytes and read back by the
// manager. A record the manager rejects leaves the list at its old length and gives null. The
// trend stays in the manager's list until cleanup(), so callers must not delete it. They cast the
// result without a check, so the kind must match the class.
Trend *TestTrendDrawing::make(const Record &r)
{
    QDataStream s(ProjectWriter::trendsDat({r}));
    const int before = owner->trendList().size();
    SceneDamage damage;
    owner->loadFrom(s, damage);
    return owner->trendList().size() > before ? owner->trendList().last() : nullptr;
}

// Tick 0 is a multiple of any cycle, so with the default tick a cyclic trend is due at each call.
// A failed QVERIFY here marks the test as failed but returns from this helper only.
void TestTrendDrawing::sampleValue(Trend *t, int value, int tick)
{
    QVERIFY(setTagValue(ValueTag, value));
    QList<int> keys;
    t->sample(tick, &keys);
}

void TestTrendDrawing::holdAndMerge()
{
    Record r = record(2, {ValueTag, 1});
    r.pointCount = 5;
    auto *t = static_cast<RealtimeCycleTrend *>(make(r));
    sampleValue(t, 1);
    sampleValue(t, 2);
    // For this kind, running means that new samples go to a second list while the shown one stands
    // still.
    t->setRunning(true); // the display is held
    for (int v : {3, 4, 5})
        sampleValue(t, v);
    QCOMPARE(t->sampleList(), (QList<double>{2, 1}));
    QCOMPARE(t->heldList(), (QList<double>{5, 4, 3}));
    t->setRunning(false);
    sampleValue(t, 6);
    // The first sample after the hold joins the lists, newest first: 6, then 5, 4, 3 from the held
    // list, then 2. The cap of five points drops the oldest, 1.
    QCOMPARE(t->sampleList(), (QList<double>{6, 5, 4, 3, 2}));
    QVERIFY(t->heldList().isEmpty());

    // A merge asked while held joins the lists and keeps holding.
    t->setRunning(true);
    sampleValue(t, 7);
    t->setMergePending(true);
    sampleValue(t, 8);
    // The sample that carries out the merge is part of it: 8 and the held 7 go in front of 6, 5,
    // 4. The request is then used up, so 9 is held again.
    QCOMPARE(t->sampleList(), (QList<double>{8, 7, 6, 5, 4}));
    sampleValue(t, 9);
    QCOMPARE(t->sampleList(), (QList<double>{8, 7, 6, 5, 4}));
    QCOMPARE(t->heldList(), (QList<double>{9}));
}

void TestTrendDrawing::recordOnceThenClear()
{
    Record r = record(4, {ValueTag, 2});
    r.pointCount = 5;
    auto *t = static_cast<RealTimeCycleBitTrend *>(make(r));
    QList<int> keys;
    QVERIFY(!t->sample(1, &keys)); // not due
    // A due sample reports true even when nothing is stored, so the return value does not tell
    // that a value was kept.
    QVERIFY(t->sample(2, &keys));  // due, but not running: nothing kept
    QVERIFY(t->sampleList().isEmpty());
    t->setRunning(true);
    for (int v = 1; v <= 7; ++v)
        sampleValue(t, v, 2 * v);
    // This kind fills once and then stops: with room for five, the values 6 and 7 are dropped,
    // whereas the kind in holdAndMerge() drops the oldest.
    QCOMPARE(t->sampleList(), (QList<double>{5, 4, 3, 2, 1}));
    t->clear();
    QCOMPARE(t->sampleList().size(), 5); // emptied at the next due tick
    keys.clear();
    QVERIFY(t->sample(20, &keys));
    QCOMPARE(keys, QList<int>{t->key()});
    // The tick that empties the list takes no value itself; recording starts over at the following
    // due tick, 22.
    QVERIFY(t->sampleList().isEmpty());
    sampleValue(t, 9, 22);
    QCOMPARE(t->sampleList(), QList<double>{9});
}

void TestTrendDrawing::bitTriggerWord_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("reacts");
    QTest::addColumn<int>("after");
    // 0x8008 is bit 15 plus bit 3. The trend reacts only with both set and clears its own bit,
    // leaving 0x8000. Bit 15 has to stay, since other trends may share the word.
    QTest::newRow("bit 3") << 3 << 0x8008 << true << 0x8000;
    QTest::newRow("bit 3 without bit 15") << 3 << 0x0008 << false << 0x0008;
    // The bit number counts across 16-bit words, so 19 is 19 - 16 = 3 within its word.
    QTest::newRow("bit 19 is bit 3") << 19 << 0x8008 << true << 0x8000;
    QTest::newRow("other bit") << 3 << 0x8004 << false << 0x8004;
}

void TestTrendDrawing::bitTriggerWord()
{
    QFETCH(int, bit);
    QFETCH(int, word);
    QFETCH(bool, reacts);
    QFETCH(int, after);
    // Slot 0 is the value tag, slot 2 the control tag, slot 3 the trigger tag and slot 6 the bit.
    auto *t = static_cast<RealtimeBitTrend *>(make(record(1, {ValueTag, -1, 8, 9, -1, -1, bit})));
    QVERIFY(setTagValue(ValueTag, 17));
    QList<int> keys;
    QVERIFY(!t->onTriggerWord(10, &word, &keys)); // another tag
    QCOMPARE(t->onTriggerWord(9, &word, &keys), reacts);
    QCOMPARE(word, after);
    QCOMPARE(t->sampleList().size(), reacts ? 1 : 0);
    QVERIFY(!t->sample(0, &keys)); // never by time
}

void TestTrendDrawing::reflowStopped()
{
    auto *t = make(record(6, {ValueTag, 1}));
    QList<int> keys;
    QVERIFY(!t->sample(0, &keys));
    QVERIFY(keys.isEmpty());
    t->setRunning(true);
    // Running has the opposite sense to holdAndMerge(): this kind samples only after it was
    // started.
    QVERIFY(t->sample(1, &keys));
    QCOMPARE(keys.size(), 1);
}

void TestTrendDrawing::reflowAnalysis()
{
    auto *t = make(record(6, {ValueTag, 1}));
    t->setGeometry(true, 200, 5, 0, 500, 0, 100);
    t->setCurve({70, 60, 40}, 2); // newest first
    // Two of the three values lie above 50, and two times the cycle of 2 gives 4. Above 65 there
    // is one, giving 2. The repeated call shows that asking does not change the answer.
    QCOMPARE(t->crossBorderTime(50), 4);
    QCOMPARE(t->crossBorderTime(50), 4);
    QCOMPARE(t->crossBorderTime(65), 2);
    // Positions from the oldest: 0 is 40, 1 is 60, 2 is 70; step 2 × 5.
    QCOMPARE(t->peakValue(0, 10), 60.0);
    // The bounds may come in either order. The values sit at 0, 10 and 20, so 0 to 10 covers 40
    // and 60. A range without values, such as 40 to 50, gives 0.
    QCOMPARE(t->peakValue(10, 0), 60.0);
    QCOMPARE(t->peakValue(0, 1000), 70.0);
    QCOMPARE(t->peakValue(40, 50), 0.0);
    QString text;
    t->currentValueText(&text);
    QCOMPARE(text, QStringLiteral("70"));
}

void TestTrendDrawing::valuePlacement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("yTop");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("y");
    // On a height of 200, 25 of 0 to 100 lies 50 rows above the bottom: 200 - 50 = 150. Values
    // outside the range go just beyond the plot, to -1 or 201.
    QTest::newRow("2: 25") << 2 << 0 << 100.0 << 0.0 << 25 << 150;
    QTest::newRow("2: 120 above") << 2 << 0 << 100.0 << 0.0 << 120 << -1;
    QTest::newRow("2: -10 below") << 2 << 0 << 100.0 << 0.0 << -10 << 201;
    // A range of zero height would divide by zero; the value lies on the bottom row instead.
    QTest::newRow("2: equal range") << 2 << 0 << 50.0 << 50.0 << 25 << 200;
    // A plot top of 2 moves the value to 152 and the lower limit to 203, but the upper limit stays
    // at -1.
    QTest::newRow("6: 25") << 6 << 2 << 100.0 << 0.0 << 25 << 152;
    QTest::newRow("6: 120 above") << 6 << 2 << 100.0 << 0.0 << 120 << -1;
    QTest::newRow("6: -10 below") << 6 << 2 << 100.0 << 0.0 << -10 << 203;
}

void TestTrendDrawing::valuePlacement()
{
    QFETCH(int, kind);
    QFETCH(int, yTop);
    QFETCH(double, yMax);
    QFETCH(double, yMin);
    QFETCH(int, value);
    QFETCH(int, y);
    Record r = record(kind, {ValueTag, 1});
    r.style = 2;
    Trend *t = make(r);
    // Kind 6 must run to take samples, while kind 2 would put them on hold.
    t->setRunning(kind == 6);
    t->setGeometry(true, 200, 4, 10, 410, yTop, 100);
    sampleValue(t, value);
    sampleValue(t, value);
    const QImage img = render(t, QString(), yMax, yMin);
    QVERIFY(lit(img, 10, y));
    // The rows above and below must be dark, which pins the point to exactly one row.
    QVERIFY(!lit(img, 10, y - 1));
    QVERIFY(!lit(img, 10, y + 1));
}

void TestTrendDrawing::barWidths_data()
{
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("width");
    // For bars the line width is a percentage of the step: 50 percent of 8 pixels is 4.
    QTest::newRow("100 percent") << 100 << 8;
    QTest::newRow("50 percent") << 50 << 4;
}

void TestTrendDrawing::barWidths()
{
    QFETCH(int, lineWidth);
    QFETCH(int, width);
    Record r = record(2, {ValueTag, 1});
    r.style = 0;
    r.lineWidth = lineWidth;
    Trend *t = make(r);
    t->setGeometry(true, 200, 8, 100, 500, 0, 50);
    sampleValue(t, 50);
    const QImage img = render(t, QString(), 100, 0);
    QCOMPARE(litInRow(img, 150), width);
    // 50 of 0 to 100 is row 100, so the bar's top edge is exactly there.
    QVERIFY(!lit(img, 100, 99));
    QVERIFY(lit(img, 100, 100));
    QVERIFY(lit(img, 100, 250)); // runs past the plot's bottom
}

// A step stretched beyond any pixel (a damaged cycle does that): the bars
// past the plot are placed at its far edge, not at an x no int holds (the
// sanitizer build stops on that).
void TestTrendDrawing::barsFarOutsideThePlot()
{
    Record r = record(2, {ValueTag, 1});
    r.style = 0;
    r.lineWidth = 100;
    Trend *t = make(r);
    // The second bar would start at 100 + 3e9, above the int limit of 2147483647. The first must
    // still appear at its normal place.
    t->setGeometry(true, 200, 3e9, 100, 500, 0, 50);
    sampleValue(t, 50);
    sampleValue(t, 50);
    const QImage img = render(t, QString(), 100, 0);
    QVERIFY(lit(img, 100, 150));
}

void TestTrendDrawing::lineWidthCap_data()
{
    QTest::addColumn<int>("lineType");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("drawn");
    // A solid line may be 30 wide at most; a larger value falls back to 1, not to 30. A dashed
    // line keeps the stored width but is drawn one pixel wide.
    QTest::newRow("31 solid") << 1 << 31 << 1 << 1;
    QTest::newRow("30 solid") << 1 << 30 << 30 << 30;
    QTest::newRow("50 solid") << 1 << 50 << 1 << 1;
    QTest::newRow("50 dashed keeps it") << 0 << 50 << 50 << 1;
}

void TestTrendDrawing::lineWidthCap()
{
    QFETCH(int, lineType);
    QFETCH(int, lineWidth);
    QFETCH(int, stored);
    QFETCH(int, drawn);
    Record r = record(2, {ValueTag, 1});
    r.lineType = lineType;
    r.lineWidth = lineWidth;
    Trend *t = make(r);
    t->setGeometry(true, 200, 100, 50, 450, 0, 5);
    sampleValue(t, 50);
    sampleValue(t, 50);
    const QImage img = render(t, QString(), 100, 0);
    QCOMPARE(t->lineWidth(), stored);
    // Column 100 lies midway between the points at 50 and 150, so the lit pixels in it are the
    // line's thickness.
    int column = 0;
    for (int y = 0; y < 300; ++y)
        column += lit(img, 100, y) ? 1 : 0;
    QCOMPARE(column, drawn);
}

void TestTrendDrawing::fillFromEnd_data()
{
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<int>("newestX");
    QTest::addColumn<int>("oldestX");
    // Ten samples, 4 pixels apart, span 9 × 4 = 36. From the end the oldest sits at 400 and the
    // newest at 364; from the start the newest sits at 0.
    QTest::newRow("from the end") << true << 364 << 400;
    QTest::newRow("from the start") << false << 0 << 36;
}

void TestTrendDrawing::fillFromEnd()
{
    QFETCH(bool, fromEnd);
    QFETCH(int, newestX);
    QFETCH(int, oldestX);
    Record r = record(2, {ValueTag, 1});
    r.style = 2;
    Trend *t = make(r);
    t->setGeometry(true, 200, 4, 0, 400, 0, 100);
    for (int i = 0; i < 10; ++i)
        sampleValue(t, 50);
    const QImage img = render(t, QString(), 100, 0, fromEnd);
    QCOMPARE(litInRow(img, 100), 10);
    QVERIFY(lit(img, newestX, 100));
    QVERIFY(lit(img, oldestX, 100));
    // From the start there is no column left of the newest point to probe.
    if (newestX >= 4)
        QVERIFY(!lit(img, newestX - 4, 100));
    QVERIFY(!lit(img, oldestX + 4, 100));
}

void TestTrendDrawing::windowAlignment_data()
{
    QTest::addColumn<QString>("windowEnd");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("newestText");
    QTest::newRow("window after the newest") << "2026-01-01 12:00:30" << 0 << true << "5";
    // Six seconds before the newest sample, at a cycle of 2 s, skips 6 / 2 = 3 samples, so 5, 4
    // and 3 drop out and 2 is drawn first. The next row skips 70 / 2 = 35, more than the five
    // there are.
    QTest::newRow("six seconds back") << "2026-01-01 12:00:04" << 3 << true << "2";
    QTest::newRow("before every sample") << "2026-01-01 11:59:00" << 35 << false << "";
    QTest::newRow("no time window") << "" << 0 << true << "5";
}

void TestTrendDrawing::windowAlignment()
{
    QFETCH(QString, windowEnd);
    QFETCH(int, skip);
    QFETCH(bool, drawn);
    QFETCH(QString, newestText);
    Record r = record(2, {ValueTag, 2});
    r.style = 2;
    auto *t = static_cast<RealtimeCycleTrend *>(make(r));
    t->setGeometry(true, 200, 4, 0, 400, 0, 100);
    for (int v = 1; v <= 5; ++v)
        sampleValue(t, v, 0); // the newest taken at 12:00:10
    const QImage img = render(t, windowEnd, 100, 0);
    QCOMPARE(t->skipped(), skip);
    // Value v lies in row 200 - 2 × v. The empty text converts to 0, so the undrawn case probes
    // row 200.
    QCOMPARE(litInRow(img, 200 - 2 * newestText.toInt()) > 0, drawn);
    if (drawn) {
        QVERIFY(lit(img, 0, 200 - 2 * newestText.toInt()));
        QString text;
        t->valueText(-1, &text, true, false);
        QCOMPARE(text, newestText);
    }
}

void TestTrendDrawing::geometryDirections()
{
    Record r = record(4, {ValueTag, 1});
    r.style = 3;
    Trend *t = make(r);
    t->setGeometry(false, 100, 5, 10, 310, 0, 61);
    // With false the curve starts at the right edge and the step turns negative: position 2 is 310
    // - 2 × 5 = 300.
    QCOMPARE(t->xFirst(), 310.0);
    QCOMPARE(t->xStep(), -5.0);
    QCOMPARE(2 * t->xStep() + t->xFirst(), 300.0);
    t->setGeometry(true, 100, 5, 10, 310, 0, 61);
    QCOMPARE(t->xFirst(), 10.0);
    QCOMPARE(t->xLast(), 310.0);
}

void TestTrendDrawing::logWindow()
{
    Record r = record(3, {42, -1, -1, -1, -1, -1, -1, -1, 1});
    auto *t = static_cast<LogTrend *>(make(r));
    QVERIFY(t);
    t->setGeometry(true, 200, 1, 0, 599, 0, 600);
    t->setQueryPending(true);
    render(t, QStringLiteral("2026-03-01 12:10:00"), 100, 0);
    QCOMPARE(t->valueList(), (QList<double>{2, 3, 4}));
    // Positions are seconds back from the window's end: 12:00:01 is 599, 12:09:59 is 1. The values
    // run oldest first, unlike the sample lists.
    QCOMPARE(t->positionList(), (QList<int>{599, 1, 0}));
    // Between two rows the newer one answers: 300 lies between 599 and 1 and gives "3". Past the
    // oldest row the text stays untouched, and left of the plot the newest answers.
    const struct
    {
        double x;
        const char *text;
    } cases[] = {{0, "4"}, {1, "3"}, {2.4, "3"}, {300, "3"}, {599, "2"}, {600, "-"}, {-5, "4"}};
    for (const auto &c : cases) {
        QString text = QStringLiteral("-");
        t->valueText(c.x, &text, false, false);
        QCOMPARE(text, QString::fromLatin1(c.text));
    }
    // The next draw without a request keeps the values; a clear drops them.
    render(t, QStringLiteral("2026-03-01 12:10:00"), 100, 0);
    QCOMPARE(t->valueList().size(), 3);
    t->setClearPending(true);
    render(t, QStringLiteral("2026-03-01 12:10:00"), 100, 0);
    QVERIFY(t->valueList().isEmpty());
    // A window without rows leaves the curve empty.
    t->setQueryPending(true);
    render(t, QStringLiteral("2020-01-01 00:00:00"), 100, 0);
    QVERIFY(t->valueList().isEmpty());
}

void TestTrendDrawing::historyThinning()
{
    Record r = record(5, {44, 1, -1, -1, -1, -1, -1, -1, 1});
    auto *t = static_cast<RealtimeLogTrend *>(make(r));
    QVERIFY(t);
    // 21 positions on a plot 7 pixels wide: three values per pixel.
    t->setGeometry(true, 200, 10, 0, 7, 0, 21);
    t->setHistoryMode(true);
    t->setQueryPending(true);
    const QImage img = render(t, QStringLiteral("2026-03-02 08:00:06"), 100, 0);
    QCOMPARE(t->valueList(), (QList<double>{0, 90, 90, 50, 90, 90, 0}));
    // 21 positions / 7 pixels = 3, so every third value is drawn. The values are 10 pixels apart,
    // which puts the three drawn ones at x 60, 30 and 0.
    QCOMPARE(t->pixelsPoints(), 3);
    // The line runs through the first, fourth and seventh values only.
    QVERIFY(litNear(img, 60, 200));
    QVERIFY(litNear(img, 30, 100));
    QVERIFY(litNear(img, 0, 200));
    // The skipped values of 90 would lie in row 200 - 180 = 20, at x 50 and 40.
    QVERIFY(!lit(img, 50, 20));
    QVERIFY(!lit(img, 40, 20));

    // A zero-width plot and no positions must not stall the thinning.
    t->setGeometry(true, 200, 10, 5, 5, 0, 0);
    t->setQueryPending(true);
    render(t, QStringLiteral("2026-03-02 08:00:06"), 100, 0);
    QVERIFY(t->pixelsPoints() >= 1);
}

QTEST_MAIN(TestTrendDrawing)
#include "tst_trenddrawing.moc"
