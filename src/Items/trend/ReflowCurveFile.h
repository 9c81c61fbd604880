#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A reflow chart's curve file (".slr"): the recording's start and span,
// the value axis, and each trend's cycle and samples.
class ReflowCurveFile
{
public:
    QString start;
    qint32 span = 0;
    double upper = 0;
    double lower = 0;
    QList<QList<double>> curves;
    QList<int> cycles;

    // 0 with the file read whole into *out, -2 when it holds another number
    // of trends than `trendCount`, -1 when it is short or damaged; *out is
    // left alone unless the whole file reads.
    static int read(const QByteArray &bytes, int trendCount, ReflowCurveFile *out);
};
