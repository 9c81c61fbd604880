/*
 * Records one curve while running, or holds a loaded one, and measures it for the chart. The
 * samples lie newest first, while positions on the plot count from the oldest, so peakValue,
 * valueText and drawSamples turn the index round. The spacing on the plot follows curveCycle,
 * which setCurve may make different from sampleCycle.
 */
#include "ReflowRealtimeTrend.h"

#include <QDataStream>
#include <QPainter>

void ReflowRealtimeTrend::read(QDataStream &stream)
{
    Trend::read(stream);
    // All ten numbers are taken, though two are kept, so that the next read starts after them.
    qint32 s[10] = {};
    for (qint32 &v : s)
        stream >> v;
    valueTag = s[0];
    sampleCycle = s[1];
    curveCycle = sampleCycle;
}

bool ReflowRealtimeTrend::sample(int tick, QList<int> *changedKeys)
{
    if (tick % effectiveCycle(sampleCycle) != 0)
        return false;
    if (!running)
        return false;
    const double v = readSample(valueTag);
    // A full list takes no more samples, so the start of the profile stays; the key is marked all
    // the same.
    if (samples.size() < m_pointCount)
        samples.prepend(v);
    markKey(changedKeys, m_key);
    return true;
}

void ReflowRealtimeTrend::setRunning(bool on)
{
    running = on;
    if (on) {
        recording = true;
        aboveCount = 0;
        curveCycle = sampleCycle;
    } else {
        merged = false;
    }
}

void ReflowRealtimeTrend::clear()
{
    samples.clear();
    running = false;
}

double ReflowRealtimeTrend::peakValue(double x1, double x2)
{
    if (samples.isEmpty())
        return 0.0;
    int p1 = positionOf(x1, stepOfCurve());
    int p2 = positionOf(x2, stepOfCurve());
    p1 = qMax(0, p1);
    p2 = qMax(0, p2);
    if (p1 > p2)
        qSwap(p1, p2);
    const int n = samples.size();
    if (p1 >= n)
        return 0.0;
    p2 = qMin(p2, n - 1);
    // Positions count from the oldest sample, the last entry of the list.
    double peak = samples[n - 1 - p1];
    // With n = 5, position 1 reads samples[3] and position 4 the newest, samples[0].
    for (int p = p1; p <= p2; ++p)
        peak = qMax(peak, samples[n - 1 - p]);
    return peak;
}

int ReflowRealtimeTrend::crossBorderTime(double border)
{
    // New samples change the count while recording; a loaded curve is counted again only for
    // another border. Twelve samples above it at a cycle of 2 give 24.
    if (recording || border != lastBorder) {
        if (!recording)
            lastBorder = border;
        aboveCount = 0;
        for (double v : qAsConst(samples))
            if (v > border)
                ++aboveCount;
    }
    return aboveCount * curveCycle;
}

void ReflowRealtimeTrend::setCurve(const QList<double> &s, int cycle)
{
    samples = s;
    recording = false;
    aboveCount = 0;
    curveCycle = cycle;
}

void ReflowRealtimeTrend::curve(QList<double> *s, int *cycle)
{
    *s = samples;
    *cycle = curveCycle;
}

void ReflowRealtimeTrend::currentValueText(QString *text)
{
    if (!samples.isEmpty())
        *text = numberText(samples.first());
}

void ReflowRealtimeTrend::draw(QPainter *painter, const QString &, int, double yMax, double yMin, bool)
{
    beginDraw(painter, yMax, yMin);
    if (samples.isEmpty())
        return;
    painter->save();
    drawSamples(painter);
    painter->restore();
}

void ReflowRealtimeTrend::drawSamples(QPainter *painter)
{
    const int n = samples.size();
    const double step = stepOfCurve();
    QVector<double> xs, vs;
    // Three samples with a step of 2 land at 4, 2 and 0 from m_xFirst.
    for (int k = 0; k < n; ++k) {
        xs << (n - 1 - k) * step + m_xFirst;
        vs << samples[k];
    }
    drawSolidLine(painter, xs, vs, m_yTop);
}

void ReflowRealtimeTrend::valueText(double x, QString *text, bool, bool)
{
    if (samples.isEmpty())
        return;
    const int n = x < 0 ? 0 : positionOf(x, stepOfCurve());
    const int index = samples.size() - 1 - n;
    // Past the newest sample the caller's text stays as it was.
    if (index < 0 || index >= samples.size())
        return;
    *text = numberText(samples[index]);
}
