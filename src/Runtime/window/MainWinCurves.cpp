// The window's setting-curve value functions and the sheet-bending
// calculations for a punch bending into a V-shaped die.

#include "MainWin.h"

#include "ItemTargets.h"
#include "TagApi.h"

#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>

#include <cmath>

// A macro rather than a function, so that __LINE__ is the line of the use; further values can be
// streamed after it.
#define RUNTIME_DIAG() \
    qDebug().noquote() << QStringLiteral("%1\t%2 %3").arg(QStringLiteral("3.9.1"), QFileInfo(QStringLiteral(__FILE__)).fileName()).arg(__LINE__)

namespace {

const double Pi = 3.141592654;

// The terms every bending formula shares.
struct BendTerms
{
    // A is half of ab in radians, B and D are a quarter of what ab and ad lack to 180 degrees. R
    // is the larger of rp and L. With Vd 8, ad 90 and rd 0, W is 8 and L is 1.25, so rp 1 gives R
    // 1.25 and rp 2 gives R 2.
    double A, B, D, W, L, R;
    BendTerms(double Vd, double ad, double rd, double rp, double ab)
    {
        A = ab * Pi / 360;
        B = (180 - ab) * Pi / 720;
        D = (180 - ad) * Pi / 720;
        W = Vd - 2 * rd * (std::cos(A) - std::tan(D));
        L = 0.15625 * W;
        R = rp > L ? rp : L;
    }
};

// With Vd 8, ad 90, rd 0, rp 1, t 1 and ab 90, the subtracted part is 4 - (2.25 / 0.7071 - 1.25),
// about 2.07. Near ab 180 the first quotient vanishes and the result approaches hp + hd + t. An ab
// of 0 divides by zero, and writeResult keeps that out of the tag.
double bendDepth(double Vd, double ad, double rd, double hd, double rp, double hp, double t, double ab)
{
    const BendTerms k(Vd, ad, rd, rp, ab);
    return (hp + hd)
           - ((0.5 * Vd + rd * (std::tan(k.D) - std::tan(k.B))) / std::tan(k.A) - ((t + k.R) / std::sin(k.A) - k.R));
}

double correctedDepth(double Vd, double ad, double rd, double rp, double t, double ab, double aa, double ddb)
{
    if (!(aa >= 15 && aa <= 180))
        return aa;
    const BendTerms k(Vd, ad, rd, rp, ab);
    // The factor stays 0.15625 up to rp equal to L and then grows in proportion, so rp at twice L
    // gives 0.3125 and there is no jump at the border.
    const double kk = rp <= k.L ? 0.15625 : 0.15625 * rp / k.L;
    const double sinA = std::sin(k.A);
    const double cosA = std::cos(k.A);
    const double C = cosA - std::tan(k.D);
    const double U = 0.5 * Vd - (kk * Vd + t) * cosA;
    const double P = (0.5 - kk * cosA) / (sinA * sinA);
    const double Q = (1 - sinA) * kk - C * P;
    const double Z = U / (2 * sinA * sinA) + rd * Q;
    // Z is the change of depth per radian of angle. Equal ab and aa leave ddb as it is; a
    // difference of 2 degrees adds about 0.035 times Z.
    return ddb + Z * (ab - aa) * Pi / 180;
}

double backGauge(double Vd, double ad, double rd, double rp, double t, double ab, double pbg)
{
    const BendTerms k(Vd, ad, rd, rp, ab);
    const double ratio = k.R / t;
    // The two cases nearly meet: a ratio of 1 gives 0.65, and just under 5 the formula gives
    // almost 1.
    const double f = ratio >= 5 ? 1 : 0.65 + 0.5 * std::log10(ratio);
    // v is the arc length of the bend less two straight legs. At 90 degrees the tangent below is
    // 1, so both branches agree there. Outside 0 to 180 v stays 0 and pbg comes back unchanged.
    // With R 1.25, t 1 and ab 90, v is about -1.99 and the result is pbg - 0.99.
    double v = 0;
    if (ab > 0 && ab <= 90)
        v = (k.R + 0.5 * t * f) * (180 - ab) * Pi / 180 - 2 * (t + k.R);
    else if (ab > 90 && ab <= 180)
        v = (k.R + 0.5 * t * f) * (180 - ab) * Pi / 180 - 2 * (t + k.R) * std::tan((180 - ab) * Pi / 360);
    return pbg + 0.5 * v;
}

// A tag whose value does not convert to a number counts as 0 in the formulas.
double tagNumber(int tagId)
{
    bool ok = false;
    const double v = ::getTagValue(tagId).toDouble(&ok);
    return ok ? v : 0;
}

// A result that is no number would poison the tag and everything that
// reads it; it is left out and reported.
void writeResult(int tagId, double value)
{
    // Catches NaN and both infinities; the tag then keeps its former value.
    if (!std::isfinite(value)) {
        RUNTIME_DIAG() << "bend result not finite for tag" << tagId << value;
        return;
    }
    ::setTagValue(tagId, QVariant(value));
}

// A value part: the referenced tag's value, or the literal text.
QVariant valuePart(const QString &part)
{
    // "25%1" reads tag 25, while "25" stays the text "25".
    if (part.endsWith(QLatin1String("%1")))
        return ::getTagValue(part.left(part.size() - 2).toInt());
    return part;
}

} // namespace

void MainWin::SetCoordinatePosTagValue(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    if (QObject *view = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "BufferTrendView"))
        QMetaObject::invokeMethod(view, "setCoordinatePosTagValue", Q_ARG(QVariant, valuePart(parts.at(1))));
}

// The value must convert to an integer here: the literal "12.5" fails and is passed as 0.
void MainWin::SetCoordinatePos(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    if (QObject *view = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "BufferTrendView"))
        QMetaObject::invokeMethod(view, "setCoordinatePos", Q_ARG(int, valuePart(parts.at(1)).toInt()));
}

// The number is read as an integer and then widened, because the argument type named in the call
// is double.
void MainWin::SetWholeCurveThickness(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    if (QObject *view = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "BufferTrendView"))
        QMetaObject::invokeMethod(view, "setWholeCurveThickness",
                                  Q_ARG(double, double(valuePart(parts.at(1)).toInt())));
}

void MainWin::SmoothWholeCurve(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    if (QObject *view = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "BufferTrendView"))
        QMetaObject::invokeMethod(view, "smoothWholeCurve", Q_ARG(int, valuePart(parts.at(1)).toInt()));
}

void MainWin::SetBorderValue(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    QObject *view = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "ReflowRealtimeTrendView");
    if (!view)
        return;
    double value = 0;
    if (parts.at(1).endsWith(QLatin1String("%1"))) {
        // A tag value that is no number leaves the chart untouched.
        bool ok = false;
        value = valuePart(parts.at(1)).toDouble(&ok);
        if (!ok)
            return;
    }
    if (QObject *chart = ItemTargets::chart(view, "ReflowChart"))
        QMetaObject::invokeMethod(chart, "setBorderValue", Q_ARG(double, value));
}

double MainWin::db(double Vd, double ad, double rd, double hd, double ap, double rp, double hp, double t, double ab)
{
    Q_UNUSED(ap);
    return bendDepth(Vd, ad, rd, hd, rp, hp, t, ab);
}

double MainWin::ddb(double Vd, double ad, double rd, double ap, double rp, double t, double ab, double aa, double ddb)
{
    Q_UNUSED(ap);
    return correctedDepth(Vd, ad, rd, rp, t, ab, aa, ddb);
}

double MainWin::pbgx(double Vd, double ad, double rd, double ap, double rp, double t, double ab, double pbg)
{
    Q_UNUSED(ap);
    return backGauge(Vd, ad, rd, rp, t, ab, pbg);
}

// Works on a block of tags starting at tagId. Offsets 0, 1, 2, 3, 5, 6, 7 and 8 hold Vd, ad, rd,
// hd, rp, hp, t and ab; 9, 11 and 12 hold aa, ddb and pbg. Results go to 10 (depth), 11 (corrected
// depth), 13 (gauge) and 14 (radius). The return value is 0 whether or not anything was written.
int MainWin::bend(int mode, int tagId)
{
    if (mode < 0 || mode > 5)
        return 0;
    auto at = [tagId](int offset) { return tagNumber(tagId + offset); };
    const double Vd = at(0), ad = at(1), rd = at(2), rp = at(5);
    double ab = at(8);
    // Mode 2 ignores the tag at offset 8 and derives the angle: ad 88 gives 83.
    if (mode == 2)
        ab = ad - 5;
    const BendTerms k(Vd, ad, rd, rp, ab);
    if (mode == 3) {
        writeResult(tagId + 14, k.L);
        // Offset 11 is both input and output, so running mode 3 again with the same angles
        // corrects the already corrected value once more.
        writeResult(tagId + 11, correctedDepth(Vd, ad, rd, rp, at(7), ab, at(9), at(11)));
        return 0;
    }
    writeResult(tagId + 14, k.R);
    // Mode 5 passes both this test and the next, so it writes depth and gauge; mode 0 passes
    // neither and writes only the radius above.
    if (mode == 1 || mode == 2 || mode == 5)
        writeResult(tagId + 10, bendDepth(Vd, ad, rd, at(3), rp, at(6), at(7), ab));
    if (mode == 4 || mode == 5)
        writeResult(tagId + 13, backGauge(Vd, ad, rd, rp, at(7), ab, at(12)));
    return 0;
}
