/*
 * Declares the trend that keeps a copy of an array tag: the tag ids say where to read, the trigger
 * bit when, and filled whether the copy can be shown yet.
 */
#pragma once

#include "Trend.h"

#include <QVector>

// Kind 0: a whole array tag read into a buffer when its trigger bit fires.
class BufferBitTrend : public Trend
{
public:
    void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
              bool fillFromEnd) override;
    void read(QDataStream &stream) override;
    bool onTriggerWord(int tagId, int *word, QList<int> *changedKeys) override;
    int triggerBit() override { return m_triggerBit; }
    void valueText(double x, QString *text, bool addSkip, bool fromOldest) override;
    bool isValid() override;
    bool setControlBit(bool on) override;

    bool readArray(int arrayTag, int *word);
    const QVector<double> &buffer() const { return samples; }
    bool isFilled() const { return filled; }

private:
    void drawBuffer(QPainter *painter);

    // For the tag ids -1 means not set; isValid() refuses the trend while a needed one is -1.
    int arrayTag = -1;
    int arrayTag2 = -1;
    int triggerTag = -1;
    int triggerTag2 = -1;
    bool secondSource = false;
    int controlTag = -1;
    int m_triggerBit = -1;
    int elementCount = 0;
    QVector<double> samples;
    bool filled = false;
};
