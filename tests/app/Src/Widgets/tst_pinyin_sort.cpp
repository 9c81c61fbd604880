/*
 * Checks two ways of ordering Chinese and Latin names: by looking up each character's reading in a
 * database table, and by collation. initTestCase makes a fresh copy of the table and opens it, and
 * the lookups in the later tests rely on that open connection. From there the checks build up from
 * one character's reading, to the lower of two names, to whole maps of names keyed by id, whose
 * functions return ids rather than names.
 */
#include "PinyinSort.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestPinyinSort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readings_data();
    void readings();
    void characterIsAValue();
    void caseIgnored();
    void sameReadingTies();
    void shorterPrefixFirst();
    void toPinyinOrder_data();
    void toPinyinOrder();
    void toPinyinEqualNames();
    void collation_data();
    void collation();
    void sortByPinyinIdsAndLocale();
};

void TestPinyinSort::initTestCase()
{
    // A failed QVERIFY leaves the function, so the removal below runs only when the home directory
    // is the test one.
    QVERIFY(QDir::homePath().contains(QLatin1String("testhome")));
    // With any earlier copy gone, the existence and size checks below show that openPinyinTable
    // wrote the file itself.
    QFile::remove(pinyinTablePath());
    QVERIFY(openPinyinTable());
    QVERIFY(QFile::exists(pinyinTablePath()));
    QFile copied(pinyinTablePath());
    QFile shipped(QStringLiteral(":/database/data.db"));
    QCOMPARE(copied.size(), shipped.size());
}

void TestPinyinSort::readings_data()
{
    QTest::addColumn<QString>("ch");
    QTest::addColumn<QString>("reading");
    QTest::newRow("zhong") << QString::fromUtf8("中") << "zhong";
    QTest::newRow("ai") << QString::fromUtf8("爱") << "ai";
    // Readings carry no tone mark, and the umlauted u is written as v.
    QTest::newRow("lv") << QString::fromUtf8("绿") << "lv";
    // A character that has no reading gives an empty string, which QCOMPARE treats as equal to a
    // null one.
    QTest::newRow("latin letter") << "a" << "";
    QTest::newRow("digit") << "7" << "";
}

void TestPinyinSort::readings()
{
    QFETCH(QString, ch);
    QFETCH(QString, reading);
    QCOMPARE(pinyinOfChar(ch.at(0)), reading);
}

void TestPinyinSort::characterIsAValue()
{
    // Quotes and SQL text in a name are looked up like any character.
    for (const QChar c : QStringLiteral("'\"%;_-)(*"))
        QCOMPARE(pinyinOfChar(c), QString());
    // Fetches the connection by its name and counts the rows, to show that the lookups above left
    // the table whole.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("pinyin")));
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pinyin")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toInt() > 20000);
    // The names differ only in their third character, so the quote must tie with itself for b
    // against c to decide.
    QCOMPARE(pinyinMin(QStringLiteral("a'b"), QStringLiteral("a'c")), QStringLiteral("a'b"));
}

void TestPinyinSort::caseIgnored()
{
    // By character code B (66) comes before a (97), so "a" can win in both argument orders only if
    // case is ignored.
    QCOMPARE(pinyinMin(QStringLiteral("a"), QStringLiteral("B")), QStringLiteral("a"));
    QCOMPARE(pinyinMin(QStringLiteral("B"), QStringLiteral("a")), QStringLiteral("a"));
    QCOMPARE(pinyinMin(QString(), QStringLiteral("a")), QString());
}

void TestPinyinSort::sameReadingTies()
{
    const QString zhang1 = QString::fromUtf8("张三");
    const QString zhang2 = QString::fromUtf8("章三");
    // Both surnames read "zhang". On a tie the first argument is returned, so swapping the
    // arguments swaps the result.
    QCOMPARE(pinyinMin(zhang1, zhang2), zhang1);
    QCOMPARE(pinyinMin(zhang2, zhang1), zhang2);
}

void TestPinyinSort::shorterPrefixFirst()
{
    // The longer name is passed first, so returning the shorter one cannot come from the tie rule.
    QCOMPARE(pinyinMin(QString::fromUtf8("北京站"), QString::fromUtf8("北京")), QString::fromUtf8("北京"));
    QCOMPARE(pinyinMin(QStringLiteral("pump"), QStringLiteral("pump 2")), QStringLiteral("pump"));
}

void TestPinyinSort::toPinyinOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ordered");
    // The readings are ai, beijing, shanghai and zhongguo.
    QTest::newRow("single-reading characters")
        << QStringList({QString::fromUtf8("中国"), QString::fromUtf8("北京"), QString::fromUtf8("爱"),
                        QString::fromUtf8("上海")})
        << QStringList({QString::fromUtf8("爱"), QString::fromUtf8("北京"), QString::fromUtf8("上海"),
                        QString::fromUtf8("中国")});
    // The Chinese name reads "anzhuang", which would precede "zeta" if readings alone were
    // compared. Names in Latin letters or digits still go first.
    QTest::newRow("latin and digits before chinese")
        << QStringList({QString::fromUtf8("安装"), QStringLiteral("zeta"), QStringLiteral("9 line")})
        << QStringList({QStringLiteral("9 line"), QStringLiteral("zeta"), QString::fromUtf8("安装")});
    QTest::newRow("second character decides")
        << QStringList({QString::fromUtf8("北京"), QString::fromUtf8("北安")})
        << QStringList({QString::fromUtf8("北安"), QString::fromUtf8("北京")});
    QTest::newRow("empty") << QStringList() << QStringList();
    QTest::newRow("one") << QStringList{"x"} << QStringList{"x"};
}

void TestPinyinSort::toPinyinOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ordered);
    QMap<quint64, QString> map;
    // Ids count from 1 in the order of the input, and each returned id is turned back into its
    // name for the comparison.
    for (int i = 0; i < names.size(); ++i)
        map.insert(quint64(i + 1), names.at(i));
    QStringList got;
    for (quint64 id : toPinyin(map))
        got << map.value(id);
    QCOMPARE(got, ordered);
}

void TestPinyinSort::toPinyinEqualNames()
{
    QMap<quint64, QString> map{{1, "same"}, {2, "same"}, {3, "same"}};
    // Equal names come out with the highest id first, the reverse of the map's own order.
    QCOMPARE(toPinyin(map), QList<quint64>({3, 2, 1}));
}

void TestPinyinSort::collation_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ordered");
    // Unlike pinyinMin, collation keeps case apart: the codes are 49, 66, 97 and 98.
    QTest::newRow("ascii code order")
        << QStringList({"b", "B", "1", "a"}) << QStringList({"1", "B", "a", "b"});
    QTest::newRow("level 1 by pinyin after ascii")
        << QStringList({QString::fromUtf8("中"), QString::fromUtf8("安"), QStringLiteral("z"), QString::fromUtf8("北")})
        << QStringList({QStringLiteral("z"), QString::fromUtf8("安"), QString::fromUtf8("北"), QString::fromUtf8("中")});
    QTest::newRow("duplicates kept") << QStringList({"x", "x"}) << QStringList({"x", "x"});
    QTest::newRow("prefix first") << QStringList({"ab", "a"}) << QStringList({"a", "ab"});
    QTest::newRow("empty") << QStringList() << QStringList();
}

void TestPinyinSort::collation()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ordered);
    QCOMPARE(sortNamesByCollation(names), ordered);
}

void TestPinyinSort::sortByPinyinIdsAndLocale()
{
    // QHash has no fixed iteration order, so the two entries named "A" may come out either way
    // round. They are checked by name, and only the Chinese entries by id.
    QHash<quint64, QString> names{{10, QString::fromUtf8("中")}, {20, QStringLiteral("A")},
                                  {30, QString::fromUtf8("安")}, {40, QStringLiteral("A")}};
    const QList<quint64> ids = sortNamesByPinyin(names);
    QCOMPARE(ids.size(), 4);
    QCOMPARE(names.value(ids.at(0)), QStringLiteral("A"));
    QCOMPARE(names.value(ids.at(1)), QStringLiteral("A"));
    QCOMPARE(ids.at(2), quint64(30));
    QCOMPARE(ids.at(3), quint64(10));
    // QLocale() gives the default locale of the whole process, which must be Chinese at this
    // point.
    QCOMPARE(QLocale().language(), QLocale::Chinese);
}

QTEST_MAIN(TestPinyinSort)
#include "tst_pinyin_sort.moc"
