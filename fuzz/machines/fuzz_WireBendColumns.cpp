// The wire-bending table's column definitions read from any text, each
// column asked to check a few values, and the columns written back: the
// written form reads back as as many columns and writes the same again.
#include "WbColumn.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QList<WbColumn> columns = WbColumn::parseColumns(text);
    const QString firstHalf = text.left(text.size() / 2);
    for (const WbColumn& c : columns) {
        for (QVariant v : {QVariant(0), QVariant(-1.5), QVariant(1e300), QVariant(firstHalf),
                           QVariant(QStringLiteral("12.345"))})
            c.checkValue(v);
    }
    const QString written = WbColumn::columnsText(columns);
    const QList<WbColumn> again = WbColumn::parseColumns(written);
    if (again.size() != columns.size())
        std::abort();
    if (WbColumn::columnsText(again) != written)
        std::abort();
    return 0;
}
