#include "TransferTag.h"

#include "TagApi.h"

TransferTag TransferTag::of(int tagId)
{
    TransferTag t;
    t.tagId = tagId;
    t.width = widthOf(getTagDataType(tagId));
    t.count = qMax(1, getTagArrayCount(tagId));
    return t;
}

int TransferTag::widthOf(int dataType)
{
    switch (dataType) {
    case 1:
    case 2:
    case 9:
    case 14:
    case 15:
        return 1;
    case 3:
    case 4:
    case 16:
    case 17:
        return 2;
    default:
        return 4;
    }
}

QList<QVariant> TransferTag::elements(const QByteArray &chunk, int width, int count)
{
    QList<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int at = i * width;
        if (at >= chunk.size()) {
            values << 0;
            continue;
        }
        QByteArray group = chunk.mid(at, width);
        group.prepend(QByteArray(width - group.size(), '\0'));
        const auto *b = reinterpret_cast<const uchar *>(group.constData());
        if (width == 1)
            values << int(qint8(b[0]));
        else if (width == 2)
            values << int((b[0] << 8) | b[1]);
        else
            values << int(qint32((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3]));
    }
    return values;
}

bool TransferTag::write(const QByteArray &chunk) const
{
    QList<QVariant> values = elements(chunk, width, count);
    return forceArrayTagValues(tagId, &values, count, true);
}
