#include "CubicSpline.h"

#include <cmath>

CubicSpline::CubicSpline() : segments(1) {}

CubicSpline::~CubicSpline() = default;

void CubicSpline::setPoints(const int *x, const int *y, int n)
{
    xs = x;
    count = 0;
    if (!x || !y || n < 2) {
        segments.assign(1, SplineSegment());
        return;
    }
    segments.assign(size_t(n), SplineSegment());
    if (computeCoefficients(segments.data(), x, y, n, NotAKnot, 0.0, 0.0))
        count = n - 1;
}

void CubicSpline::evaluate(QList<QVariant> &curve)
{
    if (!xs)
        return;
    for (int j = 0; j < count; ++j) {
        const SplineSegment &s = segments[size_t(j)];
        for (int x = xs[j]; x < xs[j + 1]; ++x) {
            if (x < 0 || x >= curve.size())
                continue;
            const double t = x - xs[j];
            curve[x] = QVariant(((s.a * t + s.b) * t + s.c) * t + s.d);
        }
    }
}

namespace {
// A banded matrix with kl sub-diagonals and room for ku + kl super-diagonals,
// the fill-in of partial pivoting.
class Band
{
public:
    Band(int n, int kl, int ku) : n(n), kl(kl), width(2 * kl + ku + 1), cells(size_t(n) * size_t(width), 0.0) {}
    double &at(int i, int j) { return cells[size_t(i) * size_t(width) + size_t(j - i + kl)]; }
    bool inBand(int i, int j) const { return j - i + kl >= 0 && j - i + kl < width; }
    int lastColumn(int i) const { return qMin(n - 1, i + width - kl - 1); }

    int n, kl, width;
    std::vector<double> cells;
};
} // namespace

bool CubicSpline::computeCoefficients(SplineSegment *segments, const int *x, const int *y, int n, int boundary,
                                      double endValue0, double endValueN)
{
    if (n < (boundary == NotAKnot ? 4 : 3))
        return false;
    std::vector<double> h(size_t(n - 1)), s(size_t(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        if (x[i + 1] <= x[i])
            return false;
        h[size_t(i)] = double(x[i + 1]) - double(x[i]);
        s[size_t(i)] = (double(y[i + 1]) - double(y[i])) / h[size_t(i)];
    }
    Band a(n, 2, 2);
    std::vector<double> rhs(size_t(n), 0.0);
    for (int i = 1; i < n - 1; ++i) {
        a.at(i, i - 1) = h[size_t(i - 1)];
        a.at(i, i) = 2 * (h[size_t(i - 1)] + h[size_t(i)]);
        a.at(i, i + 1) = h[size_t(i)];
        rhs[size_t(i)] = 6 * (s[size_t(i)] - s[size_t(i - 1)]);
    }
    const int m = n - 1;
    switch (boundary) {
    case SecondDerivatives:
        a.at(0, 0) = 1;
        rhs[0] = endValue0;
        a.at(m, m) = 1;
        rhs[size_t(m)] = endValueN;
        break;
    case FirstDerivatives:
        a.at(0, 0) = 2 * h[0];
        a.at(0, 1) = h[0];
        rhs[0] = 6 * (s[0] - endValue0);
        a.at(m, m - 1) = h[size_t(m - 1)];
        a.at(m, m) = 2 * h[size_t(m - 1)];
        rhs[size_t(m)] = 6 * (endValueN - s[size_t(m - 1)]);
        break;
    default:
        a.at(0, 0) = h[1];
        a.at(0, 1) = -(h[0] + h[1]);
        a.at(0, 2) = h[0];
        a.at(m, m - 2) = h[size_t(m - 1)];
        a.at(m, m - 1) = -(h[size_t(m - 2)] + h[size_t(m - 1)]);
        a.at(m, m) = h[size_t(m - 2)];
        break;
    }

    // Gaussian elimination with partial pivoting inside the band.
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i <= qMin(n - 1, k + a.kl); ++i)
            if (std::fabs(a.at(i, k)) > std::fabs(a.at(pivot, k)))
                pivot = i;
        if (a.at(pivot, k) == 0.0)
            return false;
        if (pivot != k) {
            for (int j = k; j <= a.lastColumn(k); ++j) {
                const double pv = a.inBand(pivot, j) ? a.at(pivot, j) : 0.0;
                const double kv = a.at(k, j);
                a.at(k, j) = pv;
                if (a.inBand(pivot, j))
                    a.at(pivot, j) = kv;
            }
            std::swap(rhs[size_t(k)], rhs[size_t(pivot)]);
        }
        for (int i = k + 1; i <= qMin(n - 1, k + a.kl); ++i) {
            const double f = a.at(i, k) / a.at(k, k);
            if (f == 0.0)
                continue;
            for (int j = k; j <= a.lastColumn(k); ++j)
                if (a.inBand(i, j))
                    a.at(i, j) -= f * a.at(k, j);
            rhs[size_t(i)] -= f * rhs[size_t(k)];
        }
    }
    std::vector<double> moment(size_t(n), 0.0);
    for (int i = n - 1; i >= 0; --i) {
        double v = rhs[size_t(i)];
        for (int j = i + 1; j <= a.lastColumn(i); ++j)
            v -= a.at(i, j) * moment[size_t(j)];
        moment[size_t(i)] = v / a.at(i, i);
    }
    for (int j = 0; j < n - 1; ++j) {
        const double mj = moment[size_t(j)], mk = moment[size_t(j + 1)], hj = h[size_t(j)];
        segments[j].a = (mk - mj) / (6 * hj);
        segments[j].b = mj / 2;
        segments[j].c = s[size_t(j)] - (2 * mj + mk) * hj / 6;
        segments[j].d = y[j];
    }
    return true;
}
