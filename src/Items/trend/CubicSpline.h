#pragma once

#include <QList>
#include <QVariant>

#include <vector>

// Coefficients of S(t) = a·t³ + b·t² + c·t + d on one knot interval.
struct SplineSegment
{
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

// End condition of the spline.
enum SplineBoundary {
    SecondDerivatives = 0,
    FirstDerivatives = 1,
    NotAKnot = 2,
};

// Interpolating cubic spline through integer knots, written back into a
// curve one value per integer x.
class CubicSpline
{
public:
    CubicSpline();
    ~CubicSpline();

    // Keeps x until evaluate. Knots that are too few or whose x do not
    // strictly increase give no segments, and evaluate then writes nothing.
    void setPoints(const int *x, const int *y, int count);
    void evaluate(QList<QVariant> &curve);

    int segmentCount() const { return count; }
    const SplineSegment &segment(int j) const { return segments[size_t(j)]; }

    // False (segments left alone) when the knots cannot carry the boundary.
    static bool computeCoefficients(SplineSegment *segments, const int *x, const int *y, int count, int boundary,
                                    double endValue0, double endValueN);

private:
    const int *xs = nullptr;
    std::vector<SplineSegment> segments;
    int count = 0;
};
