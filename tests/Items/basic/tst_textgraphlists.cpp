/*
 * Builds a byte image of text and graphic lists, loads it into the project's shared list store and
 * queries it by list id, with a flag choosing text (true) or graphic (false). Every test function
 * and data row starts from a freshly loaded sample; tests of damage then load their own bytes over
 * it. The image holds ranges, then list kinds, then entry strings, so damage at one point costs
 * that table and what follows while earlier tables stay readable.
 */
#include "TextGraphData.h"
#include "TextGraphLists.h"

#include <QtTest>

// The project's text and graphic lists read from their file.
class TestTextGraphLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void index_data();
    void index();
    void values();
    void families();
    void damagedData_data();
    void damagedData();
    void lastPairWins();
    void damagedCounts_data();
    void damagedCounts();
};

namespace {
// Each list gives its id, its kind, its key ranges and one name per range. Ids 5 and 6 are text
// lists and 7 is a graphic list.
QByteArray sample()
{
    TextGraphData d;
    d.textLists << TextGraphData::List{5, 2, {{0, 0}, {1, 5}, {10, 10}}, {"off", "low", "ten"}};
    d.textLists << TextGraphData::List{6, 1, {{2, 2}, {4, 4}}, {"b2", "b4"}};
    d.graphicLists << TextGraphData::List{7, 0, {{0, 0}, {1, 1}}, {"a.png", "b.png"}};
    return d.bytes();
}
} // namespace

void TestTextGraphLists::init()
{
    loadTextGraphLists(sample());
}

void TestTextGraphLists::index_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");
    // A key maps to the position of the range holding it: 3 lies in 1 to 5, the second range, so
    // the index is 1. Key 7 falls in the gap between 5 and 10 and gives -1, like keys below or
    // above every range.
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("10") << 10 << 2;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("7") << 7 << -1;
    QTest::newRow("-1") << -1 << -1;
    QTest::newRow("11") << 11 << -1;
}

void TestTextGraphLists::index()
{
    QFETCH(int, key);
    QTEST(getListEntryIndex(5, key, true), "index");
}

void TestTextGraphLists::values()
{
    QCOMPARE(getListEntryValue(5, 1, true), 1);
    // The second argument is a position, not a key: 3 is past the last of three entries, although
    // key 3 would fall in a range. Where it exists, the result is the lower end of the range.
    QCOMPARE(getListEntryValue(5, 3, true), -1);
    QCOMPARE(getListEntryValue(5, -1, true), -1);
    QCOMPARE(getListEntryValues(5, true), (QList<int>{0, 1, 10}));
    QCOMPARE(getListEntryNames(5, true), (QStringList{"off", "low", "ten"}));
    QCOMPARE(getListKind(6, true), 1);
}

void TestTextGraphLists::families()
{
    QCOMPARE(getListKind(7, false), 0);
    // An id is known only under its own flag, so asking for graphic list 7 as text finds nothing,
    // just as an unknown id does.
    QCOMPARE(getListKind(7, true), -1);
    QCOMPARE(getListKind(5, false), -1);
    QCOMPARE(getListKind(99, true), -1);
    QCOMPARE(getListEntryNames(7, false), (QStringList{"a.png", "b.png"}));
    QVERIFY(getListEntryNames(7, true).isEmpty());
    QCOMPARE(getListEntryIndex(99, 0, true), -1);
    clearTextGraphLists();
    QCOMPARE(getListKind(5, true), -1);
}

void TestTextGraphLists::damagedData_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("textKind");
    QTest::addColumn<int>("textEntries");
    QTest::addColumn<int>("graphicKind");
    const QByteArray all = sample();
    QTest::newRow("empty file") << 0 << -1 << 0 << -1;
    QTest::newRow("cut in the first table") << 10 << -1 << 0 << -1;
    // Cutting three bytes off the end hits the last graphic name. The kind was read earlier and
    // survives, but the graphic names do not.
    QTest::newRow("cut in the graphic entries") << all.size() - 3 << 2 << 3 << 0;
    QTest::newRow("whole") << all.size() << 2 << 3 << 0;
}

void TestTextGraphLists::damagedData()
{
    QFETCH(int, cut);
    // Loading replaces what init() put there; otherwise the full sample would still answer for
    // lists 5 and 7.
    loadTextGraphLists(sample().left(cut));
    QTEST(getListKind(5, true), "textKind");
    // QTEST compares like types, so the size is converted to match the int column.
    QTEST(int(getListEntryNames(5, true).size()), "textEntries");
    QTEST(getListKind(7, false), "graphicKind");
    if (cut > 0 && cut < sample().size())
        QVERIFY(getListEntryNames(7, false).isEmpty());
}

void TestTextGraphLists::lastPairWins()
{
    TextGraphData d;
    // Both lists claim id 5. Key 3 exists only in the second, so index 0 proves that its ranges
    // are used along with its kind and name.
    d.textLists << TextGraphData::List{5, 2, {{0, 0}}, {"first"}} << TextGraphData::List{5, 1, {{3, 3}}, {"second"}};
    loadTextGraphLists(d.bytes());
    QCOMPARE(getListKind(5, true), 1);
    QCOMPARE(getListEntryNames(5, true), QStringList{"second"});
    QCOMPARE(getListEntryIndex(5, 3, true), 0);
}

namespace {
// One text list and one graphic list, so the offsets below are fixed:
// table 1 holds the ranges' element count at 8, table 2 starts at 36,
// table 3 holds the entries' count at 56 and the first string's length at 60.
QByteArray oneListEach()
{
    TextGraphData d;
    d.textLists << TextGraphData::List{5, 2, {{0, 0}, {1, 5}, {10, 10}}, {"off", "low", "ten"}};
    d.graphicLists << TextGraphData::List{7, 0, {{0, 0}, {1, 1}}, {"a.png", "b.png"}};
    return d.bytes();
}

// Writes the highest byte first, the default order of QDataStream: 5 becomes 00 00 00 05. Four
// bytes must exist from the offset on.
void putCount(QByteArray &data, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char(value >> (24 - 8 * i));
}
} // namespace

void TestTextGraphLists::damagedCounts_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("textRanges");
    QTest::addColumn<int>("textKind");
    QTest::addColumn<int>("textEntries");
    QTest::addColumn<int>("graphicRanges");
    const QByteArray whole = oneListEach();
    QTest::newRow("whole") << whole << 3 << 2 << 3 << 2;
    // The length at 60 takes four bytes, so 62 cuts the length itself and 66 cuts the text that
    // starts at 64.
    QTest::newRow("cut inside table 3") << whole.left(62) << 3 << 2 << 0 << 0;
    QTest::newRow("cut inside a string") << whole.left(66) << 3 << 2 << 0 << 0;
    const struct
    {
        const char *name;
        int offset;
        quint32 value;
        int textRanges, textKind, textEntries, graphicRanges;
    } patches[] = {
        {"huge range count", 8, 0x7FFFFFF0u, 0, -1, 0, 0},
        {"huge pair count", 36, 0x7FFFFFF0u, 3, -1, 0, 0},
        {"huge entry count", 56, 0x7FFFFFF0u, 3, 2, 0, 0},
        {"huge string length", 60, 0x7FFFFFF0u, 3, 2, 0, 0},
        {"odd string length", 60, 5u, 3, 2, 0, 0},
        {"largest count", 8, 0xFFFFFFFEu, 0, -1, 0, 0},
    };
    for (const auto &p : patches) {
        // Writing detaches this copy, so whole stays intact for the next patch.
        QByteArray data = whole;
        putCount(data, p.offset, p.value);
        QTest::newRow(p.name) << data << p.textRanges << p.textKind << p.textEntries << p.graphicRanges;
    }
}

// A damaged count fails its table without first allocating what it claims.
void TestTextGraphLists::damagedCounts()
{
    QFETCH(QByteArray, data);
    loadTextGraphLists(data);
    QTEST(int(getListEntryValues(5, true).size()), "textRanges");
    QTEST(getListKind(5, true), "textKind");
    QTEST(int(getListEntryNames(5, true).size()), "textEntries");
    QTEST(int(getListEntryValues(7, false).size()), "graphicRanges");
    QFETCH(int, graphicRanges);
    // The kind is readable exactly in the row where the graphic ranges are: 2 ranges expect kind
    // 0, and 0 ranges expect -1.
    QCOMPARE(getListKind(7, false), graphicRanges ? 0 : -1);
}

QTEST_MAIN(TestTextGraphLists)
#include "tst_textgraphlists.moc"
