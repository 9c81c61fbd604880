#pragma once

#include "Trend.h"

// Kind 2: a tag sampled every sampleCycle seconds; while the view holds its
// display the new samples wait in heldSamples.
class RealtimeCycleTrend : public Trend
{
public:
    bool sample(int tick, QList<int> *changedKeys) override;
    int cycle() override { return effectiveCycle(sampleCycle); }
    void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
              bool fillFromEnd) override;
    void read(QDataStream &stream) override;
    void valueText(double x, QString *text, bool addSkip, bool fromOldest) override;
    bool isValid() override { return valueTag != -1; }

    // Leaves out the samples newer than the window's end; false when none is left.
    virtual bool alignToWindow(const QString &windowEnd, double *step);

    const QList<double> &sampleList() const { return samples; }
    const QList<double> &heldList() const { return heldSamples; }
    int skipped() const { return skipCount; }
    void setLastSampleTime(const QDateTime &t)
    {
        lastSampleValid = t.isValid();
        lastSampleMSecs = lastSampleValid ? t.toMSecsSinceEpoch() : 0;
    }

protected:
    void drawSamples(QPainter *painter, bool fillFromEnd, double step);
    void merge();
    void prependCapped(QList<double> &list, double v);

    QList<double> samples;
    QList<double> heldSamples;
    int valueTag = -1;
    int sampleCycle = 0;
    // When the newest sample was taken, kept as a number: read on each
    // sample, used only when a window is drawn.
    qint64 lastSampleMSecs = 0;
    bool lastSampleValid = false;
    int skipCount = 0;
    double drawnStep = 0.0;
};
