/*
 * Declares a trend with two sources: samples filled by sample(), and values with their positions
 * filled by query(). setHistoryMode chooses which of them is drawn and read.
 */
#pragma once

#include "Trend.h"

// Kind 5: a tag sampled by time, and in history mode its logged values.
class RealtimeLogTrend : public Trend
{
public:
    bool sample(int tick, QList<int> *changedKeys) override;
    int cycle() override { return effectiveCycle(sampleCycle); }
    void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
              bool fillFromEnd) override;
    void read(QDataStream &stream) override;
    void valueText(double x, QString *text, bool addSkip, bool fromOldest) override;
    // Both numbers start at -1, meaning not set, so a trend is invalid until read() has supplied
    // them.
    bool isValid() override { return logNumber != -1 && valueTag != -1; }
    void setHistoryMode(bool on) override { historyMode = on; }

    void query(const QString &windowEnd);

    const QList<double> &sampleList() const { return samples; }
    const QList<double> &valueList() const { return values; }
    int pixelsPoints() const { return pointsPerPixel; }

private:
    void drawSamples(QPainter *painter);
    void drawLog(QPainter *painter);

    QList<double> samples;
    QList<double> values;
    // Runs parallel to values: entry i is the place of values[i], counted in steps of m_xStep.
    QList<int> positions;
    int sampleCycle = 1;
    int logNumber = -1;
    int valueTag = -1;
    int newestPosition = 0;
    int oldestPosition = 0;
    // Stays 0 until a query succeeds; drawLog then uses groups of one.
    int pointsPerPixel = 0;
    bool historyMode = false;
};
