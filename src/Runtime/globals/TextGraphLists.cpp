#include "TextGraphLists.h"

#include <QDataStream>
#include <QHash>
#include <QPoint>

namespace {
struct Family
{
    QHash<int, QList<QPoint>> ranges;
    QHash<int, int> kinds;
    QHash<int, QStringList> entries;
};

Family &family(bool textList)
{
    static Family text;
    static Family graphic;
    return textList ? text : graphic;
}

// Reads one table as a QHash is streamed; false (and the table left empty)
// when the data ends early or is damaged.
template <typename Value>
bool readTable(QDataStream &in, QHash<int, Value> &table)
{
    table.clear();
    quint32 count = 0;
    in >> count;
    QHash<int, Value> read;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 key = 0;
        Value value;
        in >> key >> value;
        if (in.status() != QDataStream::Ok)
            break;
        read.insert(key, value);
    }
    if (in.status() != QDataStream::Ok)
        return false;
    table = read;
    return true;
}
} // namespace

void clearTextGraphLists()
{
    for (bool text : {true, false}) {
        Family &f = family(text);
        f.ranges.clear();
        f.kinds.clear();
        f.entries.clear();
    }
}

void loadTextGraphLists(const QByteArray &data)
{
    clearTextGraphLists();
    QDataStream in(data);
    Family &t = family(true);
    Family &g = family(false);
    readTable(in, t.ranges) && readTable(in, t.kinds) && readTable(in, t.entries) && readTable(in, g.ranges)
        && readTable(in, g.kinds) && readTable(in, g.entries);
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
    const Family &f = family(textList);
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
