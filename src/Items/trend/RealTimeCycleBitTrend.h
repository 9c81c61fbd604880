#pragma once

#include "Trend.h"

// Kind 4: records a tag every sampleCycle seconds while running, once from
// the start of the curve until it is full.
class RealTimeCycleBitTrend : public Trend
{
public:
    bool sample(int tick, QList<int> *changedKeys) override;
    int cycle() override { return effectiveCycle(sampleCycle); }
    void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
              bool fillFromEnd) override;
    void read(QDataStream &stream) override;
    void valueText(double x, QString *text, bool addSkip, bool fromOldest) override;
    bool isValid() override { return valueTag != -1; }
    void clear() override { clearRequested = true; }

    const QList<double> &sampleList() const { return samples; }

private:
    void drawSamples(QPainter *painter);

    QList<double> samples;
    int valueTag = -1;
    int sampleCycle = 0;
    bool clearRequested = false;
};
