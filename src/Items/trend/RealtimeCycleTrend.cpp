/*
 * Keeps a tag's sampled values newest first and draws them as a curve, optionally shifted back to
 * an earlier window end. New values go into samples or, while running is set, into heldSamples
 * until a merge joins the lists. Drawing stores skipCount and drawnStep, and valueText uses both
 * to find the value under a position, so it answers for the last drawing.
 */
#include "RealtimeCycleTrend.h"

#include <QDataStream>
#include <QPainter>

void RealtimeCycleTrend::read(QDataStream &stream)
{
    Trend::read(stream);
    qint32 s[10] = {};
    // The record holds ten numbers of which two are used. The rest must still be read, or the next
    // reader of the stream starts in the wrong place.
    for (qint32 &v : s)
        stream >> v;
    valueTag = s[0];
    sampleCycle = s[1];
}

void RealtimeCycleTrend::prependCapped(QList<double> &list, double v)
{
    list.prepend(v);
    // A negative m_pointCount counts as 0, which leaves the list empty.
    while (list.size() > qMax(0, m_pointCount))
        list.removeLast();
}

// Held values go in front because they are newer. With held 9, 8, samples 7, 6, 5 and m_pointCount
// 4 the result is 9, 8, 7, 6.
void RealtimeCycleTrend::merge()
{
    heldSamples.append(samples);
    samples = heldSamples.mid(0, qMax(0, m_pointCount));
    heldSamples.clear();
}

bool RealtimeCycleTrend::sample(int tick, QList<int> *changedKeys)
{
    if (tick % effectiveCycle(sampleCycle) != 0)
        return false;
    // The time belongs to the front of samples, so it stands still while new values are merely
    // held. Otherwise alignToWindow would skip too many.
    if (!running || mergePending)
        lastSampleValid = sampleMSecs(&lastSampleMSecs);
    const double v = readSample(valueTag);
    if (!merged) {
        merge();
        merged = true;
    }
    if (running)
        prependCapped(heldSamples, v);
    else
        prependCapped(samples, v);
    if (mergePending) {
        merge();
        mergePending = false;
    }
    markKey(changedKeys, m_key);
    return true;
}

bool RealtimeCycleTrend::alignToWindow(const QString &windowEnd, double *step)
{
    skipCount = 0;
    // Text without a colon is no time: nothing is skipped and the caller's step stays.
    if (!windowEnd.contains(QLatin1Char(':')))
        return true;
    const QDateTime end = QDateTime::fromString(windowEnd, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const int cyc = effectiveCycle(sampleCycle);
    *step = cyc * m_xStep;
    const qint64 lastSecs = lastSampleMSecs / 1000;
    if (end.isValid() && lastSampleValid && end.toSecsSinceEpoch() < lastSecs) {
        // With the newest sample at 12:00:30, a window end of 12:00:10 and a cycle of 5 seconds,
        // 20 / 5 = 4 samples are skipped.
        const qint64 skip = (lastSecs - end.toSecsSinceEpoch()) / cyc;
        skipCount = int(qMin<qint64>(skip, 2147483647));
        if (skipCount >= samples.size())
            return false;
    }
    return true;
}

void RealtimeCycleTrend::draw(QPainter *painter, const QString &windowEnd, int, double yMax, double yMin,
                              bool fillFromEnd)
{
    if (samples.isEmpty())
        return;
    beginDraw(painter, yMax, yMin);
    double step = m_xStep;
    if (!alignToWindow(windowEnd, &step))
        return;
    drawSamples(painter, fillFromEnd, step);
}

void RealtimeCycleTrend::drawSamples(QPainter *painter, bool fillFromEnd, double step)
{
    const int n = qMin(samples.size() - skipCount, qMax(0, m_maxPoints));
    QVector<double> xs, vs;
    xs.reserve(n);
    vs.reserve(n);
    for (int k = 0; k < n; ++k) {
        vs << samples[k + skipCount];
        // Filling from the end puts the oldest sample at m_xLast: three samples with step 2 and
        // m_xLast 100 land at 96, 98 and 100, newest first.
        xs << (fillFromEnd && n < m_maxPoints ? m_xLast - (n - 1 - k) * step : k * step + m_xFirst);
    }
    drawStyled(painter, xs, vs, 0, step, m_style);
    drawnStep = step;
}

void RealtimeCycleTrend::valueText(double x, QString *text, bool addSkip, bool fromOldest)
{
    if (samples.isEmpty())
        return;
    int index;
    if (x < 0) {
        index = skipCount;
    } else {
        const int n = positionOf(x, drawnStep);
        index = fromOldest ? samples.size() - 1 - n : n + (addSkip ? skipCount : 0);
    }
    // Outside the list the caller's text stays as it was.
    if (index < 0 || index >= samples.size())
        return;
    *text = numberText(samples[index]);
}
