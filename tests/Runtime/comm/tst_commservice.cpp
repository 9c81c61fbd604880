/*
 * Checks the arithmetic that comm services share: the millisecond clock that wraps once a day, the
 * time elapsed between two ticks, the byte width of data type codes, and the ids given to the
 * chunks of a long variable. No link or thread is involved. The clock is driven through a minimal
 * subclass that sets the starting time and tick, so each row is exact, and the remaining checks
 * call static functions.
 */
#include "CommService.h"
#include "CommVariable.h"

#include <QtTest>

namespace {

// Fills in the service interface with stubs so that the clock can be created on its own, and opens
// the inherited lastTime and tick to the tests.
class ClockOnly : public CommService
{
public:
    explicit ClockOnly(const QTime &start) { lastTime = start; }
    void setTick(int t) { tick = t; }
    bool isMyPort(int, int) override { return false; }
    int takeUpdates(QList<ValueUpdate> &) override { return 0; }
    int connectionState(int) override { return -1; }
    int registerVariable(CommVariable *) override { return -1; }
    int unregisterVariable(CommVariable *) override { return -1; }
    int readValue(CommVariable *, char *, int) override { return -1; }
    int writeValue(CommVariable *, const char *, int) override { return -1; }
    int addVariable(CommVariable *) override { return -1; }
};

QTime ms(int msOfDay)
{
    return QTime::fromMSecsSinceStartOfDay(msOfDay);
}

} // namespace

class TestCommService : public QObject
{
    Q_OBJECT
private slots:
    void clockStep_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("startTick");
        QTest::addColumn<int>("expected");
        QTest::newRow("2000 ms counts") << 1000 << 3000 << 0 << 2000;
        // A step above 2000 ms is taken as a clock change and counts as 500 ms; exactly 2000 still
        // counts in full.
        QTest::newRow("2001 ms counts 500") << 1000 << 3001 << 0 << 500;
        QTest::newRow("zero step") << 5000 << 5000 << 7 << 7;
        // Taken past midnight this step would be 85399000 ms, far over the limit, so it adds 500:
        // 100 + 500 = 600.
        QTest::newRow("step back counts 500") << 5000 << 4000 << 100 << 600;
        // 500 ms remain before midnight and 200 follow, so the step is 700 and not negative.
        QTest::newRow("midnight 700 ms") << 86399500 << 200 << 0 << 700;
        QTest::newRow("midnight 2001 ms counts 500") << 86399000 << 1001 << 0 << 500;
        QTest::newRow("wraps at one day") << 1000 << 3000 << 86399000 << 1000;
        // The tick wraps only beyond a full day: 86399000 + 1000 stays 86400000, while the row
        // above reaches 86401000 and becomes 1000.
        QTest::newRow("exactly one day stays") << 1000 << 2000 << 86399000 << 86400000;
    }
    void clockStep()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, startTick);
        QFETCH(int, expected);
        ClockOnly s(ms(from));
        s.setTick(startTick);
        QCOMPARE(s.tickAt(ms(to)), expected);
    }

    void clockFollowsRealTime()
    {
        ClockOnly s(QTime::currentTime());
        const int a = s.currentTick();
        QTest::qWait(30);
        const int b = s.currentTick();
        // The margin below the 30 ms wait allows for coarse timers.
        QVERIFY(b - a >= 20);
        QVERIFY(b <= CommService::TicksPerDay);
    }

    void elapsed_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expected");
        // A start of -1 means no poll yet and counts as a full day, so any shorter cycle is due at
        // once.
        QTest::newRow("never polled") << -1 << 5 << 86400000;
        QTest::newRow("forward") << 100 << 600 << 500;
        QTest::newRow("same") << 42 << 42 << 0;
        // 1000 ms up to midnight plus 500 after it.
        QTest::newRow("over midnight") << 86399000 << 500 << 1500;
        QTest::newRow("due next day") << 86399800 << 300 << 500;
    }
    void elapsed()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expected);
        QCOMPARE(CommService::elapsedTicks(from, to), expected);
    }

    void widths()
    {
        const QList<int> one = {1, 2, 9, 10, 11, 13, 14, 15, 22, 23, 43};
        const QList<int> two = {3, 4, 16, 17, 24, 25, 26, 32, 33};
        const QList<int> four = {5, 6, 7, 12, 18, 19, 20, 21, 27, 28, 34, 35, 36, 37, 38, 39, 40, 41, 42};
        // The range runs past both ends of the known codes, and 29 to 31 are in no list, so
        // unknown codes are checked to give -1.
        for (int code = -2; code < 60; ++code) {
            int expected = -1;
            if (one.contains(code))
                expected = 1;
            else if (two.contains(code))
                expected = 2;
            else if (four.contains(code))
                expected = 4;
            else if (code == 8)
                expected = 8;
            QCOMPARE(CommService::dataTypeWidth(code), expected);
        }
    }

    void chunkIds_data()
    {
        QTest::addColumn<int>("parent");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("id");
        // The chunk number is added above the low 16 bits: 2 * 65536 + 7 = 131079.
        QTest::newRow("second chunk") << 7 << 2 << 131079;
        // A variable a damaged file makes very long is cut into as many
        // chunks: their ids run past the top of the range and wrap.
        QTest::newRow("past the top") << 7 << 32768 << int(0x80000007u);
        // The parent's own high bits stay in the sum, 0x7FFF0001 + 0x10000, which wraps to a
        // negative int. Going back from a chunk id yields the low 16 bits alone, here 1.
        QTest::newRow("high parent") << 0x7FFF0001 << 1 << int(0x80000001u);
    }

    void chunkIds()
    {
        QFETCH(int, parent);
        QFETCH(int, chunk);
        QFETCH(int, id);
        QCOMPARE(CommVariable::chunkId(parent, chunk), id);
        QCOMPARE(CommVariable::updateIdOf(CommVariable::chunkId(parent, chunk)), parent & 0xFFFF);
    }
};

QTEST_GUILESS_MAIN(TestCommService)
#include "tst_commservice.moc"
