/*
 * Declares the trend that keeps a single recorded or loaded curve in memory and measures it for
 * the chart.
 */
#pragma once

#include "Trend.h"

// Kind 6: a reflow profile recorded once per start, or a loaded curve.
class ReflowRealtimeTrend : public Trend
{
public:
    bool sample(int tick, QList<int> *changedKeys) override;
    int cycle() override { return effectiveCycle(sampleCycle); }
    void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
              bool fillFromEnd) override;
    void read(QDataStream &stream) override;
    void valueText(double x, QString *text, bool addSkip, bool fromOldest) override;
    bool isValid() override { return valueTag != -1; }
    void setRunning(bool on) override;
    void clear() override;
    double peakValue(double x1, double x2) override;
    int crossBorderTime(double border) override;
    void setCurve(const QList<double> &samples, int cycle) override;
    void curve(QList<double> *samples, int *cycle) override;
    void currentValueText(QString *text) override;

    const QList<double> &sampleList() const { return samples; }

private:
    void drawSamples(QPainter *painter);
    // Distance on the plot between neighbouring samples; it uses the cycle of the curve held, not
    // sampleCycle.
    double stepOfCurve() const { return effectiveCycle(curveCycle) * m_xStep; }

    QList<double> samples;
    // False once setCurve has loaded a curve, until the next start; a stop leaves it as it is.
    bool recording = true;
    int valueTag = -1;
    int sampleCycle = 1;
    int curveCycle = 1;
    int aboveCount = 0;
    // The border that aboveCount was last counted for while not recording.
    double lastBorder = 0.111111;
};
