/*
 * Writes lists to bytes through TextGraphData, loads them and checks what the lookup functions
 * return. The loaded lists are state shared by the whole program, so init loads the sample again
 * before each test, and a test may clear or replace them. The bool of each lookup picks the
 * family: true for text lists, false for graphic lists.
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
};

namespace {
QByteArray sample()
{
    TextGraphData d;
    // List 5 of kind 2: each range of keys goes with the name at the same place, so 1 to 5 is
    // "low". The keys 6 to 9 belong to no entry.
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
    // Key 3 lies within 1 to 5, the entry at index 1. Key 7 falls into the gap and gives -1, like
    // the keys outside all ranges.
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
    // An entry's value is the lower end of its range, so 1 for 1 to 5. Index 3 is one past the
    // last entry.
    QCOMPARE(getListEntryValue(5, 1, true), 1);
    QCOMPARE(getListEntryValue(5, 3, true), -1);
    QCOMPARE(getListEntryValue(5, -1, true), -1);
    QCOMPARE(getListEntryValues(5, true), (QList<int>{0, 1, 10}));
    QCOMPARE(getListEntryNames(5, true), (QStringList{"off", "low", "ten"}));
    QCOMPARE(getListKind(6, true), 1);
}

void TestTextGraphLists::families()
{
    // Kind 0 is a real kind, so a missing list has to answer -1. An id counts only within its own
    // family.
    QCOMPARE(getListKind(7, false), 0);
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
    // Three bytes less spoil only the graphic entries: the text list stays whole, and list 7 keeps
    // its kind but has no names.
    QTest::newRow("cut in the graphic entries") << all.size() - 3 << 2 << 3 << 0;
    QTest::newRow("whole") << all.size() << 2 << 3 << 0;
}

void TestTextGraphLists::damagedData()
{
    QFETCH(int, cut);
    // init has already loaded the whole sample, so a -1 here also proves that a failed load does
    // not keep the old lists.
    loadTextGraphLists(sample().left(cut));
    QTEST(getListKind(5, true), "textKind");
    QTEST(int(getListEntryNames(5, true).size()), "textEntries");
    QTEST(getListKind(7, false), "graphicKind");
    if (cut > 0 && cut < sample().size())
        QVERIFY(getListEntryNames(7, false).isEmpty());
}

void TestTextGraphLists::lastPairWins()
{
    TextGraphData d;
    // Both lists have id 5. The second replaces the first instead of adding to it, so key 3 is at
    // index 0.
    d.textLists << TextGraphData::List{5, 2, {{0, 0}}, {"first"}} << TextGraphData::List{5, 1, {{3, 3}}, {"second"}};
    loadTextGraphLists(d.bytes());
    QCOMPARE(getListKind(5, true), 1);
    QCOMPARE(getListEntryNames(5, true), QStringList{"second"});
    QCOMPARE(getListEntryIndex(5, 3, true), 0);
}

QTEST_MAIN(TestTextGraphLists)
#include "tst_textgraphlists.moc"
