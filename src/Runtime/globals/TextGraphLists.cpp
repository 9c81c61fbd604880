#include "TextGraphLists.h"

#include <QDataStream>
#include <QIODevice>
#include <QHash>
#include <QPoint>

namespace {
QHash<int, QList<QPoint>> textListRanges;
QHash<int, int> textListKinds;
QHash<int, QStringList> textListEntries;
QHash<int, QList<QPoint>> graphicListRanges;
QHash<int, int> graphicListKinds;
QHash<int, QStringList> graphicListEntries;

// The three tables of one family.
struct Family
{
    QHash<int, QList<QPoint>> &ranges;
    QHash<int, int> &kinds;
    QHash<int, QStringList> &entries;
};

Family family(bool textList)
{
    if (textList)
        return {textListRanges, textListKinds, textListEntries};
    return {graphicListRanges, graphicListKinds, graphicListEntries};
}

// The reads below go element by element: a count is only believed as far
// as the bytes left can hold it, so a damaged count fails the table instead
// of reserving gigabytes up front.
qint64 bytesLeft(QDataStream &in)
{
    return in.device() ? in.device()->bytesAvailable() : 0;
}

bool fits(QDataStream &in, quint32 count, qint64 elementSize)
{
    if (in.status() != QDataStream::Ok || qint64(count) > bytesLeft(in) / elementSize) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

bool readValue(QDataStream &in, int &value)
{
    qint32 v = 0;
    in >> v;
    value = v;
    return in.status() == QDataStream::Ok;
}

bool readValue(QDataStream &in, QList<QPoint> &value)
{
    quint32 count = 0;
    in >> count;
    if (!fits(in, count, 8))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 x = 0;
        qint32 y = 0;
        in >> x >> y;
        if (in.status() != QDataStream::Ok)
            return false;
        value.append(QPoint(x, y));
    }
    return true;
}

bool readValue(QDataStream &in, QString &value)
{
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return false;
    if (length == 0xFFFFFFFFu) {
        value = QString();
        return true;
    }
    if ((length & 1u) || qint64(length) > bytesLeft(in)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QByteArray raw(int(length), Qt::Uninitialized);
    if (in.readRawData(raw.data(), int(length)) != int(length)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    value.resize(int(length / 2));
    for (int i = 0; i < value.size(); ++i)
        value[i] = QChar(ushort((uchar(raw.at(2 * i)) << 8) | uchar(raw.at(2 * i + 1))));
    return true;
}

bool readValue(QDataStream &in, QStringList &value)
{
    quint32 count = 0;
    in >> count;
    // Every string takes at least its four-byte length.
    if (!fits(in, count, 4))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString s;
        if (!readValue(in, s))
            return false;
        value.append(s);
    }
    return true;
}

// Reads one table as a QHash is streamed; false (and the table left empty)
// when the data ends early or is damaged.
template <typename Value>
bool readTable(QDataStream &in, QHash<int, Value> &table)
{
    table.clear();
    quint32 count = 0;
    in >> count;
    // A pair takes at least its key and a four-byte value.
    if (!fits(in, count, 8))
        return false;
    QHash<int, Value> read;
    for (quint32 i = 0; i < count; ++i) {
        qint32 key = 0;
        Value value;
        in >> key;
        if (in.status() != QDataStream::Ok || !readValue(in, value))
            return false;
        read.insert(key, value);
    }
    table = read;
    return true;
}
} // namespace

void clearTextGraphLists()
{
    textListRanges.clear();
    textListKinds.clear();
    textListEntries.clear();
    graphicListRanges.clear();
    graphicListKinds.clear();
    graphicListEntries.clear();
}

void loadTextGraphLists(const QByteArray &data)
{
    clearTextGraphLists();
    QDataStream in(data);
    readTable(in, textListRanges) && readTable(in, textListKinds) && readTable(in, textListEntries)
        && readTable(in, graphicListRanges) && readTable(in, graphicListKinds) && readTable(in, graphicListEntries);
}

QStringList getListEntryNames(int listId, bool textList)
{
    return family(textList).entries.value(listId);
}

int getListKind(int listId, bool textList)
{
    return family(textList).kinds.value(listId, -1);
}

int getListEntryIndex(int listId, int key, bool textList)
{
    const Family f = family(textList);
    const auto it = f.ranges.constFind(listId);
    if (it == f.ranges.constEnd())
        return -1;
    const QList<QPoint> ranges = it.value();
    int low = 0;
    int high = ranges.size() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const QPoint r = ranges.at(middle);
        if (r.x() <= key && key <= r.y())
            return middle;
        if (key > r.y())
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

int getListEntryValue(int listId, int index, bool textList)
{
    const QList<QPoint> ranges = family(textList).ranges.value(listId);
    if (index < 0 || index >= ranges.size())
        return -1;
    return ranges.at(index).x();
}

QList<int> getListEntryValues(int listId, bool textList)
{
    QList<int> values;
    for (const QPoint &r : family(textList).ranges.value(listId))
        values << r.x();
    return values;
}
