/*
 * Records a tag at a fixed tick interval until the curve is full, then leaves it standing. Samples
 * are stored newest first, so drawing and value lookup both turn the index round to run from the
 * oldest.
 */
#include "RealTimeCycleBitTrend.h"

#include <QDataStream>
#include <QPainter>

void RealTimeCycleBitTrend::read(QDataStream &stream)
{
    Trend::read(stream);
    qint32 s[10] = {};
    for (qint32 &v : s)
        stream >> v;
    valueTag = s[0];
    sampleCycle = s[1];
}

bool RealTimeCycleBitTrend::sample(int tick, QList<int> *changedKeys)
{
    if (tick % effectiveCycle(sampleCycle) != 0)
        return false;
    const double v = readSample(valueTag);
    // A full list takes no more samples; nothing is pushed out to make room.
    if (running && samples.size() < m_pointCount)
        samples.prepend(v);
    // Clearing comes after sampling, so the sample just taken goes too.
    if (clearRequested) {
        samples.clear();
        clearRequested = false;
    }
    markKey(changedKeys, m_key);
    return true;
}

void RealTimeCycleBitTrend::draw(QPainter *painter, const QString &, int, double yMax, double yMin, bool)
{
    if (samples.isEmpty())
        return;
    beginDraw(painter, yMax, yMin);
    painter->save();
    drawSamples(painter);
    painter->restore();
}

void RealTimeCycleBitTrend::drawSamples(QPainter *painter)
{
    const int n = samples.size();
    QVector<double> xs, vs;
    for (int k = 0; k < n; ++k) {
        // Of three samples, index 2 is the oldest and lands on m_xFirst, index 0 two steps
        // further.
        xs << (n - 1 - k) * m_xStep + m_xFirst;
        vs << samples[k];
    }
    drawSolidLine(painter, xs, vs, 0);
}

void RealTimeCycleBitTrend::valueText(double x, QString *text, bool, bool)
{
    if (samples.isEmpty())
        return;
    // An x before the curve counts as its first point.
    const int n = x < 0 ? 0 : positionOf(x, m_xStep);
    const int index = samples.size() - 1 - n;
    if (index < 0 || index >= samples.size())
        return;
    *text = numberText(samples[index]);
}
