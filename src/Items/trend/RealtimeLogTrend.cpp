/*
 * Samples a tag into a short list and, in history mode, shows values queried from a log instead.
 * Queries and clears are only flagged beforehand and carried out in draw, which knows the window
 * end. Sampling doesn't look at the mode, so the live list keeps growing while history is on
 * screen.
 */
#include "RealtimeLogTrend.h"

#include "LogTrend.h"

#include <QDataStream>
#include <QPainter>

#include <cmath>

void RealtimeLogTrend::read(QDataStream &stream)
{
    Trend::read(stream);
    qint32 s[10] = {};
    for (qint32 &v : s)
        stream >> v;
    valueTag = s[0];
    sampleCycle = s[1];
    logNumber = s[8];
    // Values from an earlier configuration must not be drawn under the new tag.
    values.clear();
    positions.clear();
    samples.clear();
}

bool RealtimeLogTrend::sample(int tick, QList<int> *changedKeys)
{
    if (tick % effectiveCycle(sampleCycle) != 0)
        return false;
    samples.prepend(readSample(valueTag));
    while (samples.size() > qMax(0, m_pointCount))
        samples.removeLast();
    markKey(changedKeys, m_key);
    return true;
}

void RealtimeLogTrend::query(const QString &windowEnd)
{
    // A failed query leaves pointsPerPixel as it was.
    if (!LogTrend::runQuery(logNumber, valueTag, m_maxPoints, windowEnd, &values, &positions, &newestPosition,
                            &oldestPosition))
        return;
    // A plot narrower than one pixel counts as one pixel wide.
    const double width = std::fabs(m_xLast - m_xFirst);
    const int pixels = width >= 1 && width < 2147483647.0 ? int(width) : 1;
    // Rounds up, so that the groups fit the width: 1000 points on 300 pixels give (1000 + 299) /
    // 300 = 4 points a pixel.
    pointsPerPixel = qMax(1, (m_maxPoints + pixels - 1) / pixels);
}

void RealtimeLogTrend::draw(QPainter *painter, const QString &windowEnd, int, double yMax, double yMin, bool)
{
    beginDraw(painter, yMax, yMin);
    // Clearing comes before the query, or it would wipe the fresh result.
    if (clearPending) {
        values.clear();
        positions.clear();
        clearPending = false;
    }
    if (historyMode) {
        if (queryPending) {
            query(windowEnd);
            // Reset even after a failed query, so a repaint alone doesn't repeat it.
            queryPending = false;
        }
        drawLog(painter);
    } else if (!samples.isEmpty()) {
        drawSamples(painter);
    }
}

void RealtimeLogTrend::drawSamples(QPainter *painter)
{
    // One sample covers a whole cycle: at cycle 5 and m_xStep 2 the points lie 10 pixels apart.
    const double step = effectiveCycle(sampleCycle) * m_xStep;
    const int n = qMin(samples.size(), qMax(0, m_maxPoints));
    QVector<double> xs, vs;
    for (int k = 0; k < n; ++k) {
        xs << k * step + m_xFirst;
        vs << samples[k];
    }
    drawSolidLine(painter, xs, vs, m_yTop);
}

void RealtimeLogTrend::drawLog(QPainter *painter)
{
    if (values.isEmpty() || positions.isEmpty())
        return;
    // One value per pixel column: each group repeats its first value's point.
    const int group = qMax(1, pointsPerPixel);
    QVector<double> xs, vs;
    const int n = qMin(values.size(), positions.size());
    for (int first = 0; first < n; first += group) {
        const double x = positions[first] * m_xStep + m_xFirst;
        // With 10 values and groups of 4 the groups start at 0, 4 and 8, and the bound i < n cuts
        // the last one to two points.
        for (int i = first; i < n && i < first + group; ++i) {
            xs << x;
            vs << values[first];
        }
    }
    drawSolidLine(painter, xs, vs, m_yTop);
}

void RealtimeLogTrend::valueText(double x, QString *text, bool, bool)
{
    if (historyMode) {
        LogTrend::logValueText(values, positions, newestPosition, oldestPosition, positionOf(x, m_xStep), text);
        return;
    }
    if (samples.isEmpty())
        return;
    // A negative x asks for the newest sample, at index 0.
    const int n = x < 0 ? 0 : positionOf(x, effectiveCycle(sampleCycle) * m_xStep);
    if (n >= samples.size())
        return;
    *text = numberText(samples[n]);
}
