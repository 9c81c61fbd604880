/*
 * Decodes the bytes of a saved curve file into local values and hands them to the caller's object
 * only once the whole stream has read well.
 */
#include "ReflowCurveFile.h"

#include <QDataStream>

int ReflowCurveFile::read(const QByteArray &bytes, int trendCount, ReflowCurveFile *out)
{
    QDataStream in(bytes);
    // The version fixes how the string and numbers are laid out, so it must match the one the file
    // was written with.
    in.setVersion(QDataStream::Qt_5_12);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return -1;
    if (count != trendCount)
        return -2;
    // The whole file is read before anything changes: a short or damaged
    // file leaves the chart, and a running recording, as they were.
    QString start;
    qint32 span = 0;
    double upper = 0, lower = 0;
    in >> start >> span >> upper >> lower;
    QList<QList<double>> curves;
    QList<int> cycles;
    for (int i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 cycle = 0;
        quint32 n = 0;
        in >> cycle >> n;
        const qint64 left = bytes.size() - in.device()->pos();
        // Each sample takes 8 bytes, so 10 samples need 80 left; checking this first keeps a
        // damaged count from reserving huge memory.
        if (in.status() != QDataStream::Ok || qint64(n) * 8 > left)
            return -1;
        QList<double> samples;
        samples.reserve(int(n));
        for (quint32 k = 0; k < n; ++k) {
            double v = 0;
            in >> v;
            samples << v;
        }
        curves << samples;
        cycles << cycle;
    }
    if (in.status() != QDataStream::Ok)
        return -1;
    out->start = start;
    out->span = span;
    out->upper = upper;
    out->lower = lower;
    out->curves = curves;
    out->cycles = cycles;
    return 0;
}
