/*
 * Drives an EntryTableModel against a started project fixture and an SQLite database built from
 * scratch, checking what the table shows, which edits it keeps, and what reaches the tags and the
 * record table. QtTest runs init before and cleanup after each test function and each data row, so
 * no test sees another's edits. The expected texts and numbers in the tests come from the tags,
 * limit and rows that init sets up, so a change there must be carried through to them.
 */
#include "EntryTableModel.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RecipeAdmin.h"
#include "TagApi.h"

#include <QColor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QValidator>
#include <QtTest>

// The recipe entry table: display forms, edit checks, records and tags.
class TestEntryTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsAndDisplay();
    void decimalsRoundTrip();
    void edits_data();
    void edits();
    void dateValidator_data();
    void dateValidator();
    void saveAndReload();
    void readOnlyIsGrey();

private:
    ProjectFixture *f = nullptr;
    EntryTableModel *m = nullptr;
};

namespace {
ProjectWriter::Tag tag(int id, const char *name, int type, int len, int count = 1)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QString::fromLatin1(name);
    t.dataType = qint8(type);
    t.length = len;
    t.count = count;
    return t;
}
} // namespace

void TestEntryTable::init()
{
    f = new ProjectFixture;
    f->writer.tags << tag(301, "fixed", 4, 2) << tag(302, "flt", 7, 4) << tag(303, "when", 10, 19)
                   << tag(304, "speed", 4, 2, 3);
    // This limit sits on the array tag behind Speed. It is what makes the edits test keep 99 and
    // refuse 150.
    ProjectWriter::Limit high;
    high.tagId = 304;
    high.kinds[0] = 1;
    high.values[0] = 100;
    f->writer.limits << high;
    QVERIFY(f->start());
    // No connection name is given, so this becomes the default connection, the one that the
    // QSqlQuery objects here use without naming a database.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
    QSqlQuery q;
    // Value columns in DataRecords1 are named by element id, the letter a and the array index, so
    // "4a1" holds the second Speed value. A new element here needs a column for each of its array
    // entries.
    const char *sql[] = {
        "create table RecipeList (Id integer, DisplayName text, SynchronizeOffline integer, "
        "SynchronizeConnection integer, InfomationText text)",
        "insert into RecipeList values (1, 'Mix', 1, 3, 'notes')",
        "create table Elements (RecipeId integer, Id integer, DisplayName text, DefaultValue text, Decimal integer, "
        "Tag integer, TagType integer, ArrayCount integer, InformationText text)",
        "insert into Elements values (1, 1, 'Fixed', '1234', 2, 301, 4, 1, ''), (1, 2, 'Flt', '2.5', 0, 302, 7, 1, ''), "
        "(1, 3, 'When', '', 0, 303, 11, 1, ''), (1, 4, 'Speed', '7', 0, 304, 4, 3, '')",
        "create table DataRecords1 (Name text, DisplayName text, Id integer, Comment text, \"1a0\" text, \"2a0\" text, "
        "\"3a0\" text, \"4a0\" text, \"4a1\" text, \"4a2\" text)",
        "insert into DataRecords1 values ('r', 'R', 1, '', '500', '3', '2024-02-29 08:05:09', '1', '2', '3')",
    };
    // On failure the statement itself is the message, which shows which of them SQLite refused.
    for (const char *s : sql)
        QVERIFY2(q.exec(QString::fromLatin1(s)), s);
    RecipeAdmin::create(&f->window);
    m = new EntryTableModel;
    QVERIFY(m->loadRecipe(1));
}

void TestEntryTable::cleanup()
{
    // The model goes before the RecipeAdmin instance, and the shared pointer is cleared so that
    // the next init does not find a dangling one. The connection is closed and removed while the
    // fixture that supplied its folder still exists.
    delete m;
    m = nullptr;
    delete RecipeAdmin::state().instance;
    RecipeAdmin::state().instance = nullptr;
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    f->stop();
    delete f;
    f = nullptr;
}

void TestEntryTable::rowsAndDisplay()
{
    // Three single elements plus Speed with an ArrayCount of 3 give six rows. Speed therefore
    // takes rows 3 to 5, and row 5 is Speed[2].
    QCOMPARE(m->rowCount(), 6);
    QCOMPARE(m->infoText(), QStringLiteral("notes"));
    QCOMPARE(m->syncConnection(), 3);
    // The stored default 1234 is shown with Decimal 2, which gives 12.34.
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("12.34"));
    QCOMPARE(m->data(m->index(3, 0)).toString(), QStringLiteral("Speed[0]"));
    QCOMPARE(m->data(m->index(5, 0)).toString(), QStringLiteral("Speed[2]"));
    QCOMPARE(m->data(m->index(5, 5)).toInt(), 2002);
    QVERIFY(m->entryKind(0));
    QVERIFY(!m->entryKind(2));
    // A synchronised recipe writes its shown values into the tags on load.
    QCOMPARE(getTagValue(301).toInt(), 1234);
}

void TestEntryTable::decimalsRoundTrip()
{
    m->setEntryText(m->index(0, 1), QStringLiteral("12.5"));
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("12.5"));
    QVERIFY(m->editState());
    // Shown 12.5 with two decimals goes out as 1250. The way back is checked with a raw 777, which
    // must show as 7.77.
    m->writeEntriesToTags(false);
    QCOMPARE(getTagValue(301).toInt(), 1250);
    setTagValue(301, 777);
    m->transferDataRecord(false, 1);
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("7.77"));
}

void TestEntryTable::edits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // The Flt element has Decimal 0, so 3.7 is kept as 4.
    QTest::newRow("float rounded") << 1 << "3.7" << "4";
    QTest::newRow("date, 19 characters") << 2 << "2024-02-29 08:05:09" << "2024-02-29 08:05:09";
    // The dateValidator test accepts this same text, yet the model does not store it: the cell
    // stays at its empty default.
    QTest::newRow("date, short form dropped") << 2 << "2024-2-29 8:5:9" << "";
    QTest::newRow("array element within limit") << 5 << "99" << "99";
    // 150 is over the limit of 100, so the cell still shows the default 7.
    QTest::newRow("array element above limit") << 5 << "150" << "7";
}

void TestEntryTable::edits()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    m->setEntryText(m->index(row, 1), text);
    QCOMPARE(m->data(m->index(row, 1)).toString(), stored);
}

void TestEntryTable::dateValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("leap day") << "2024-02-29 08:05:09" << true;
    QTest::newRow("short form") << "2024-2-29 8:5:9" << true;
    QTest::newRow("no leap day") << "2023-02-29 08:05:09" << false;
    // Years divisible by 100 are leap years only when 400 divides them too, so 1900 fails and 2000
    // passes.
    QTest::newRow("1900 not leap") << "1900-02-29 00:00:00" << false;
    QTest::newRow("2000 leap") << "2000-02-29 00:00:00" << true;
    QTest::newRow("april 31") << "2024-04-31 00:00:00" << false;
    QTest::newRow("hour 24") << "2024-01-01 24:00:00" << false;
    QTest::newRow("year 1599") << "1599-01-01 00:00:00" << false;
}

void TestEntryTable::dateValidator()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QValidator *v = m->validatorForRow(2);
    QVERIFY(v);
    // Asking twice for the same row must give the same validator object, not a new one per call.
    QCOMPARE(v, m->validatorForRow(2));
    // validate takes the text and the position by reference, so both must be modifiable variables.
    int pos = 0;
    QCOMPARE(v->validate(text, pos) == QValidator::Acceptable, acceptable);
}

void TestEntryTable::saveAndReload()
{
    QVERIFY(m->loadDataRecordValues(QStringLiteral("1"), QStringLiteral("1")));
    // Record 1 holds 500 in "1a0", shown as 5.00 in place of the default 12.34. Loading it must
    // not count as an edit.
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("5.00"));
    QVERIFY(!m->editState());
    // Row 4 is Speed[1], so the 42 is looked for in column "4a1" below.
    m->setEntryText(m->index(4, 1), QStringLiteral("42"));
    QVERIFY(m->saveAsDataRecord(QStringLiteral("1"), QStringLiteral("2")));
    // The apostrophe in the name would end an SQL string literal early if it were pasted in
    // unescaped.
    QVERIFY(m->saveDataRecord(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("it's new")));
    QSqlQuery q(QStringLiteral("select DisplayName, \"1a0\", \"4a1\" from DataRecords1 where Id = 2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("it's new"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("500"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("42"));
    QVERIFY(m->deleteDataRecord(QStringLiteral("1"), QStringLiteral("2")));
    QSqlQuery gone(QStringLiteral("select count(*) from DataRecords1 where Id = 2"));
    QVERIFY(gone.next());
    QCOMPARE(gone.value(0).toInt(), 0);
}

void TestEntryTable::readOnlyIsGrey()
{
    QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    // Passing true takes the editable flag away from the value cell, which was editable before the
    // call, and turns its text grey.
    m->setEditable(true);
    QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
    QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
}

QTEST_MAIN(TestEntryTable)
#include "tst_entrytable.moc"
