/*
 * Checks a cubic spline that turns a few integer knots into one value per whole x, written into a
 * list of variants indexed by x. The tests set the points, evaluate into a list prefilled with a
 * marker value, then read back which entries changed and to what. The coefficients are also
 * computed directly, to try three end conditions on a straight line.
 */
#include "CubicSpline.h"

#include <QFile>
#include <QtTest>

#include <vector>

class TestCubicSpline : public QObject
{
    Q_OBJECT
private slots:
    void notAKnotMatchesReference();
    void lineStaysLine_data();
    void lineStaysLine();
    void rejectedKnots_data();
    void rejectedKnots();
    void shortCurve();
};

namespace {
QList<QVariant> curveOf(int n, double fill)
{
    QList<QVariant> c;
    for (int i = 0; i < n; ++i)
        c << QVariant(fill);
    return c;
}
} // namespace

// Reference values from scipy's not-a-knot spline (see the data file's header).
void TestCubicSpline::notAKnotMatchesReference()
{
    QFile f(QStringLiteral(ORVO_ITEMS_TEST_DATA "/spline-not-a-knot.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QVector<double> expected(41, qQNaN());
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 2);
        expected[parts[0].toInt()] = parts[1].toDouble();
    }
    const int x[] = {0, 10, 20, 30, 40};
    const int y[] = {0, 100, 0, 100, 0};
    CubicSpline spline;
    spline.setPoints(x, y, 5);
    QCOMPARE(spline.segmentCount(), 4);
    // The fill value marks entries that evaluate leaves alone, which is how the check on index 40
    // can tell that nothing was written there.
    QList<QVariant> curve = curveOf(41, -999);
    spline.evaluate(curve);
    for (int i = 0; i < 40; ++i) {
        if (std::fabs(curve[i].toDouble() - expected[i]) > 1e-9)
            QFAIL(qPrintable(QStringLiteral("x %1: %2, reference %3").arg(i).arg(curve[i].toDouble()).arg(expected[i])));
    }
    for (int k : {0, 10, 20, 30})
        QCOMPARE(curve[k].toDouble(), double(y[k / 10]));
    QCOMPARE(curve[40].toDouble(), -999.0); // the last knot is not written
}

void TestCubicSpline::lineStaysLine_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<double>("end0");
    QTest::addColumn<double>("endN");
    // The data is y = x, with slope 1 and second derivative 0, so the end values in each row agree
    // with the line and the spline has to reproduce it.
    QTest::newRow("not-a-knot") << int(NotAKnot) << 0.0 << 0.0;
    QTest::newRow("second derivatives 0") << int(SecondDerivatives) << 0.0 << 0.0;
    QTest::newRow("slopes 1") << int(FirstDerivatives) << 1.0 << 1.0;
}

void TestCubicSpline::lineStaysLine()
{
    QFETCH(int, boundary);
    QFETCH(double, end0);
    QFETCH(double, endN);
    const int x[] = {0, 10, 20, 30};
    const int y[] = {0, 10, 20, 30};
    std::vector<SplineSegment> segments(4);
    QVERIFY(CubicSpline::computeCoefficients(segments.data(), x, y, 4, boundary, end0, endN));
    for (int j = 0; j < 3; ++j) {
        for (int t = 0; t < 10; ++t) {
            const SplineSegment &s = segments[size_t(j)];
            // Horner form of the cubic, with t counted from the segment's left knot: j = 1 and t =
            // 3 must give 13.
            QVERIFY(std::fabs(((s.a * t + s.b) * t + s.c) * t + s.d - (x[j] + t)) < 1e-9);
        }
    }
    CubicSpline spline;
    spline.setPoints(x, y, 4);
    QList<QVariant> curve = curveOf(31, -1);
    spline.evaluate(curve);
    for (int i = 0; i < 30; ++i)
        QVERIFY(std::fabs(curve[i].toDouble() - i) < 1e-9);
    QCOMPARE(curve[30].toDouble(), -1.0);
}

// Too few knots, or x values that do not rise strictly, must leave the spline without segments,
// and evaluate must then leave the list as it was.
void TestCubicSpline::rejectedKnots_data()
{
    QTest::addColumn<QVector<int>>("xs");
    QTest::newRow("three knots") << QVector<int>{0, 10, 20};
    QTest::newRow("one knot") << QVector<int>{0};
    QTest::newRow("x repeats") << QVector<int>{0, 10, 10, 20};
    QTest::newRow("x falls") << QVector<int>{0, 20, 10, 30};
}

void TestCubicSpline::rejectedKnots()
{
    QFETCH(QVector<int>, xs);
    const QVector<int> ys(xs.size(), 50);
    CubicSpline spline;
    spline.setPoints(xs.constData(), ys.constData(), xs.size());
    QCOMPARE(spline.segmentCount(), 0);
    QList<QVariant> curve = curveOf(40, 7);
    spline.evaluate(curve);
    QCOMPARE(curve, curveOf(40, 7));
}

void TestCubicSpline::shortCurve()
{
    const int x[] = {0, 10, 20, 30};
    const int y[] = {0, 5, 0, 5};
    CubicSpline spline;
    spline.setPoints(x, y, 4);
    // Twelve entries cover x from 0 to 11 while the knots run to 30, so evaluation has to stop at
    // the end of the list without growing it. Entry 10 is a knot and keeps its y of 5.
    QList<QVariant> curve = curveOf(12, 1);
    spline.evaluate(curve); // positions past the list are left out
    QCOMPARE(curve.size(), 12);
    QCOMPARE(curve[10].toDouble(), 5.0);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file
// rather than in a header.
QTEST_MAIN(TestCubicSpline)
#include "tst_cubicspline.moc"
