/*
 * Passes axis settings to ChartScale::yAxis and ChartScale::xAxis and compares the lines, labels
 * and margin they return with pixel positions worked out by hand. Nothing is painted: text widths
 * come from a function handed in with the settings, so results do not depend on installed fonts.
 * Every test builds its own axis, most value axis tests through a helper with common sizes, and no
 * state passes between tests. Ticks are told apart by length alone: 8 pixels for major, 4 for
 * minor and 10 for the ends of a value axis.
 */
#include "ChartScale.h"

#include <QtTest>

using Layout = ChartScale::Layout;
using Label = ChartScale::Label;
using Line = ChartScale::Line;
// Test table columns store their values by metatype, so the label list needs this declaration. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Label>)

namespace {
// Six pixels per character stands for the font's text widths.
int width(const QString &t)
{
    return 6 * t.size();
}

// Leaves scale and flag at their defaults, which put a tick on every 5 units and make every 4th a
// major one. Tests change single fields afterwards.
ChartScale::YAxis axis(double min, double max, double H, bool left = true)
{
    ChartScale::YAxis a;
    a.left = left;
    a.min = min;
    a.max = max;
    a.plotHeight = H;
    a.plotWidth = 400;
    a.ascent = 12;
    return a;
}

QList<int> tickYs(const Layout &l, int length)
{
    QList<int> out;
    // Starts at 1 because the first line is the axis itself. The result keeps the order of the
    // layout, so it also shows in which direction the ticks were made.
    for (int i = 1; i < l.lines.size(); ++i) {
        const Line &t = l.lines[i];
        if (t.y1 == t.y2 && t.x2 - t.x1 == length)
            out << t.y1;
    }
    return out;
}
} // namespace

class TestChartScales : public QObject
{
    Q_OBJECT
private slots:
    void yLabels_data();
    void yLabels();
    void yTicks();
    void rightAxisAndHidden();
    void degenerateAxes_data();
    void degenerateAxes();
    void xValueAxis_data();
    void xValueAxis();
    void timeAxisTicks_data();
    void timeAxisTicks();
    void multiples();
};

void TestChartScales::yLabels_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("H");
    QTest::addColumn<bool>("markLabels");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QList<Label>>("labels");
    // Label column M is the wider of the two limits' texts.
    QTest::newRow("0 to 100") << 0.0 << 100.0 << 300.0 << true << 28.0
                              << QList<Label>{{"20", 18 - 12, 246}, {"40", 6, 186}, {"60", 6, 126}, {"80", 6, 66},
                                              {"0", 18 - 6, 300}, {"100", 0, 12}};
    // Neither limit is a multiple of 20, so neither gets a label, but "97" still sets the margin:
    // 12 + 10 = 22. Label 20 sits at 300 - 17 * 300 / 94 = 245.7, cut to 245, plus half the
    // ascent, 251.
    QTest::newRow("3 to 97") << 3.0 << 97.0 << 300.0 << true << 22.0
                             << QList<Label>{{"20", 0, int(300 - 17 * 300 / 94.0) + 6},
                                             {"40", 0, int(300 - 37 * 300 / 94.0) + 6},
                                             {"60", 0, int(300 - 57 * 300 / 94.0) + 6},
                                             {"80", 0, int(300 - 77 * 300 / 94.0) + 6}};
    // On 40 pixels the major steps are 8 apart, less than the text's ascent of 12, so only the two
    // ends are labelled.
    QTest::newRow("dense 0 to 100") << 0.0 << 100.0 << 40.0 << true << 28.0
                                    << QList<Label>{{"0", 12, 40}, {"100", 0, 12}};
    // The outermost multiples inside the range, 20 and 80, take the end positions here instead of
    // the limits.
    QTest::newRow("dense with ticks 3 to 97") << 3.0 << 97.0 << 40.0 << true << 22.0
                                              << QList<Label>{{"20", 0, 40}, {"80", 0, 12}};
    // Ticks every 5 units would be about 1.5 pixels apart, so none are drawn and the limits
    // themselves are labelled.
    QTest::newRow("no ticks 3 to 997") << 3.0 << 997.0 << 300.0 << true << 28.0
                                       << QList<Label>{{"3", 12, 300}, {"997", 0, 12}};
    // min is always the bottom, so 20 lies 240 pixels up, at y 60. Labels still come in rising
    // order, followed by the bottom and the top limit.
    QTest::newRow("inverted 100 to 0") << 100.0 << 0.0 << 300.0 << true << 28.0
                                       << QList<Label>{{"20", 6, 60 + 6}, {"40", 6, 120 + 6}, {"60", 6, 180 + 6},
                                                       {"80", 6, 240 + 6}, {"100", 0, 300}, {"0", 12, 12}};
    // With no range there is one label at the bottom, and the margin is its bare text width
    // without room for ticks.
    QTest::newRow("equal limits") << 50.0 << 50.0 << 300.0 << true << 12.0 << QList<Label>{{"50", 0, 300}};
    QTest::newRow("no mark labels") << 0.0 << 100.0 << 300.0 << false << 12.0 << QList<Label>{};
    QTest::newRow("no mark labels, equal") << 50.0 << 50.0 << 300.0 << false << 2.0 << QList<Label>{};
}

void TestChartScales::yLabels()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, H);
    QFETCH(bool, markLabels);
    QFETCH(double, margin);
    QFETCH(QList<Label>, labels);
    ChartScale::YAxis a = axis(min, max, H);
    a.markLabels = markLabels;
    // The size is compared before the loop, so a missing label fails the test there and does not
    // lead to an index past the end.
    const Layout l = ChartScale::yAxis(a, width);
    QCOMPARE(l.margin, margin);
    QCOMPARE(l.labels.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(l.labels[i].text, labels[i].text);
        QCOMPARE(l.labels[i].baseline, labels[i].baseline);
        QCOMPARE(l.labels[i].x, labels[i].x);
    }
}

void TestChartScales::yTicks()
{
    // 0 to 100 on 300: major every 60 pixels, minor every 15, a top end tick.
    const Layout l = ChartScale::yAxis(axis(0, 100, 300), width);
    QCOMPARE(l.lines.first(), (Line{28, 0, 28, 300}));
    // From the bottom up, without 0: the value 100 belongs to the longer end tick.
    QCOMPARE(tickYs(l, 8), (QList<int>{300, 240, 180, 120, 60}));
    // 0 to 95 in steps of 5 makes 20 ticks, of which 5 are major and 15 minor.
    QCOMPARE(tickYs(l, 4).size(), 15);
    QCOMPARE(tickYs(l, 4).first(), 285);
    QCOMPARE(tickYs(l, 10), QList<int>{0});
    QCOMPARE(l.lines.last(), (Line{18, 0, 28, 0}));

    // 3 to 97: ticks start at 5, no top end tick.
    const Layout l2 = ChartScale::yAxis(axis(3, 97, 300), width);
    // The first multiple of 5 is 2 units above the lower limit, so the tick lies at 300 - 6.38,
    // cut to 293.
    QCOMPARE(tickYs(l2, 4).first(), int(300 - 2 * 300 / 94.0));
    QVERIFY(tickYs(l2, 10).isEmpty());

    // Dense on 40 pixels: a tick every 2 pixels.
    const Layout l3 = ChartScale::yAxis(axis(0, 100, 40), width);
    QCOMPARE(tickYs(l3, 8).size() + tickYs(l3, 4).size(), 20);

    // No ticks at all: end ticks at both ends.
    const Layout l4 = ChartScale::yAxis(axis(3, 997, 300), width);
    QCOMPARE(tickYs(l4, 10), (QList<int>{300, 0}));
    // The axis line and the two end ticks.
    QCOMPARE(l4.lines.size(), 3);

    // Inverted: the same ticks as 0 to 100.
    const Layout l5 = ChartScale::yAxis(axis(100, 0, 300), width);
    QCOMPARE(tickYs(l5, 8), (QList<int>{300, 240, 180, 120, 60}));
}

void TestChartScales::rightAxisAndHidden()
{
    // The right axis mirrors the left one: its line is at 400 - 28 = 372, ticks go outward from
    // it, and all labels start at 400 - 18 = 382.
    const Layout r = ChartScale::yAxis(axis(0, 100, 300, false), width);
    QCOMPARE(r.margin, 28.0);
    QCOMPARE(r.lines.first(), (Line{400 - 28, 0, 400 - 28, 300}));
    QCOMPARE(r.lines.at(1), (Line{372, 300, 380, 300})); // ticks on the label side
    for (const Label &lb : r.labels)
        QCOMPARE(lb.x, 400 - 18);
    ChartScale::YAxis hidden = axis(0, 100, 300);
    hidden.shown = false;
    const Layout h = ChartScale::yAxis(hidden, width);
    // A hidden axis gives its whole margin back to the plot.
    QCOMPARE(h.margin, 0.0);
    QVERIFY(h.lines.isEmpty() && h.labels.isEmpty());
}

// Each row breaks one setting the tick steps depend on. A step of 0 could divide by zero or loop
// forever, so the axis must do without ticks.
void TestChartScales::degenerateAxes_data()
{
    QTest::addColumn<unsigned>("scale");
    QTest::addColumn<unsigned>("flag");
    QTest::addColumn<double>("H");
    QTest::newRow("scale 0") << 0u << 4u << 300.0;
    QTest::newRow("flag 0") << 5u << 0u << 300.0;
    QTest::newRow("height 0") << 5u << 4u << 0.0;
    QTest::newRow("negative height") << 5u << 4u << -20.0;
}

void TestChartScales::degenerateAxes()
{
    QFETCH(unsigned, scale);
    QFETCH(unsigned, flag);
    QFETCH(double, H);
    ChartScale::YAxis a = axis(0, 100, H);
    a.scale = scale;
    a.flag = flag;
    const Layout l = ChartScale::yAxis(a, width);
    // Only the axis, its two end ticks and the two limits.
    QCOMPARE(l.lines.size(), 3);
    QCOMPARE(l.labels.size(), 2);
    ChartScale::XAxis x;
    x.xMode = 2;
    x.lo = 10;
    x.hi = 10;
    x.plotWidth = 400;
    x.scale = scale;
    x.flag = flag;
    // Equal limits leave just the base line, whatever scale and flag are.
    QCOMPARE(ChartScale::xAxis(x, width).lines.size(), 1);
    x.hi = 100;
    // The height is not passed to this axis, so the last two rows have a usable scale and may draw
    // ticks; that is why just the minimum is checked.
    QVERIFY(ChartScale::xAxis(x, width).lines.size() >= 1);
}

void TestChartScales::xValueAxis_data()
{
    QTest::addColumn<bool>("fromLeft");
    QTest::addColumn<QList<Label>>("labels");
    // L = 1, R = 399, one unit = 3.98 pixels; baselines 201 + 12 + 8.
    QTest::newRow("from the left") << true
                                   << QList<Label>{{"20", int(1 + 20 * 3.98) - 6, 221},
                                                   {"40", int(1 + 40 * 3.98) - 6, 221},
                                                   {"60", int(1 + 60 * 3.98) - 6, 221},
                                                   {"80", int(1 + 80 * 3.98) - 6, 221},
                                                   {"0", 1, 221},
                                                   {"100", 399 - 18, 221}};
    // Positions are mirrored: 0 ends at the right border, at 399 - 6 = 393, and 100 starts at 1.
    // The order of the labels stays the same.
    QTest::newRow("from the right") << false
                                    << QList<Label>{{"20", int(399 - 20 * 3.98) - 6, 221},
                                                    {"40", int(399 - 40 * 3.98) - 6, 221},
                                                    {"60", int(399 - 60 * 3.98) - 6, 221},
                                                    {"80", int(399 - 80 * 3.98) - 6, 221},
                                                    {"0", 399 - 6, 221},
                                                    {"100", 1, 221}};
}

void TestChartScales::xValueAxis()
{
    QFETCH(bool, fromLeft);
    QFETCH(QList<Label>, labels);
    ChartScale::XAxis x;
    x.xMode = 1;
    x.lo = 0;
    x.hi = 100;
    x.fromLeft = fromLeft;
    x.plotWidth = 400;
    x.plotHeight = 200;
    x.ascent = 12;
    const Layout l = ChartScale::xAxis(x, width);
    // The base line lies one pixel below the plot height of 200 and keeps one pixel free on each
    // side.
    QCOMPARE(l.lines.first(), (Line{1, 201, 399, 201}));
    // Ticks at 0, 5 and so on up to 100, both ends included; unlike the value axis there is no
    // separate end tick.
    QCOMPARE(l.lines.size(), 1 + 21);
    // The first tick, at 0, is major and the next, at 5, is minor.
    QCOMPARE(l.lines.at(1).y2 - l.lines.at(1).y1, 8);
    QCOMPARE(l.lines.at(2).y2 - l.lines.at(2).y1, 4);
    QCOMPARE(l.labels.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(l.labels[i].text, labels[i].text);
        QCOMPARE(l.labels[i].x, labels[i].x);
        QCOMPARE(l.labels[i].baseline, labels[i].baseline);
    }
}

void TestChartScales::timeAxisTicks_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("lines");
    QTest::newRow("400 wide: ends only") << 400 << 100 << 3;
    // 19 ticks between the two ends divide the axis into 20 parts. One pixel less in width and
    // they are left out.
    QTest::newRow("401 wide: minor ticks") << 401 << 100 << 3 + 19;
    // An interval of 0 must leave the axis with its base line and end ticks, without a division by
    // zero.
    QTest::newRow("interval 0") << 401 << 0 << 3;
}

void TestChartScales::timeAxisTicks()
{
    QFETCH(int, W);
    QFETCH(int, interval);
    QFETCH(int, lines);
    // xMode keeps its default here, and that default is what selects the time axis.
    ChartScale::XAxis x;
    x.plotWidth = W;
    x.timeInterval = interval;
    x.plotHeight = 100;
    QCOMPARE(ChartScale::xAxis(x, width).lines.size(), lines);
}

void TestChartScales::multiples()
{
    const struct
    {
        // Rounding goes towards the next step up or down, not towards zero: -5 gives 0 and -20. A
        // value a hair above a multiple counts as that multiple, so 20.00001 gives 20 and not 40,
        // and small calculation errors do not cost a tick.
        double v, step, ceil, floor;
    } cases[] = {{3, 20, 20, 0}, {20, 20, 20, 20}, {20.00001, 20, 20, 20}, {-5, 20, 0, -20}, {97, 20, 100, 80}};
    for (const auto &c : cases) {
        QCOMPARE(ChartScale::ceilToStep(c.v, c.step), c.ceil);
        QCOMPARE(ChartScale::floorToStep(c.v, c.step), c.floor);
    }
}

QTEST_MAIN(TestChartScales)
#include "tst_chartscales.moc"
