/*
 * Turns axis settings into lists of lines and labels in pixels, without drawing anything. Text
 * widths come from a callback, so no painter or font is needed here. Both axes use the same
 * scheme: scale is the value between ticks, scale times flag is the major step, and the rounding
 * helpers align ticks and labels to multiples of those steps. Y coordinates grow downwards, so an
 * axis minimum sits at the plot height and its maximum at 0.
 */
#include "ChartScale.h"

#include <cmath>

// Subtracting a millionth of a step first keeps rounding noise from pushing a value to the next
// multiple: with step 20, 40.00001 gives 40, not 60. The step must not be zero.
double ChartScale::ceilToStep(double value, double step)
{
    return step * std::ceil((value - step * 1e-6) / step);
}

// Mirror image of ceilToStep: with step 20, 39.99999 gives 40 instead of dropping to 20.
double ChartScale::floorToStep(double value, double step)
{
    return step * std::floor((value + step * 1e-6) / step);
}

namespace {
bool isMultiple(double v, double step)
{
    return std::fabs(ChartScale::floorToStep(v, step) - v) <= std::fabs(step) * 1e-6
        || std::fabs(ChartScale::ceilToStep(v, step) - v) <= std::fabs(step) * 1e-6;
}
} // namespace

ChartScale::Layout ChartScale::yAxis(const YAxis &a, const TextWidth &width)
{
    Layout out;
    // A hidden axis returns margin 0 and empty lists, so it claims no width.
    if (!a.shown)
        return out;
    const double H = a.plotHeight;
    const int W = a.plotWidth;
    const QString minText = valueText(a.min), maxText = valueText(a.max);
    // The label column is as wide as the wider end value, or 2 pixels without labels.
    const int M = a.markLabels ? qMax(width(minText), width(maxText)) : 2;
    auto labelX = [&](const QString &t) { return a.left ? M - width(t) : W - M; };
    // Equal ends must leave here, because the mapping below divides by max - min.
    if (a.min == a.max) {
        out.margin = M;
        const int x = a.left ? M : W - M;
        out.lines << Line{x, 0, x, int(H)};
        if (a.markLabels)
            out.labels << Label{minText, a.left ? 0 : W - M, int(H)};
        return out;
    }
    out.margin = M + 10;
    const int axisX = a.left ? M + 10 : W - M - 10;
    out.lines << Line{axisX, 0, axisX, int(H)};
    // Also holds for an inverted axis: with min 100, max 0 and H 200, the value 75 lands at 200 -
    // 50 = 150.
    auto yOf = [&](double v) { return H - (v - a.min) * H / (a.max - a.min); };
    auto tick = [&](double y, int length) {
        const int iy = int(y);
        if (a.left)
            out.lines << Line{M + 10 - length, iy, M + 10, iy};
        else
            out.lines << Line{W - M - 10, iy, W - M - 10 + length, iy};
    };

    const double S = a.scale, F = a.flag;
    const bool usable = a.scale > 0 && a.flag > 0 && std::isfinite(H) && H > 0;
    // Pixels between neighbouring ticks: scale 5 on a range of 100 over 200 pixels gives 10. With
    // flag 4, major ticks are then 40 pixels apart, and labels count as dense only if the ascent
    // exceeds that. Unusable input gives 0, which leaves just the end marks and end labels.
    const double d = usable ? std::fabs(S * H / (a.max - a.min)) : 0.0;
    const bool ticksShown = usable && d >= 2.0;
    const bool dense = !usable || F * d < a.ascent;
    const double majorStep = S * F;
    const bool inverted = a.max < a.min;
    double first = a.min, last = a.max;
    if (usable) {
        // Outwards when the labels have room, inwards when they are dense;
        // an axis running downwards exchanges above and below.
        const bool outwards = !dense;
        // For 3 to 97 with a major step of 20, outwards gives 0 and 100, inwards 20 and 80.
        if (!inverted) {
            first = outwards ? floorToStep(a.min, majorStep) : ceilToStep(a.min, majorStep);
            last = outwards ? ceilToStep(a.max, majorStep) : floorToStep(a.max, majorStep);
        } else {
            first = outwards ? ceilToStep(a.min, majorStep) : floorToStep(a.min, majorStep);
            last = outwards ? floorToStep(a.max, majorStep) : ceilToStep(a.max, majorStep);
        }
    }
    const auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * qMax(1.0, std::fabs(x)); };

    if (ticksShown) {
        const double sign = inverted ? -1.0 : 1.0;
        // d >= 2 bounds the number of ticks by the plot height.
        for (qint64 k = 0;; ++k) {
            // Multiplying by k instead of adding S repeatedly keeps rounding errors from building
            // up along the axis.
            const double y = yOf(first + sign * double(k) * S);
            if (y <= 0)
                break;
            // An outward start can lie below the plot. Such ticks are skipped but still counted,
            // so k stays aligned with the major steps and the modulo below picks the right long
            // ticks.
            if (y > H)
                continue;
            tick(y, k % qint64(a.flag) == 0 ? 8 : 4);
        }
        // The loop stops before y reaches 0, so a maximum that falls on a major step gets its mark
        // here.
        if (same(last, a.max))
            out.lines << Line{a.left ? M : W - M - 10, 0, a.left ? M + 10 : W - M, 0};
    } else {
        out.lines << Line{a.left ? M : W - M - 10, int(H), a.left ? M + 10 : W - M, int(H)};
        out.lines << Line{a.left ? M : W - M - 10, 0, a.left ? M + 10 : W - M, 0};
    }

    if (!a.markLabels)
        return out;
    if (!dense) {
        // Sorting the ends lets the label loop count upwards on an inverted axis too; yOf still
        // places each label correctly.
        const double lo = qMin(a.min, a.max), hi = qMax(a.min, a.max);
        // Labels have at least the ascent between them; the count guards an ascent of 0.
        int count = 0;
        for (double v = ceilToStep(lo, majorStep); v < hi && count <= int(H) + 2; v += majorStep, ++count) {
            // End values are left to the code below, which moves their baselines so that the text
            // stays inside the plot height.
            if (v <= lo || same(v, lo) || same(v, hi))
                continue;
            const QString t = valueText(v);
            out.labels << Label{t, labelX(t), int(yOf(v)) + a.ascent / 2};
        }
        // With room for labels, first equals min only if min is a multiple of the major step; a
        // minimum of 3 with step 20 gets no label.
        if (same(first, a.min))
            out.labels << Label{minText, labelX(minText), int(H)};
        if (same(last, a.max))
            out.labels << Label{maxText, labelX(maxText), a.ascent};
    } else if (ticksShown) {
        const QString f = valueText(first), l = valueText(last);
        out.labels << Label{f, labelX(f), int(H)} << Label{l, labelX(l), a.ascent};
    } else {
        out.labels << Label{minText, labelX(minText), int(H)} << Label{maxText, labelX(maxText), a.ascent};
    }
    return out;
}

ChartScale::Layout ChartScale::xAxis(const XAxis &a, const TextWidth &width)
{
    Layout out;
    const int L = int(a.leftMargin + 1);
    const int R = int(a.plotWidth - a.rightMargin - 1);
    const int Y = int(a.plotHeight + 1);
    out.lines << Line{L, Y, R, Y};
    // The time axis gets ticks only; no labels are produced for it here.
    if (a.xMode == 0) {
        out.lines << Line{L, Y, L, Y + 8} << Line{R, Y, R, Y + 8};
        if (a.plotWidth > 400 && a.timeInterval > 0 && a.scale > 0) {
            // Pixels per tick: scale 5, an interval of 100 and an axis 500 pixels long give 25.
            // Below one pixel the inner ticks are dropped.
            const double d = double(a.scale) * (R - L) / a.timeInterval;
            if (d >= 1.0) {
                for (int k = 1;; ++k) {
                    const double x = L + k * d;
                    if (x >= R)
                        break;
                    out.lines << Line{int(x), Y, int(x), Y + 4};
                }
            }
        }
        return out;
    }
    // The negated comparison below also rejects NaN limits, and it guarantees a positive divisor
    // for unit.
    const double lo = a.lo, hi = a.hi;
    // No ticks or labels on a range without width or without steps.
    if (!(hi > lo) || a.scale == 0 || a.flag == 0 || R <= L)
        return out;
    const double unit = (R - L) / (hi - lo);
    const double S = a.scale;
    const double majorStep = S * a.flag;
    // With fromLeft false the axis is mirrored, and lo sits at the right end.
    auto xOf = [&](double v) { return a.fromLeft ? L + (v - lo) * unit : R - (v - lo) * unit; };
    // Starting on a major step at or below lo keeps the modulo test valid. For lo 7, scale 5 and
    // flag 4, counting starts at 0: 0 and 5 are skipped, 10 gets a short tick and 20 a long one.
    const double first = floorToStep(lo, majorStep);
    const int baseline = Y + a.ascent + 8;
    // A tick on every pixel at most: enough for any visible scale.
    const qint64 limit = qint64(R - L) * 2 + 16;
    qint64 drawn = 0;
    for (qint64 k = 0; drawn < limit; ++k) {
        const double v = first + double(k) * S;
        // The tolerance keeps a tick that rounding has put just past hi.
        if (v > hi + S * 1e-6)
            break;
        if (v < lo - S * 1e-6)
            continue;
        const int x = int(xOf(v));
        out.lines << Line{x, Y, x, Y + (k % qint64(a.flag) == 0 ? 8 : 4)};
        ++drawn;
    }
    qint64 labels = 0;
    for (double v = ceilToStep(lo, majorStep); v < hi && labels < limit; v += majorStep, ++labels) {
        if (std::fabs(v - lo) <= majorStep * 1e-6 || std::fabs(v - hi) <= majorStep * 1e-6)
            continue;
        const QString t = valueText(v);
        out.labels << Label{t, int(xOf(v)) - width(t) / 2, baseline};
    }
    // End labels appear only on major steps and are set flush with the axis ends, where centred
    // text would stick out.
    if (isMultiple(lo, majorStep)) {
        const QString t = valueText(lo);
        out.labels << Label{t, a.fromLeft ? L : R - width(t), baseline};
    }
    if (isMultiple(hi, majorStep)) {
        const QString t = valueText(hi);
        out.labels << Label{t, a.fromLeft ? R - width(t) : L, baseline};
    }
    return out;
}
