// A reflow chart's curve file (".slr") of any bytes, for one to four
// trends (the first byte picks how many). A file the reader takes holds one
// curve per trend, no more samples than its bytes carry, and written as
// the chart writes it gives the bytes it was read from.
#include "ReflowCurveFile.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    const int trends = 1 + data[0] % 4;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    ReflowCurveFile curve;
    const int result = ReflowCurveFile::read(bytes, trends, &curve);
    if (result == -1 || result == -2) {
        if (!curve.curves.isEmpty() || !curve.cycles.isEmpty() || !curve.start.isNull())
            std::abort();
        return 0;
    }
    if (result != 0 || curve.curves.size() != trends || curve.cycles.size() != trends)
        std::abort();
    qint64 samples = 0;
    for (const QList<double>& c : curve.curves)
        samples += c.size();
    if (samples * 8 > bytes.size())
        std::abort();
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        out << qint32(trends) << curve.start << curve.span << curve.upper << curve.lower;
        for (int i = 0; i < trends; ++i)
            out << qint32(curve.cycles.at(i)) << curve.curves.at(i);
    }
    if (!bytes.startsWith(again))
        std::abort();
    return 0;
}
