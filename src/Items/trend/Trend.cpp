/*
 * Gives curves their common ground: a replaceable clock, settings read from a stream, the mapping
 * from values to pixels, and drawing in several styles. A caller sets the plot area with
 * setGeometry, then beginDraw fixes the value range and scale that yOf needs, and the draw
 * functions turn samples into points through yOf and clampX. Free-standing helpers read tag values
 * and switch single bits in a control tag.
 */
#include "Trend.h"

#include "TagApi.h"

#include <QDataStream>
#include <QMutex>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {
QDateTime systemClock()
{
    return QDateTime::currentDateTime();
}
// Comparing this pointer with systemClock tells whether a replacement is installed.
QDateTime (*g_clock)() = systemClock;
} // namespace

QDateTime Trend::sampleTime()
{
    // The system clock is read in UTC here, while now() gives local time; a replacement clock's
    // time is passed on as it is.
    return g_clock == systemClock ? QDateTime::currentDateTimeUtc() : g_clock();
}

// An invalid time from a replacement clock yields 0 and false, so 0 alone does not mean failure.
bool Trend::sampleMSecs(qint64 *msecs)
{
    if (g_clock == systemClock) {
        *msecs = QDateTime::currentMSecsSinceEpoch();
        return true;
    }
    const QDateTime t = g_clock();
    *msecs = t.isValid() ? t.toMSecsSinceEpoch() : 0;
    return t.isValid();
}

QDateTime Trend::now()
{
    return g_clock();
}

void Trend::setClock(QDateTime (*clock)())
{
    // Passing null brings the system clock back.
    g_clock = clock ? clock : systemClock;
}

QMutex *Trend::mutex()
{
    // One mutex for all callers, created on first use. It is not recursive, so a thread already
    // holding it must not lock it again.
    static QMutex m;
    return &m;
}

// Rounds to the nearest step: x = 7.4 with step 2 gives floor(3.7 + 0.5) = 4. The step's sign is
// dropped because right-to-left plots use a negative one. Negative x gives -1, while a zero step
// or a result that is not finite gives 0.
int Trend::positionOf(double x, double step)
{
    if (x < 0)
        return -1;
    const double s = std::fabs(step);
    if (!(s > 0) || !std::isfinite(x / s))
        return 0;
    const double n = std::floor(x / s + 0.5);
    return n > 2147483647.0 ? 2147483647 : int(n);
}

QString Trend::numberText(double v)
{
    return QString::number(v, 'g', 6);
}

bool Trend::sample(int, QList<int> *)
{
    return false;
}

int Trend::cycle()
{
    return 1;
}

void Trend::read(QDataStream &stream)
{
    qint32 high = 0, low = 0, style = 0, lineType = 0, lineWidth = 0, pointCount = 0, unused = 0;
    double yMin = 0, yMax = 0;
    QString colorName, t1, t2, t3;
    // The order is the stored format. Even the values that are not kept must be read, or whatever
    // follows in the stream would be misaligned.
    stream >> high >> low >> style >> yMin >> yMax >> lineType >> lineWidth >> pointCount >> colorName >> unused
        >> t1 >> t2 >> t3;
    // High word 1 and low word 2 make the key 65538.
    m_key = int((quint32(high) << 16) | quint32(low));
    m_style = style;
    m_yMin = yMin;
    m_yMax = yMax;
    // Converting a double outside the int range is undefined, so such values become 0.
    m_yAxis = std::isfinite(yMin) && std::fabs(yMin) < 2147483647.0 ? int(yMin) : 0;
    m_lineType = lineType;
    m_lineWidth = lineWidth;
    m_pointCount = pointCount;
    m_color.setNamedColor(colorName);
}

bool Trend::onTriggerWord(int, int *, QList<int> *)
{
    return false;
}

int Trend::triggerBit()
{
    return -1;
}

void Trend::setGeometry(bool leftToRight, double plotHeight, double xStep, int xStart, int xEnd, int yTop,
                        int maxPoints)
{
    m_maxPoints = maxPoints;
    m_yTop = yTop;
    m_plotHeight = plotHeight;
    if (leftToRight) {
        m_xStep = xStep;
        m_xFirst = xStart;
        m_xLast = xEnd;
    } else {
        // Running right to left swaps the ends and negates the step, so the first point lies at
        // xEnd.
        m_xStep = -xStep;
        m_xFirst = xEnd;
        m_xLast = xStart;
    }
}

bool Trend::setControlBit(bool)
{
    return true;
}

void Trend::setRunning(bool on)
{
    running = on;
    if (!on)
        merged = false;
}

void Trend::clear() {}
void Trend::setHistoryMode(bool) {}

double Trend::peakValue(double, double)
{
    return 0.0;
}

int Trend::crossBorderTime(double)
{
    return 0;
}

void Trend::setCurve(const QList<double> &, int) {}
void Trend::curve(QList<double> *, int *) {}
void Trend::currentValueText(QString *) {}

void Trend::beginDraw(QPainter *painter, double yMax, double yMin)
{
    m_yMax = yMax;
    m_yMin = yMin;
    // A flat range would divide by zero; yOf handles it without the scale.
    if (yMax != yMin)
        m_yScale = m_plotHeight / (yMax - yMin);
    painter->setPen(QPen(m_color));
}

// With height 200, range 0 to 100 and base 10, the scale is 2 and a value of 75 lands at 10 + 25 *
// 2 = 60. A flat range or NaN goes to the bottom edge. Values beyond the plot stop just outside
// it; above the top the result is -1, or base - 1 with m_bufferEdges set.
int Trend::yOf(double v, int base) const
{
    if (m_yMax == m_yMin)
        return int(base + m_plotHeight);
    const double y = base + (m_yMax - v) * m_yScale;
    if (std::isnan(y))
        return int(base + m_plotHeight);
    if (m_bufferEdges) {
        // The buffer curve keeps to its own plot band on both edges.
        if (y < base - 1)
            return base - 1;
        if (y > base + m_plotHeight + 1)
            return int(base + m_plotHeight) + 1;
        return int(y);
    }
    if (y < base - 1)
        return -1;
    if (y > base + m_plotHeight)
        return int(base + m_plotHeight) + 1;
    return int(y);
}

void Trend::applyLinePen(QPainter *painter)
{
    QPen pen = painter->pen();
    if (m_lineType == 1) {
        if (m_lineWidth > 30)
            m_lineWidth = 1;
        pen.setWidth(m_lineWidth);
    } else {
        pen.setStyle(Qt::DashLine);
    }
    painter->setPen(pen);
}

namespace {
int clampX(double x)
{
    // Written as negated comparisons so that NaN is caught as well and never reaches the int
    // conversion.
    if (!(x > -2e9))
        return -2000000000;
    if (!(x < 2e9))
        return 2000000000;
    return int(x);
}
} // namespace

void Trend::drawStyled(QPainter *painter, const QVector<double> &xs, const QVector<double> &values, int base,
                       double step, int style)
{
    const int n = qMin(xs.size(), values.size());
    if (n == 0)
        return;
    switch (style) {
    case 0: {
        painter->setBrush(QBrush(painter->pen().color(), Qt::SolidPattern));
        // The fill alone: an outline would widen each bar by a pixel.
        painter->setPen(Qt::NoPen);
        // The line width is a percentage of the step here: 50 with a step of 8 gives w = 2, a bar
        // 4 pixels wide.
        const double w = m_lineWidth * std::fabs(step) / 200.0;
        const bool edges = m_bufferEdges;
        // Bars need the -1 that yOf returns above the plot in plain mode, which becomes a top of
        // 0; the flag is put back after the loop.
        m_bufferEdges = false;
        const int windowHeight = painter->window().height();
        for (int i = 0; i < n; ++i) {
            const int y = yOf(values[i], base);
            const bool below = y > base + m_plotHeight;
            const int top = y < 0 ? 0 : y;
            painter->drawRect(QRectF(clampX(xs[i]) - w, top, 2 * w, below ? 0 : windowHeight));
        }
        m_bufferEdges = edges;
        break;
    }
    case 1: {
        QPolygon poly;
        for (int i = 0; i < n; ++i) {
            const int y = yOf(values[i], base);
            // Each sample holds its level to the midpoints with its neighbours: x of 0, 10 and 20
            // give spans 0 to 5, 5 to 15 and 15 to 20. Shared midpoints make the vertical joins.
            const int left = i == 0 ? clampX(xs[i]) : clampX((xs[i - 1] + xs[i]) / 2);
            const int right = i == n - 1 ? clampX(xs[i]) : clampX((xs[i] + xs[i + 1]) / 2);
            poly << QPoint(left, y) << QPoint(right, y);
        }
        applyLinePen(painter);
        painter->drawPolyline(poly);
        break;
    }
    case 2: {
        QPolygon poly;
        for (int i = 0; i < n; ++i)
            poly << QPoint(clampX(xs[i]), yOf(values[i], base));
        painter->drawPoints(poly);
        break;
    }
    default: {
        QPolygon poly;
        for (int i = 0; i < n; ++i)
            poly << QPoint(clampX(xs[i]), yOf(values[i], base));
        applyLinePen(painter);
        painter->drawPolyline(poly);
        break;
    }
    }
}

void Trend::drawSolidLine(QPainter *painter, const QVector<double> &xs, const QVector<double> &values, int base)
{
    QPolygon poly;
    const int n = qMin(xs.size(), values.size());
    for (int i = 0; i < n; ++i)
        poly << QPoint(clampX(xs[i]), yOf(values[i], base));
    if (m_lineWidth > 30)
        m_lineWidth = 1;
    QPen pen = painter->pen();
    // Solid whatever the line type says, unlike applyLinePen.
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(m_lineWidth);
    painter->setPen(pen);
    painter->drawPolyline(poly);
}

// Compares with the last entry only, so 5, 5, 7, 5 is stored as 5, 7, 5. A null list is allowed.
void Trend::markKey(QList<int> *changedKeys, int key)
{
    if (changedKeys && (changedKeys->isEmpty() || changedKeys->last() != key))
        changedKeys->append(key);
}

// A value that does not convert to a number counts as 0.
double Trend::readSample(int tagId)
{
    bool ok = false;
    const double v = getTagValue(tagId).toDouble(&ok);
    return ok ? v : 0.0;
}

bool Trend::writeControlBit(int controlTag, int triggerBit, bool on)
{
    // A tag of -1 stands for no control tag, and having nothing to write counts as success.
    if (controlTag == -1)
        return true;
    const QVariant value = getTagValue(controlTag);
    if (!value.isValid() || value.toString() == invalidValueText())
        return false;
    bool ok = false;
    qint64 word = value.toLongLong(&ok);
    // Text such as "3.5" fails as an integer, so it is read as a double and cut to 3.
    if (!ok) {
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        word = qint64(d);
    }
    // Wraps any number into 0 to 31, negatives included: 35 becomes 3 and -1 becomes 31.
    const int bit = ((triggerBit % 32) + 32) % 32;
    const qint64 mask = qint64(1) << bit;
    // The other bits of the word are written back as they were read.
    word = on ? (word | mask) : (word & ~mask);
    return setTagValue(controlTag, QVariant(qlonglong(word)));
}
