#pragma once

#include "Trend.h"

// Kind 3: a tag's logged values, queried from "datalog_N" for the window.
class LogTrend : public Trend
{
public:
    void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
              bool fillFromEnd) override;
    void read(QDataStream &stream) override;
    void valueText(double x, QString *text, bool addSkip, bool fromOldest) override;
    bool isValid() override { return logNumber != -1 && valueTag != -1; }

    void query(const QString &windowEnd);

    // The window query both log kinds run: values oldest first, positions in
    // seconds back from the window end. False when no row came back.
    static bool runQuery(int logNumber, int valueTag, int maxPoints, const QString &windowEnd,
                         QList<double> *values, QList<int> *positions, int *newest, int *oldest);
    // The text of the value at position n (or the next older one present).
    static bool logValueText(const QList<double> &values, const QList<int> &positions, int newest, int oldest,
                             int n, QString *text);

    const QList<double> &valueList() const { return values; }
    const QList<int> &positionList() const { return positions; }

private:
    void drawLog(QPainter *painter);

    int logNumber = -1;
    int valueTag = -1;
    int newestPosition = 0;
    int oldestPosition = 0;
    QList<double> values;
    QList<int> positions;
};
