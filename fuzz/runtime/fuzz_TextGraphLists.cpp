// The project's text and graphic lists (":/textgraph.dat") of any bytes.
// The bytes are decoded here a second time, plainly, and every list the
// reader holds must be the one the bytes give: its entries, its kind and
// its value ranges, with the tables after a damaged one left empty.
#include "TextGraphLists.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A plain big-endian decoder of the six tables.
class Bytes
{
public:
    // Borrows the buffer, so the bytes must outlive the decoder.
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Fails without moving m_at. Since m_at never passes m_size, the subtraction cannot wrap,
    // which comparing m_at + 4 with m_size would not rule out for huge values.
    bool word(quint32& v)
    {
        if (m_size - m_at < 4)
            return false;
        v = quint32(m_data[m_at]) << 24 | quint32(m_data[m_at + 1]) << 16 | quint32(m_data[m_at + 2]) << 8
            | quint32(m_data[m_at + 3]);
        m_at += 4;
        return true;
    }
    // The length counts bytes, not characters: 00 00 00 02 00 41 gives the one-character string
    // "A". A failure after the length word leaves the position behind that word, so the caller has
    // to stop there.
    bool text(QString& s)
    {
        quint32 length = 0;
        if (!word(length))
            return false;
        // The null string's marker is odd and larger than any accepted input, so it has to be
        // tested before the checks below.
        if (length == 0xFFFFFFFFu) {
            s = QString();
            return true;
        }
        if ((length & 1u) || length > m_size - m_at)
            return false;
        s.clear();
        for (quint32 i = 0; i < length; i += 2)
            s.append(QChar(ushort(m_data[m_at + i] << 8 | m_data[m_at + i + 1])));
        m_at += length;
        return true;
    }
    size_t left() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct Family
{
    QHash<int, QList<QPoint>> ranges;
    QHash<int, int> kinds;
    QHash<int, QStringList> entries;
};

bool value(Bytes& b, QList<QPoint>& v)
{
    quint32 n = 0;
    // A point takes 8 bytes. Dividing what is left, rather than multiplying n, keeps the test free
    // of overflow and bounds the loop by the input's size.
    if (!b.word(n) || n > b.left() / 8)
        return false;
    for (quint32 i = 0; i < n; ++i) {
        quint32 x = 0, y = 0;
        if (!b.word(x) || !b.word(y))
            return false;
        v << QPoint(qint32(x), qint32(y));
    }
    return true;
}

bool value(Bytes& b, int& v)
{
    quint32 w = 0;
    if (!b.word(w))
        return false;
    v = qint32(w);
    return true;
}

bool value(Bytes& b, QStringList& v)
{
    quint32 n = 0;
    // Even an empty or null string takes its 4-byte length word.
    if (!b.word(n) || n > b.left() / 4)
        return false;
    for (quint32 i = 0; i < n; ++i) {
        QString s;
        if (!b.text(s))
            return false;
        v << s;
    }
    return true;
}

template <typename V> bool table(Bytes& b, QHash<int, V>& out)
{
    quint32 n = 0;
    // The smallest row is 8 bytes: a key and either a number or a zero count.
    if (!b.word(n) || n > b.left() / 8)
        return false;
    // Filled aside, so that a table damaged halfway leaves out empty instead of half read. A key
    // given twice keeps its last value.
    QHash<int, V> read;
    for (quint32 i = 0; i < n; ++i) {
        quint32 key = 0;
        V v;
        if (!b.word(key) || !value(b, v))
            return false;
        read.insert(qint32(key), v);
    }
    out = read;
    return true;
}

void check(const Family& f, bool textList)
{
    // The union of the three tables' keys, as an id may stand in one table and be absent from the
    // others.
    QSet<int> ids;
    for (auto it = f.ranges.cbegin(); it != f.ranges.cend(); ++it)
        ids << it.key();
    for (auto it = f.kinds.cbegin(); it != f.kinds.cend(); ++it)
        ids << it.key();
    for (auto it = f.entries.cbegin(); it != f.entries.cend(); ++it)
        ids << it.key();
    // One id no table holds.
    ids << 0x7fffffff;
    for (int id : qAsConst(ids)) {
        if (getListEntryNames(id, textList) != f.entries.value(id))
            std::abort();
        // An id without a kind must read as -1.
        if (getListKind(id, textList) != f.kinds.value(id, -1))
            std::abort();
        const QList<QPoint> ranges = f.ranges.value(id);
        QList<int> lows;
        for (const QPoint& r : ranges)
            lows << r.x();
        if (getListEntryValues(id, textList) != lows)
            std::abort();
        // The first index past either end must give -1.
        if (getListEntryValue(id, -1, textList) != -1 || getListEntryValue(id, ranges.size(), textList) != -1)
            std::abort();
        for (int i = 0; i < ranges.size() && i < 64; ++i) {
            if (getListEntryValue(id, i, textList) != ranges.at(i).x())
                std::abort();
            // An entry found for a value holds that value in its range.
            const int found = getListEntryIndex(id, ranges.at(i).x(), textList);
            // Not found is accepted, since a range with x above y does not hold its own x. Another
            // index than i is accepted too: with ranges 0 to 10 and 5 to 20, looking up 5 may give
            // entry 0.
            if (found != -1
                && (found < 0 || found >= ranges.size() || ranges.at(found).x() > ranges.at(i).x()
                    || ranges.at(found).y() < ranges.at(i).x()))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    loadTextGraphLists(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    Family text, graphic;
    Bytes b(data, size);
    // All six tables share one position, so their order is the file's layout. The first failure
    // ends the chain and leaves the later tables empty.
    table(b, text.ranges) && table(b, text.kinds) && table(b, text.entries) && table(b, graphic.ranges)
        && table(b, graphic.kinds) && table(b, graphic.entries);
    check(text, true);
    check(graphic, false);
    return 0;
}
