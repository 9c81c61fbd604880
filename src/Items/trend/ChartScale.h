#pragma once

#include <QList>
#include <QString>

#include <functional>

// Where the trend chart's scales put their lines, ticks and labels, worked
// out from the plot size, the font's ascent and the labels' text widths.
// Coordinates are those of the chart's background layer.
class ChartScale
{
public:
    struct Line
    {
        int x1, y1, x2, y2;
        bool operator==(const Line &o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    };
    struct Label
    {
        QString text;
        int x;
        int baseline;
        bool operator==(const Label &o) const { return text == o.text && x == o.x && baseline == o.baseline; }
    };
    struct Layout
    {
        double margin = 0;
        QList<Line> lines; // the axis line first, then ticks in drawing order
        QList<Label> labels;
    };
    using TextWidth = std::function<int(const QString &)>;

    struct YAxis
    {
        bool left = true;
        bool shown = true;
        bool markLabels = true;
        double min = 0, max = 100;
        unsigned scale = 5, flag = 4;
        double plotHeight = 0; // H
        int plotWidth = 0;     // W
        int ascent = 0;
    };
    static Layout yAxis(const YAxis &a, const TextWidth &width);

    struct XAxis
    {
        int xMode = 0;
        double lo = 0, hi = 100; // the value range in the X-value modes
        int timeInterval = 100;
        unsigned scale = 5, flag = 4;
        bool fromLeft = true;
        double leftMargin = 0, rightMargin = 0, plotHeight = 0;
        int plotWidth = 0;
        int ascent = 0;
    };
    static Layout xAxis(const XAxis &a, const TextWidth &width);

    static QString valueText(double v) { return QString::number(v, 'g', 12); }
    static double ceilToStep(double value, double step);
    static double floorToStep(double value, double step);
};
