/*
 * Checks what a RecipeViewer shows, and which tag value it writes, against a small project that is
 * rebuilt for each test and each data row. init() fills the project writer, starts the fixture and
 * opens runtime.db as the default SQL connection, which the tests then use to change data behind
 * the viewer. show() creates the viewer and can pick a recipe as a user would. The tests compare
 * the grid model as plain string lists, and cleanup() undoes the viewer, the connection, the
 * fixture and the shared user tables in that order.
 */
#include "ComboBox.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RecipeViewer.h"
#include "TagApi.h"
#include "UserSight.h"
#include "UserTables.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTranslator>
#include <QtTest>

// The read-only recipe viewer over a written "runtime.db".
class TestRecipeViewer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each row of grid_data() too, so a change one row
    // makes to the database doesn't reach the next.
    void init();
    void cleanup();
    void grid_data();
    void grid();
    void missingColumnSkipsItsRow();
    void fixedRecipeWritesTag();
    void rightsAndRefresh();
    void translatedLabelsKeepIndex();

private:
    // The default of -1 leaves the selector untouched, for tests that set the recipe themselves.
    RecipeViewer *show(int recipe = -1);
    ProjectFixture *f = nullptr;
    RecipeViewer *viewer = nullptr;
};

namespace {
// Answers "Speed" in the viewer's context, as a translation file would.
class SpeedTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "RecipeViewer" && QByteArray(source) == "Speed")
            return QStringLiteral("Tempo");
        // A null string tells Qt that this translator has no entry, so other texts keep their
        // source wording.
        return QString();
    }
    // Nothing is loaded from a file, so the base class would report itself empty, and Qt sends no
    // language change event for an empty translator.
    bool isEmpty() const override { return false; }
};

ProjectWriter::RecipeElement element(int recipe, int id, const char *name, int count)
{
    ProjectWriter::RecipeElement e;
    e.recipe = recipe;
    e.id = id;
    e.name = QString::fromLatin1(name);
    e.arrayCount = count;
    return e;
}

// Reads one grid column from top to bottom. A cell without data gives an empty string, so a gap
// keeps its place in the list.
QStringList column(const QStandardItemModel *m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

QStringList headers(const QStandardItemModel *m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}
} // namespace

void TestRecipeViewer::init()
{
    f = new ProjectFixture;
    ProjectWriter::Tag t;
    t.id = 401;
    t.name = QStringLiteral("recipe");
    t.dataType = 4;
    t.length = 2;
    f->writer.tags << t;
    ProjectWriter &w = f->writer;
    w.recipes << ProjectWriter::Recipe{1, QStringLiteral("Mix"), 0, 0, {}, {}, {}, {}}
              << ProjectWriter::Recipe{2, QStringLiteral("Empty"), 0, 0, {}, {}, {}, {}}
              << ProjectWriter::Recipe{3, QStringLiteral("Zero"), 0, 0, {}, {}, {}, {}};
    // The counts must fit the values written below: recipe 1 has 1 + 1 + 3 = 5 cells, and each of
    // its records lists five values.
    w.recipeElements << element(1, 1, "A", 1) << element(1, 2, "B", 1) << element(1, 3, "C", 3)
                     << element(2, 1, "Speed", 2) << element(3, 1, "Kept", 1) << element(3, 2, "Dropped", 0);
    // Out of number order, with a row numbered 0 that no column shows.
    w.dataRecords << ProjectWriter::DataRecord{1, 2, QStringLiteral("Second"), {"a2", "b2", "c2_0", "c2_1", "c2_2"}}
                  << ProjectWriter::DataRecord{1, 0, QStringLiteral("Zero"), {"a0", "b0", "c0_0", "c0_1", "c0_2"}}
                  << ProjectWriter::DataRecord{1, 1, QStringLiteral("First"), {"a1", "b1", "c1_0", "c1_1", "c1_2"}}
                  << ProjectWriter::DataRecord{3, 1, QStringLiteral("Only"), {"k", "d"}};
    w.emptyRecordTables << 2;
    QVERIFY(f->start());
    // No connection name is given, so this becomes the default connection, the one a plain
    // QSqlQuery in the tests uses.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
}

void TestRecipeViewer::cleanup()
{
    delete viewer;
    viewer = nullptr;
    // The handle from database() is a temporary that is gone by the end of this statement, so none
    // is left in use when the connection is removed.
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    f->stop();
    delete f;
    f = nullptr;
    // These tables outlive a single test. The prompt must go as well, because rightsAndRefresh()
    // installs a lambda that refers to one of its local variables.
    UserTables::setLogonPrompt({});
    UserTables::instance().authorizationNumbers.clear();
    UserTables::instance().groupRights.clear();
}

// Call it once per test, as cleanup() deletes just the viewer stored last.
RecipeViewer *TestRecipeViewer::show(int recipe)
{
    viewer = new RecipeViewer;
    viewer->resize(500, 300);
    viewer->show();
    if (recipe != -1) {
        const int index = viewer->recipeSelector()->findData(recipe);
        viewer->recipeSelector()->setCurrentIndex(index);
        // Setting the index from code doesn't emit activated(), which a combo box keeps for a
        // user's choice, so the signal is sent by hand.
        emit viewer->recipeSelector()->activated(index);
        QCoreApplication::processEvents();
    }
    return viewer;
}

void TestRecipeViewer::grid_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("firstRecord");
    QTest::addColumn<QStringList>("lastRecord");

    // Record 2 was written before record 1, yet "First" must come first. C has a count of 3 and
    // gets the labels C[0] to C[2], while A and B, with a count of 1, carry no index.
    QTest::newRow("scalars and an array, records by number")
        << 1 << QStringList{"Entry name", "First", "Second"} << QStringList{"A", "B", "C[0]", "C[1]", "C[2]"}
        << QStringList{"a1", "b1", "c1_0", "c1_1", "c1_2"} << QStringList{"a2", "b2", "c2_0", "c2_1", "c2_2"};
    QTest::newRow("no records") << 2 << QStringList{"Entry name"} << QStringList{"Speed[0]", "Speed[1]"}
                                << QStringList{} << QStringList{};
    // An element with no array count adds a label the grid has no row for.
    QTest::newRow("array count 0") << 3 << QStringList{"Entry name", "Only"} << QStringList{"Kept"}
                                   << QStringList{"k"} << QStringList{"k"};
}

void TestRecipeViewer::grid()
{
    QFETCH(int, recipe);
    QFETCH(QStringList, header);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, firstRecord);
    QFETCH(QStringList, lastRecord);
    RecipeViewer *v = show(recipe);
    const QStandardItemModel *m = v->gridModel();
    QCOMPARE(v->numberField()->text(), QString::number(recipe));
    QCOMPARE(headers(m), header);
    QCOMPARE(column(m, 0), labels);
    // Recipe 2 has no records and so just the label column. For recipe 3 the first and last record
    // are the same column.
    if (m->columnCount() > 1) {
        QCOMPARE(column(m, 1), firstRecord);
        QCOMPARE(column(m, m->columnCount() - 1), lastRecord);
    }
    // Picking the same recipe again reads everything afresh.
    QSqlQuery q;
    // The column name joins element number and array index: "1a0" is element 1, index 0, the top
    // cell of recipe 1.
    QVERIFY(q.exec(QStringLiteral("update DataRecords1 set \"1a0\" = 'new' where Id = 1")));
    USER_CLICK(v->refreshButton());
    QCoreApplication::processEvents();
    // The model pointer was fetched before the click, so this also relies on the viewer refilling
    // the same model.
    if (recipe == 1)
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("new"));
}

void TestRecipeViewer::missingColumnSkipsItsRow()
{
    QSqlQuery q;
    // The table has "1a0" and "3a0" but no "2a0". B must stay blank without C's value moving up
    // into its row.
    for (const char *sql : {"insert into RecipeList (Id, DisplayName) values (4, 'Gap')",
                            "insert into Elements (RecipeId, Id, DisplayName, ArrayCount) values (4, 1, 'A', 1), "
                            "(4, 2, 'B', 1), (4, 3, 'C', 1)",
                            "create table DataRecords4 (Name text, DisplayName text, Id integer, Comment text, "
                            "\"1a0\" text, \"3a0\" text)",
                            "insert into DataRecords4 values ('x', 'One', 1, '', 'a', 'c')"})
        QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
    RecipeViewer *v = show(4);
    QCOMPARE(column(v->gridModel(), 0), (QStringList{"A", "B", "C"}));
    QCOMPARE(column(v->gridModel(), 1), (QStringList{"a", "", "c"}));
}

void TestRecipeViewer::fixedRecipeWritesTag()
{
    RecipeViewer *v = show();
    // The tag is set first, so that the recipe number set next has somewhere to be written.
    v->setRecipeTagId(401);
    v->setRecipeId(1);
    QCOMPARE(getTagValue(401).toInt(), 1);
    QVERIFY(!v->recipeSelector()->isEnabled());
    QCOMPARE(v->recipeSelector()->currentText(), QStringLiteral("Mix"));
    QCOMPARE(v->gridModel()->rowCount(), 5);
    // A number no recipe has shows recipe 0: nothing, number 0, tag 0.
    v->setRecipeId(99);
    QCOMPARE(v->numberField()->text(), QStringLiteral("0"));
    QCOMPARE(getTagValue(401).toInt(), 0);
    QCOMPARE(v->recipeSelector()->currentIndex(), -1);
    // The slot a tag change may reach selects by value.
    v->slot_recipeTagIdChanged(3, 0);
    QCOMPARE(v->numberField()->text(), QStringLiteral("3"));
    // Unlike setRecipeId(99), an unknown number arriving here leaves the shown recipe as it was.
    v->slot_recipeTagIdChanged(42, 0);
    QCOMPARE(v->numberField()->text(), QStringLiteral("3"));
}

void TestRecipeViewer::rightsAndRefresh()
{
    int prompts = 0;
    UserTables::setLogonPrompt([&] { ++prompts; });
    UserTables &u = UserTables::instance();
    u.authorizationNumbers[9] = 4;
    u.groupRights[7] = 0;
    u.currentGroup = 7;
    RecipeViewer *v = show();
    // With nothing picked, a refresh must leave the number field empty.
    USER_CLICK(v->refreshButton());
    QCOMPARE(v->numberField()->text(), QString());
    v->setAuthorizationId(9);
    const int index = v->recipeSelector()->findData(1);
    v->recipeSelector()->setCurrentIndex(index);
    emit v->recipeSelector()->activated(index);
    QCOMPARE(prompts, 1);
    QCOMPARE(v->recipeSelector()->currentIndex(), -1);
    QCOMPARE(v->gridModel()->rowCount(), 1);
    // Authorization 9 maps to number 4, and number n is bit n - 1 of the group's rights, hence the
    // shift by 3.
    u.groupRights[7] = 1u << 3;
    // The refused pick put the selector back to -1, so the index has to be set again.
    v->recipeSelector()->setCurrentIndex(index);
    emit v->recipeSelector()->activated(index);
    QCOMPARE(v->gridModel()->rowCount(), 5);
    // Hidden selector: the refresh button still re-reads the recipe.
    v->setShowRecipe(false);
    QVERIFY(!v->recipeSelector()->isVisible());
    QVERIFY(v->refreshButton()->isVisible());
    // cleanup() leaves currentGroup alone, so it is put back here.
    u.currentGroup = 0;
}

void TestRecipeViewer::translatedLabelsKeepIndex()
{
    SpeedTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The element name is translated before the index is added. Looked up whole, "Speed[0]" would
    // find no entry and stay untranslated.
    RecipeViewer *v = show(2);
    QCOMPARE(column(v->gridModel(), 0), (QStringList{"Tempo[0]", "Tempo[1]"}));
    QCoreApplication::removeTranslator(&translator);
}

// The test class has Q_OBJECT in a source file, so its moc output is included right after this.
QTEST_MAIN(TestRecipeViewer)
#include "tst_recipeviewer.moc"
