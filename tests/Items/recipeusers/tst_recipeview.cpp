/*
 * Drives RecipeView widgets against a generated project, an SQLite database and in-memory PLC
 * drivers, then checks the status line, selectors, tags and stored rows. QtTest runs init and
 * cleanup around each test and each data row, so the tables start out the same. Views come from
 * makeView, which lists them for deletion before the database and the fixture go. Most tests call
 * selectRecipe first and then pickRecord, because records are listed only for a chosen recipe. The
 * last tests work on large or random tables and check paging and the number of rows SQLite scans.
 */
#include "ComboBox.h"
#include "ConfirmDialog.h"
#include "EntryTableModel.h"
#include "HMIService.h"
#include "InputDialog.h"
#include "LineEdit.h"
#include "ScreenReading.h"
#include "PagedListModel.h"
#include "PanelAnswerer.h"
#include "ProjectFixture.h"
#include "PushButton.h"
#include "RecipeAdmin.h"
#include "RecipeHeaderView.h"
#include "RecipeList.h"
#include "RecipeTable.h"
#include "RecipeView.h"
#include "RecordingKeypad.h"
#include "RenameDialog.h"
#include "RuntimeGlobals.h"
#include "TagApi.h"
#include "UserSight.h"
#include "UserTables.h"
#include "ValueUpdate.h"

#include <QBitArray>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <random>

// The recipe editor item on a written "runtime.db" and the real tag service.
class TestRecipeView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordOperations_data();
    void recordOperations();
    void refreshEmptiesViewsOfRecipe();
    void tagSelection_data();
    void tagSelection();
    void transferGivesUp();
    void nameValidator_data();
    void nameValidator();
    void confirmDialogAnswers();
    void touchPanelKeypad();
    void textPrint();
    void pagePrint();
    void grab();
    void translatedNamesKeepIndex();
    void returnHomeEnd();
    void help_data();
    void help();
    void synchronise_data();
    void synchronise();
    void headerSplit_data();
    void headerSplit();
    void listNeedsDoubleTap();
    void largeTablesCostOnePage();
    void pagesGiveTheTableInRowOrder();
    void unreadRowsAreFoundByNumberAndName();
    void choosingARecipeScansEachTableOnce();

private:
    RecipeView *makeView();
    void selectRecipe(RecipeView *v, int recipe);
    static void pickRecord(RecipeView *v, int record);
    QStringList recordRows(int recipe);
    QString status(RecipeView *v) const { return v->statusBar->text(); }

    ProjectFixture *f = nullptr;
    // Owns the views of the running test. Cleanup deletes what is left; tests that need a fresh
    // view in each round empty the list themselves.
    QList<RecipeView *> views;
};

namespace {
// The name follows from the number, so tag 305 is "t305". Connection 0 is the default; only the
// flour and water tags pass 1.
ProjectWriter::Tag tag(int id, int type, int len, int connection = 0)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("t%1").arg(id);
    t.dataType = qint8(type);
    t.length = len;
    t.connection = connection;
    return t;
}

// The default value is what a new record starts with: saving a new record of recipe 7 untouched
// stores 5 and 3. A count above 1 gives one value row per array entry, shown as "Sugar[0]" and
// "Sugar[1]".
ProjectWriter::RecipeElement element(int recipe, int id, const char *name, const char *def, int tagId,
                                     int count = 1)
{
    ProjectWriter::RecipeElement e;
    e.recipe = recipe;
    e.id = id;
    e.name = QString::fromLatin1(name);
    e.defaultValue = QString::fromLatin1(def);
    e.tag = tagId;
    e.arrayCount = count;
    return e;
}

// Gives "number:name" for each item, such as "3:Tuesday", with the number taken from the item's
// data. It covers just the items the box holds at the moment and fetches no further pages.
QStringList selectorItems(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toString() + QLatin1Char(':') + box->itemText(i);
    return out;
}
} // namespace

// Fills the writer's lists, starts the fixture, opens the database from the fixture's directory
// and creates RecipeAdmin last. Views are made by the tests after all of this.
void TestRecipeView::init()
{
    f = new ProjectFixture;
    // 201 recipe number, 202 record number, 203 shared, 210 text print, 30x elements.
    f->writer.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"),
                                                       0, {}, 0};
    // The array tag of two matches the Sugar element's count of 2. Recipe 8 therefore has four
    // value rows, which is why its data records below carry four values each.
    ProjectWriter::Tag sugar = tag(305, 4, 2);
    sugar.count = 2;
    // Recipe 7's elements live in the memory PLC.
    ProjectWriter::Tag flour = tag(301, 4, 2, 1), water = tag(302, 4, 2, 1);
    flour.address = QStringLiteral("VW 0");
    water.address = QStringLiteral("VW 2");
    f->writer.tags << tag(201, 4, 2) << tag(202, 4, 2) << tag(203, 4, 2) << tag(210, 10, 400) << flour << water
                   << tag(303, 4, 2) << tag(304, 4, 2) << sugar;
    f->writer.recipes << ProjectWriter::Recipe{7, QStringLiteral("Dough"), 5, 0, QStringLiteral("Knead well"),
                                               QStringLiteral("Flash"), QStringLiteral("/r"), QStringLiteral("1.0")}
                      << ProjectWriter::Recipe{8, QStringLiteral("Bread"), 0, 0, QString(), {}, {}, {}};
    f->writer.recipeElements << element(7, 1, "Flour", "5", 301) << element(7, 2, "Water", "3", 302)
                             << element(8, 1, "Salt", "1", 303) << [] {
                                    // element() leaves the notes unset, so they are added here.
                                    // The help test expects this text when row 1, Yeast, is
                                    // current.
                                    ProjectWriter::RecipeElement e = element(8, 2, "Yeast", "2", 304);
                                    e.info = QStringLiteral("Add slowly");
                                    return e;
                                }()
                             << element(8, 3, "Sugar", "4", 305, 2);
    // Recipe 7 has a record table without rows, so the first record made in it gets number 1.
    f->writer.emptyRecordTables << 7;
    // Listed out of number order: the largest number is not the last row's.
    f->writer.dataRecords << ProjectWriter::DataRecord{8, 8, QStringLiteral("Eighth"), {"80", "81", "82", "83"}}
                          << ProjectWriter::DataRecord{8, 3, QStringLiteral("Tuesday"), {"30", "31", "32", "33"}}
                          << ProjectWriter::DataRecord{8, 1, QStringLiteral("Monday"), {"10", "11", "12", "13"}};
    QVERIFY(f->start());
    // No connection name is given, so this is the default connection. Queries built without a
    // database, as in recordRows and growTables, run on it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
    RecipeAdmin::create(&f->window);
}

// Tears down against the order of creation: views first, while the admin object, the database and
// the fixture they work with still exist.
void TestRecipeView::cleanup()
{
    qDeleteAll(views);
    views.clear();
    // RecipeAdmin was created with the fixture's window and has to go before the fixture. The
    // pointer is cleared because it is kept in static state that outlives this test.
    delete RecipeAdmin::state().instance;
    RecipeAdmin::state().instance = nullptr;
    // The handle returned here is a temporary that is gone at the end of the statement, so none is
    // held here when removeDatabase runs.
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    f->stop();
    delete f;
    f = nullptr;
    // The device type is global. The touch tests set it to 10, and without this reset the tests
    // after them would run as on a touch panel.
    setHMIDeviceType(0);
}

// The view is shown at once because clicks and visibility checks need it on screen. It does not
// wait for the window to be exposed; a test that depends on that waits itself.
RecipeView *TestRecipeView::makeView()
{
    auto *v = new RecipeView;
    v->resize(640, 400);
    v->show();
    views << v;
    return v;
}

// Chooses a recipe as the operator would and checks that it was read. The recipe must already be
// among the items the box has loaded, since findData does not look beyond them. A failed check
// returns from this helper only, not from the calling test.
void TestRecipeView::selectRecipe(RecipeView *v, int recipe)
{
    const int index = v->recipeNameComboBox->findData(recipe);
    QVERIFY(index >= 0);
    v->recipeNameComboBox->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for user actions, so it
    // is sent by hand.
    emit v->recipeNameComboBox->activated(index);
    QCOMPARE(status(v), QStringLiteral("The recipe is read"));
    // The load posts a language change, which puts the help text back.
    QCoreApplication::processEvents();
    QCOMPARE(status(v), QString());
}

// As the operator picks a record: the selector moves, then reports.
void TestRecipeView::pickRecord(RecipeView *v, int record)
{
    // Looks the record up by number, not by position: record 3 of recipe 8 sits in row 1. The
    // record must be listed, because a missing one gives index -1, which would then be set and
    // reported.
    const int index = v->dataRecordNameComboBox->findData(record);
    v->dataRecordNameComboBox->setCurrentIndex(index);
    emit v->dataRecordNameComboBox->activated(index);
}

// Gives the stored records in row order as "number:name:first,second", for example
// "3:Tuesday:30,31". Only the first two value columns are read. The column names are quoted
// because they begin with a digit.
QStringList TestRecipeView::recordRows(int recipe)
{
    QStringList rows;
    QSqlQuery q;
    const QString values = recipe == 7 ? QStringLiteral("\"1a0\", \"2a0\"") : QStringLiteral("\"1a0\", \"2a0\"");
    // A failed query returns a row of its own instead of an empty list, so it cannot pass for an
    // empty table.
    if (!q.exec(QStringLiteral("select Id, DisplayName, %1 from DataRecords%2 order by rowid").arg(values).arg(recipe)))
        return {QStringLiteral("query failed")};
    while (q.next())
        rows << QStringLiteral("%1:%2:%3,%4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    return rows;
}

// A step is "verb:argument|status". An "answer" step has no status: it sets the reply to questions
// raised by the steps after it. The remaining columns are the question texts in order, the stored
// rows, the selector's items and the final value of the record tag.
void TestRecipeView::recordOperations_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<QStringList>("steps"); // operation|status after it
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("selector");
    QTest::addColumn<int>("recordTag");

    const QString overwrite = QStringLiteral("Alpha\r\nexists, overwrite it?");
    // A new record is only pending: the selector lists it under number 1, but the table stays
    // empty and the tag stays 0 until it is saved.
    QTest::newRow("new on an empty table") << 7 << QStringList{"new:Alpha|Ready"} << QStringList{} << QStringList{}
                                           << QStringList{"1:Alpha"} << 0;
    // Saving the pending record asks nothing, stores the defaults 5 and 3 and writes its number to
    // the tag.
    QTest::newRow("save inserts") << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved"}
                                  << QStringList{} << QStringList{"1:Alpha:5,3"} << QStringList{"1:Alpha"} << 1;
    // The edit turns the first value from 5 into 9. The record is stored by then, so the second
    // save asks first, and OK leaves 9,3 in the table.
    QTest::newRow("second save asks, ok")
        << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved", "edit:0=9|", "answer:ok",
                            "save|The data record is saved"}
        << QStringList{overwrite} << QStringList{"1:Alpha:9,3"} << QStringList{"1:Alpha"} << 1;
    QTest::newRow("second save asks, cancel")
        << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved", "edit:0=9|", "answer:cancel",
                            "save|Error, action aborted!"}
        << QStringList{overwrite} << QStringList{"1:Alpha:5,3"} << QStringList{"1:Alpha"} << 1;
    // With no edit since the last save nothing is asked, and the message differs from that of a
    // real save.
    QTest::newRow("save without changes") << 7
                                          << QStringList{"new:Alpha|Ready", "save|The data record is saved",
                                                         "save|Data record saved"}
                                          << QStringList{} << QStringList{"1:Alpha:5,3"} << QStringList{"1:Alpha"} << 1;
    QTest::newRow("save without record") << 7 << QStringList{"save|Command now not possible!"} << QStringList{}
                                         << QStringList{} << QStringList{} << 0;
    QTest::newRow("new with a listed name")
        << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved", "new:Alpha|Data record name already assigned"}
        << QStringList{} << QStringList{"1:Alpha:5,3"} << QStringList{"1:Alpha"} << 1;
    // Names are compared with case, so "alpha" is free although "Alpha" is listed. It gets the
    // next number, 2.
    QTest::newRow("new differing in case")
        << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved", "new:alpha|Ready",
                            "save|The data record is saved"}
        << QStringList{} << QStringList{"1:Alpha:5,3", "2:alpha:5,3"} << QStringList{"1:Alpha", "2:alpha"} << 2;
    // A record's own name counts as taken as well, so renaming to the same text is refused and the
    // row stays as it was.
    QTest::newRow("rename to its own name")
        << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved", "rename:Alpha|Data record name already assigned"}
        << QStringList{} << QStringList{"1:Alpha:5,3"} << QStringList{"1:Alpha"} << 1;
    QTest::newRow("rename") << 7
                            << QStringList{"new:Alpha|Ready", "save|The data record is saved", "rename:Beta|Rename success!"}
                            << QStringList{} << QStringList{"1:Beta:5,3"} << QStringList{"1:Beta"} << 1;
    // The row and the selector item are gone afterwards, yet the record tag still holds 1, the
    // number of the deleted record.
    QTest::newRow("delete") << 7
                            << QStringList{"new:Alpha|Ready", "save|The data record is saved", "answer:ok",
                                           "delete|The data record is deleted"}
                            << QStringList{"Be sure to remove Dough:\r\nAlpha?"} << QStringList{} << QStringList{} << 1;
    QTest::newRow("delete, cancel") << 7
                                    << QStringList{"new:Alpha|Ready", "save|The data record is saved", "answer:cancel",
                                                   "delete|Error, action aborted!"}
                                    << QStringList{"Be sure to remove Dough:\r\nAlpha?"} << QStringList{"1:Alpha:5,3"}
                                    << QStringList{"1:Alpha"} << 1;
    // The pending record gives neither its number nor its name.
    QTest::newRow("new then save as") << 7 << QStringList{"new:Alpha|Ready", "saveas:Beta|The data record is saved"}
                                      << QStringList{} << QStringList{"1:Beta:5,3"} << QStringList{"1:Beta"} << 1;
    // Saving onto a listed name replaces that record after the question: number 1 stays and the
    // values become 5,4. The question is worded on one line here, unlike the one a plain save
    // asks.
    QTest::newRow("save as onto a listed name")
        << 7 << QStringList{"new:Alpha|Ready", "save|The data record is saved", "edit:1=4|", "answer:ok",
                            "saveas:Alpha|The data record is saved"}
        << QStringList{"Alpha exists, overwrite it?"} << QStringList{"1:Alpha:5,4"} << QStringList{"1:Alpha"} << 1;
    // Cancel discards the unsaved Alpha, so nothing is stored and Gamma takes over number 1 as the
    // new pending record.
    QTest::newRow("new with changes asks to save, cancel drops it")
        << 7 << QStringList{"new:Alpha|Ready", "edit:0=8|", "answer:cancel", "newask:Gamma|Ready"}
        << QStringList{"Save Dough's data record: \r\nAlpha?"} << QStringList{} << QStringList{"1:Gamma"} << 0;
    // Rows come as 8, 3, 1: a record listed before the last is stored, not new.
    QTest::newRow("largest listed number") << 8
                                           << QStringList{"select:3|The data record is read", "edit:0=8|", "answer:ok",
                                                          "save|The data record is saved"}
                                           << QStringList{"Tuesday\r\nexists, overwrite it?"}
                                           << QStringList{"8:Eighth:80,81", "3:Tuesday:8,31", "1:Monday:10,11"}
                                           << QStringList{"8:Eighth", "3:Tuesday", "1:Monday"} << 3;
}

void TestRecipeView::recordOperations()
{
    QFETCH(int, recipe);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, selector);
    QFETCH(int, recordTag);

    RecipeView *v = makeView();
    // The record buttons a project shows: new, save, save as and delete.
    QBitArray buttons(9);
    for (int bit : {1, 2, 3, 4})
        buttons.setBit(bit);
    v->setButtonStatus(buttons);
    // The tag is assigned before the recipe is chosen, so the writes that follow from the
    // selection can be seen in it.
    v->setDataRecordTagId(202);
    selectRecipe(v, recipe);
    QCOMPARE(getTagValue(202).toInt(), 0);
    PanelAnswerer answerer;
    for (const QString &step : qAsConst(steps)) {
        // For "edit:0=9|" this gives the verb "edit", the argument "0=9" and an empty expected
        // status. The status is everything after the first bar.
        const QString op = step.section(QLatin1Char('|'), 0, 0);
        const QString expected = step.section(QLatin1Char('|'), 1);
        const QString verb = op.section(QLatin1Char(':'), 0, 0);
        const QString arg = op.section(QLatin1Char(':'), 1);
        // The reply has to be set before the step that raises the question, because the answerer
        // responds while that step runs. There is no operation here, so no status is checked.
        if (verb == QLatin1String("answer")) {
            answerer.setOk(arg == QLatin1String("ok"));
            continue;
        }
        // An old message must not satisfy the comparison at the end of the step, for instance when
        // two saves in a row expect the same text.
        v->statusBar->clear();
        if (verb == QLatin1String("new") || verb == QLatin1String("saveas") || verb == QLatin1String("newask")) {
            USER_CLICK(verb == QLatin1String("saveas") ? v->saveAsButton : v->newButton);
            // The name dialog opens without blocking the click, so the test waits for it and then
            // drives its field and its OK slot directly.
            QTRY_VERIFY(v->inputDialog->isVisible());
            v->inputDialog->nameEdit->setText(arg);
            v->inputDialog->slot_buttonOk();
        } else if (verb == QLatin1String("save")) {
            USER_CLICK(v->saveButton);
        } else if (verb == QLatin1String("delete")) {
            USER_CLICK(v->deleteButton);
        } else if (verb == QLatin1String("rename")) {
            // The buttons switched on above do not include rename, so its slot is called instead
            // of a click.
            v->slot_renameButtonClicked();
            QVERIFY(v->renameDialog->isVisible());
            v->renameDialog->nameEdit->setText(arg);
            v->renameDialog->slot_buttonOk();
        } else if (verb == QLatin1String("edit")) {
            const int row = arg.section(QLatin1Char('='), 0, 0).toInt();
            // Column 1 holds the values: "0=9" puts the text 9 into the value cell of row 0. The
            // model must then report unsaved changes, on which the later questions depend.
            v->entryModel->setEntryText(v->entryModel->index(row, 1), arg.section(QLatin1Char('='), 1));
            QVERIFY(v->entryModel->editState());
        } else if (verb == QLatin1String("select")) {
            pickRecord(v, arg.toInt());
        }
        QTRY_COMPARE(status(v), expected);
        QVERIFY(!v->confirmDialog->isVisible() || verb == QLatin1String("edit"));
    }
    // Text, order and count all have to match, so a question too many fails as surely as a missing
    // one.
    QCOMPARE(answerer.texts, asked);
    QCOMPARE(recordRows(recipe), rows);
    // The file itself, through a read-only connection of its own.
    {
        // A second connection sees committed data only. A write left in an open transaction would
        // show in recordRows, which shares the application's connection, but not here.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file-reader"));
        file.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(file.open());
        QSqlQuery q(file);
        QVERIFY(q.exec(QStringLiteral("select Id, DisplayName, \"1a0\", \"2a0\" from DataRecords%1 order by rowid").arg(recipe)));
        QStringList fileRows;
        while (q.next())
            fileRows << QStringLiteral("%1:%2:%3,%4")
                            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        q.finish();
        file.close();
        QCOMPARE(fileRows, rows);
    }
    // Runs after the block above so that its database and query objects are gone; Qt warns about a
    // connection that is removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("file-reader"));
    QCOMPARE(selectorItems(v->dataRecordNameComboBox), selector);
    QCOMPARE(getTagValue(202).toInt(), recordTag);
    QVERIFY(!v->inputDialog->isVisible());
}

// The last two arguments of refreshDataRecordLists are a record number and whether it was added.
// Number 0 with false empties the list. Only views showing the named recipe react, which the third
// view on recipe 7 checks.
void TestRecipeView::refreshEmptiesViewsOfRecipe()
{
    RecipeView *a = makeView();
    RecipeView *b = makeView();
    RecipeView *other = makeView();
    selectRecipe(a, 8);
    selectRecipe(b, 8);
    selectRecipe(other, 7);
    pickRecord(a, 3);
    QCOMPARE(a->dataRecordNumberEdit->text(), QStringLiteral("3"));
    // Recipe 7 has no records, so an item is put in by hand; an empty list could not show that the
    // view was left alone.
    other->dataRecordNameComboBox->addItem(QStringLiteral("kept"), 1);

    // A record stored elsewhere shows up under a placeholder, keeping the selection.
    RecipeAdmin::refreshDataRecordLists(8, 9, true);
    QCOMPARE(selectorItems(a->dataRecordNameComboBox),
             (QStringList{"8:Eighth", "3:Tuesday", "1:Monday", "9:DataRecord_9"}));
    QCOMPARE(a->dataRecordNameComboBox->currentText(), QStringLiteral("Tuesday"));
    // One removed elsewhere leaves the other record selected.
    RecipeAdmin::refreshDataRecordLists(8, 1, false);
    QCOMPARE(a->dataRecordNameComboBox->currentText(), QStringLiteral("Tuesday"));
    QCOMPARE(selectorItems(b->dataRecordNameComboBox), (QStringList{"8:Eighth", "3:Tuesday", "9:DataRecord_9"}));

    RecipeAdmin::refreshDataRecordLists(8, 0, false);
    for (RecipeView *v : {a, b})
        QCOMPARE(v->dataRecordNameComboBox->count(), 0);
    QCOMPARE(selectorItems(other->dataRecordNameComboBox), QStringList{"1:kept"});
    // Emptying the list also clears the number field, although record 3 was still selected.
    QCOMPARE(a->dataRecordNumberEdit->text(), QString());
}

// Each row writes one value to one tag and gives the numbers both views must show and what the
// tags hold afterwards. With separate tags the record tag is first set to 77, a number no record
// has, so an overwrite can be told from a tag left alone.
void TestRecipeView::tagSelection_data()
{
    QTest::addColumn<int>("recipeTag");
    QTest::addColumn<int>("recordTag");
    QTest::addColumn<int>("writeTag");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("recipeNumber");
    QTest::addColumn<QString>("recordNumber");
    QTest::addColumn<int>("recipeTagAfter");
    QTest::addColumn<int>("recordTagAfter");

    // Choosing the recipe through its tag leaves the record tag alone: it keeps 77 and no record
    // is shown.
    QTest::newRow("recipe by tag") << 201 << 202 << 201 << 8 << "8" << "" << 8 << 77;
    // The record number is looked up in recipe 8, which the test selects through tag 201 first.
    // The tag then keeps the 1 that was written.
    QTest::newRow("record by tag") << 201 << 202 << 202 << 1 << "8" << "1" << 8 << 1;
    // One tag for both: the echo of a selection made by the tag keeps the number.
    QTest::newRow("shared tag selects both") << 203 << 203 << 203 << 8 << "8" << "8" << 8 << 8;
    // Recipe 7 exists but has no record 7. The recipe is shown without a record, and the shared
    // tag keeps its 7.
    QTest::newRow("shared tag, no such record") << 203 << 203 << 203 << 7 << "7" << "" << 7 << 7;
    // No recipe has number 3, and the shared tag is set to 0. With separate tags, as in the next
    // row, the recipe tag keeps the unknown 99 and only the record tag becomes 0.
    QTest::newRow("shared tag, no such recipe") << 203 << 203 << 203 << 3 << "" << "" << 0 << 0;
    QTest::newRow("unknown recipe clears") << 201 << 202 << 201 << 99 << "" << "" << 99 << 0;
}

void TestRecipeView::tagSelection()
{
    QFETCH(int, recipeTag);
    QFETCH(int, recordTag);
    QFETCH(int, writeTag);
    QFETCH(int, value);
    QFETCH(QString, recipeNumber);
    QFETCH(QString, recordNumber);
    QFETCH(int, recipeTagAfter);
    QFETCH(int, recordTagAfter);

    // Two views on the same tags, in construction order.
    RecipeView *first = makeView();
    RecipeView *second = makeView();
    for (RecipeView *v : {first, second}) {
        v->setRecipeTagId(recipeTag);
        v->setDataRecordTagId(recordTag);
    }
    // A record can be chosen only within a recipe, so recipe 8 is selected first and the test
    // waits until the view shows it.
    if (writeTag == 202) {
        QVERIFY(setTagValue(201, 8));
        f->distribute();
        QTRY_COMPARE(first->recipeNumberEdit->text(), QStringLiteral("8"));
    }
    // With a shared tag the 77 would itself count as a recipe number, so it is written for
    // separate tags only.
    if (recipeTag != recordTag)
        QVERIFY(setTagValue(recordTag, 77));
    // Delivers the 77 in a pass of its own, ahead of the write under test.
    f->distribute();
    QVERIFY(setTagValue(writeTag, value));
    f->distribute();
    // Echoes and further distribution passes change nothing.
    for (int i = 0; i < 3; ++i) {
        f->distribute();
        QCoreApplication::processEvents();
    }
    for (RecipeView *v : {first, second}) {
        QCOMPARE(v->recipeNumberEdit->text(), recipeNumber);
        QCOMPARE(v->dataRecordNumberEdit->text(), recordNumber);
    }
    QCOMPARE(getTagValue(recipeTag).toInt(), recipeTagAfter);
    QCOMPARE(getTagValue(recordTag).toInt(), recordTagAfter);
    // Checks that the values were loaded and not just the number: record 8 begins with 80 and
    // record 1 with 10.
    if (!recordNumber.isEmpty())
        QCOMPARE(first->entryModel->index(0, 1).data().toString(), value == 8 ? QStringLiteral("80") : QStringLiteral("10"));

    // The operator's own choice goes back to both tags.
    if (recipeTag != recordTag && !recipeNumber.isEmpty()) {
        // Recipe 7 is chosen by hand in the first view. The recipe tag must become 7 and the
        // record tag 0, since no record is selected in the new recipe.
        const int index = first->recipeNameComboBox->findData(7);
        first->recipeNameComboBox->setCurrentIndex(index);
        emit first->recipeNameComboBox->activated(index);
        QCOMPARE(getTagValue(recipeTag).toInt(), 7);
        QCOMPARE(getTagValue(recordTag).toInt(), 0);
        f->distribute();
        // The second view is never touched directly. It follows because the first one wrote the
        // tag and a distribution pass delivered it.
        QTRY_COMPARE(second->recipeNumberEdit->text(), QStringLiteral("7"));
    }
}

void TestRecipeView::transferGivesUp()
{
    // Every round runs out the same way: no need for half a second each.
    struct Rounds {
        // The round length is static and shared by all views. The destructor puts the old value
        // back even when a failing check leaves the function early.
        int saved = RecipeView::transferRoundMs();
        ~Rounds() { RecipeView::setTransferRoundMs(saved); }
    } rounds;
    RecipeView::setTransferRoundMs(20);
    RecipeView *v = makeView();
    selectRecipe(v, 7);
    // The PLC never answers for the recipe's tags.
    addRecipeNotifyTag(7);
    for (PlcMemoryDriver *d : PlcMemoryDriver::instances()) {
        // While these qualities stay pending the read group of recipe 7 never becomes ready, so
        // the transfer has to use up its rounds.
        d->setPendingQuality(ProjectFixture::variableOf(301), 225);
        d->setPendingQuality(ProjectFixture::variableOf(302), 225);
    }
    QVERIFY(!isReadGroupReady(7));
    // The link is up: a distribution pass that carries an update notes it.
    for (PlcMemoryDriver *d : PlcMemoryDriver::instances()) {
        d->setLinkState(0, 2);
        d->pushUpdate(ProjectFixture::variableOf(301), ValueUpdate::WriteResult, 0);
    }
    f->distribute();
    QVERIFY(v->entryModel->isTransferReady(7));
    v->slot_toPlcButtonClicked();
    QCOMPARE(status(v), QStringLiteral("Writing the data record to PLC..."));
    // A second start while busy does nothing.
    v->slot_fromPlcButtonClicked();
    QCOMPARE(status(v), QStringLiteral("Writing the data record to PLC..."));
    // The entries went to the PLC all the same.
    bool written = false;
    for (PlcMemoryDriver *d : PlcMemoryDriver::instances())
        for (const auto &w : d->writes())
            written = written || w.first == ProjectFixture::variableOf(301);
    QVERIFY(written);
    // The time given is only an upper limit, reckoned with 500 ms rounds. The check returns as
    // soon as the text appears, much sooner with rounds of 20 ms.
    QTRY_COMPARE_WITH_TIMEOUT(status(v), QStringLiteral("Error, action aborted!"),
                              (RecipeView::TransferRetries + 10) * 500 * 3);
    // Not blocked: From PLC runs to its end.
    v->slot_fromPlcButtonClicked();
    QCOMPARE(status(v), QStringLiteral("Getting the data record from PLC..."));
    QTRY_COMPARE(status(v), QStringLiteral("Comparison completed"));
}

// Covers the forbidden characters and the length limit: 40 characters pass and 41 do not. Empty
// text is Intermediate, so it can still be typed on. Blanks alone pass the validator; it is the OK
// slot that refuses them.
void TestRecipeView::nameValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("plain") << "Batch 1" << int(QValidator::Acceptable);
    QTest::newRow("ampersand") << "a&b" << int(QValidator::Invalid);
    QTest::newRow("less than") << "a<b" << int(QValidator::Invalid);
    QTest::newRow("greater than") << "a>b" << int(QValidator::Invalid);
    QTest::newRow("apostrophe") << "it's" << int(QValidator::Invalid);
    QTest::newRow("double quote") << "a\"b" << int(QValidator::Invalid);
    QTest::newRow("40 characters") << QString(40, QLatin1Char('x')) << int(QValidator::Acceptable);
    QTest::newRow("41 characters") << QString(41, QLatin1Char('x')) << int(QValidator::Invalid);
    QTest::newRow("empty") << "" << int(QValidator::Intermediate);
    QTest::newRow("blanks only") << "   " << int(QValidator::Acceptable);
}

void TestRecipeView::nameValidator()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    InputDialog input(QStringLiteral("New data record"));
    RenameDialog rename(QStringLiteral("Rename"), 4);
    QCOMPARE(rename.numberEdit->text(), QStringLiteral("4"));
    QVERIFY(!rename.numberEdit->isEnabled());
    for (QLineEdit *edit : {static_cast<QLineEdit *>(input.nameEdit), static_cast<QLineEdit *>(rename.nameEdit)}) {
        // validate() takes text and position by reference and may change them, so each field gets
        // its own copy.
        QString t = text;
        int pos = 0;
        QCOMPARE(int(edit->validator()->validate(t, pos)), state);
        QCOMPARE(edit->maxLength(), 40);
    }
    // OK with blanks only is refused: the field empties, nothing is emitted.
    QSignalSpy inputOk(&input, &InputDialog::clickOK);
    QSignalSpy renameOk(&rename, &RenameDialog::clickOK);
    input.nameEdit->setText(text);
    rename.nameEdit->setText(text);
    input.slot_buttonOk();
    rename.slot_buttonOk();
    const bool usable = !text.trimmed().isEmpty();
    QCOMPARE(inputOk.count(), usable ? 1 : 0);
    QCOMPARE(renameOk.count(), usable ? 1 : 0);
    // setText is bound by the maximum length and not by the validator: "a&b" stays whole, while 41
    // characters are cut to 40.
    QCOMPARE(input.nameEdit->text(), usable ? text.left(40) : QString());
    // Three blanks are added below, so 37 characters are the most that fit the limit of 40 without
    // being cut.
    if (usable && text.size() <= 37) {
        input.nameEdit->setText(QStringLiteral("  ") + text + QStringLiteral(" "));
        rename.nameEdit->setText(QStringLiteral("  ") + text + QStringLiteral(" "));
        // The two dialogs differ here: InputDialog gives the name without outer blanks, and
        // RenameDialog gives it as typed.
        QCOMPARE(input.name(), text.trimmed());
        QCOMPARE(rename.name(), QStringLiteral("  ") + text + QStringLiteral(" "));
    }
    input.setTitle(QStringLiteral("Save as"));
    QCOMPARE(input.windowTitle(), QStringLiteral("Save as"));
    QCOMPARE(input.nameLabel->text(), QStringLiteral("Data record name(Save as):"));
}

// Covers two uses of the dialog. The first is shown, reports each button through clickOK and stays
// open; the second is run with exec and closes with a result.
void TestRecipeView::confirmDialogAnswers()
{
    ConfirmDialog own(QStringLiteral("Sure?"), true);
    QCOMPARE(own.windowTitle(), QStringLiteral(" "));
    QSignalSpy answers(&own, &ConfirmDialog::clickOK);
    auto *box = own.findChild<QDialogButtonBox *>();
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    USER_CLICK(box->button(QDialogButtonBox::Ok));
    // OK reports the current mode and Cancel reports 0. The three clicks therefore give 0, then 3
    // after this change, then 0 again.
    own.mode = 3;
    USER_CLICK(box->button(QDialogButtonBox::Ok));
    USER_CLICK(box->button(QDialogButtonBox::Cancel));
    QCOMPARE(answers.count(), 3);
    QCOMPARE(answers.at(0).at(0).toInt(), 0);
    QCOMPARE(answers.at(1).at(0).toInt(), 3);
    QCOMPARE(answers.at(2).at(0).toInt(), 0);
    // Neither button closes this dialog. Whoever receives the answer has to hide it.
    QVERIFY(own.isVisible());
    // Escape rejects the standard way and reports no answer.
    QTest::keyClick(&own, Qt::Key_Escape);
    QVERIFY(!own.isVisible());
    QCOMPARE(answers.count(), 3);

    ConfirmDialog modal(QStringLiteral("Really?"), false);
    QString unseen;
    // exec() blocks, so the click is queued beforehand and runs inside the dialog's own event
    // loop.
    QTimer::singleShot(0, &modal, [&] {
        QPushButton *ok = modal.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // If something covers the button the dialog is rejected instead. exec() then returns and
        // the test fails with the reason rather than waiting forever.
        unseen = UserSight::obstacle(ok);
        if (unseen.isEmpty())
            UserSight::click(ok);
        else
            modal.reject();
    });
    const int answer = modal.exec();
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen));
    QCOMPARE(answer, int(QDialog::Accepted));
    // Names are shown as plain text.
    modal.setText(QStringLiteral("<b>x</b>"));
    QCOMPARE(modal.textLabel->textFormat(), Qt::PlainText);
}

void TestRecipeView::touchPanelKeypad()
{
    setHMIDeviceType(10);
    QVERIFY(isTouchDevice());
    RecordingKeypad keypad;
    RecipeView *v = makeView();
    selectRecipe(v, 8);
    pickRecord(v, 1);
    QCOMPARE(v->dataRecordNumberEdit->text(), QStringLiteral("1"));
    // Row 1 of column 1 is the Yeast value, which is 11 in record 1. The keypad must open with
    // that text.
    const QRect cell = v->recipeTable->visualRect(v->entryModel->index(1, 1));
    QVERIFY_USER_SEES_AT(v->recipeTable->viewport(), cell.center());
    QTest::mouseClick(v->recipeTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(keypad.shown.size(), 1);
    QCOMPARE(keypad.shown.first(), int(KeypadSeam::Numeric));
    QVERIFY(keypad.calls.contains(QStringLiteral("text 11")));
    QVERIFY(keypad.calls.contains(QStringLiteral("base 10")));
    // Confirming writes the text through to the model and marks the record as changed, just as an
    // edit in the cell would.
    keypad.confirm(QStringLiteral("12"));
    QCOMPARE(v->entryModel->index(1, 1).data().toString(), QStringLiteral("12"));
    QVERIFY(v->entryModel->editState());
    // A read-only view opens nothing.
    v->setEditable(false);
    QVERIFY_USER_SEES_AT(v->recipeTable->viewport(), cell.center());
    QTest::mouseClick(v->recipeTable->viewport(), Qt::LeftButton, {}, cell.center());
    // Gives a keypad that was queued to open the chance to do so before the count is checked
    // again.
    QCoreApplication::processEvents();
    QCOMPARE(keypad.shown.size(), 1);
}

void TestRecipeView::textPrint()
{
    RecipeView *v = makeView();
    selectRecipe(v, 8);
    pickRecord(v, 3);
    QCOMPARE(v->entryModel->rowCount(), 4);

    // The arguments are the target tag and the interval. 100 is asked for here, and the timer runs
    // at 200.
    v->startPrintRecipeData({QStringLiteral("210"), QStringLiteral("100")});
    QVERIFY(v->textPrintTimer()->isActive());
    QCOMPARE(v->textPrintTimer()->interval(), 200);
    // The timer's slot is called directly, so each block can be checked without waiting. One call
    // writes at most six lines, and the first block spends three of them on its heading.
    v->slot_timer_print();
    const QStringList first = getTagValue(210).toString().split(QLatin1Char('\n'));
    QCOMPARE(first.size(), 7); // six lines, each ending in a line feed
    QCOMPARE(first.at(1), QStringLiteral("Recipe name:Bread"));
    QCOMPARE(first.at(2), QStringLiteral("Data record name:Tuesday"));
    QCOMPARE(first.at(3), QStringLiteral("Salt:30"));
    QCOMPARE(first.at(4), QStringLiteral("Yeast:31"));
    QCOMPARE(first.at(5), QStringLiteral("Sugar[0]:32"));
    QVERIFY(v->textPrintTimer()->isActive());
    v->slot_timer_print();
    // Three of the four values went out in the first block, so only the last is left. The new text
    // replaces the old in the tag, and the timer stops once nothing remains.
    QCOMPARE(getTagValue(210).toString(), QStringLiteral("Sugar[1]:33\n"));
    QVERIFY(!v->textPrintTimer()->isActive());

    // A second start stops a running print; a tag below -1 is refused.
    v->startPrintRecipeData({QStringLiteral("210"), QStringLiteral("&pound;500")});
    QVERIFY(v->textPrintTimer()->isActive());
    v->startPrintRecipeData({QStringLiteral("210"), QStringLiteral("500")});
    QVERIFY(!v->textPrintTimer()->isActive());
    // The refusal is shown as a message that needs an answer, so the answerer has to exist before
    // the call.
    PanelAnswerer answerer;
    v->startPrintRecipeData({QStringLiteral("-2"), QStringLiteral("500")});
    QCOMPARE(answerer.texts, QStringList{"There is no tag for sending data!\nPlease choose a tag!"});
    QVERIFY(!v->textPrintTimer()->isActive());
}

void TestRecipeView::pagePrint()
{
    RecipeView *v = makeView();
    selectRecipe(v, 8);
    pickRecord(v, 3);
    PanelAnswerer answerer;
    // An unsaved change blocks printing: the next call only shows a message and leaves no file
    // name behind.
    v->entryModel->setEntryText(v->entryModel->index(0, 1), QStringLiteral("9"));
    v->printRecipe();
    QVERIFY(v->lastPrintFile().isEmpty());
    // Picking the record again offers to save the change; Cancel reloads it.
    answerer.setOk(false);
    pickRecord(v, 3);
    QCOMPARE(answerer.texts,
             (QStringList{"The value of the current recipe has been changed!\nPlease save the recipe first!",
                          "Save Bread's data record Tuesday?"}));
    QCOMPARE(v->entryModel->index(0, 1).data().toString(), QStringLiteral("30"));
    QVERIFY(!v->entryModel->editState());
    // Printing works now that Cancel has dropped the edit and the stored 30 is back.
    v->printRecipe();
    const QString file = v->lastPrintFile();
    QVERIFY(file.startsWith(projectDirectory() + QStringLiteral("/recipe_1(")));
    QVERIFY(file.endsWith(QStringLiteral(").png")));
    QImage page(file);
    QCOMPARE(page.size(), QSize(1168, 1702));
    QCOMPARE(page.depth(), 1);
    // The external check runs only where the tool is installed; otherwise the size and depth
    // checks above have to do.
    const QString checker = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (!checker.isEmpty()) {
        QProcess p;
        p.start(checker, {QStringLiteral("-v"), file});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("1168 x 1702 image, 1-bit grayscale")), qPrintable(out));
        QCOMPARE(p.exitCode(), 0);
    }
    // Exactly one picture exists, so the refused attempt wrote none either.
    QCOMPARE(QDir(projectDirectory()).entryList({QStringLiteral("recipe_*.png")}).size(), 1);
    // m comes from the image's resolution: at 100 dpi the rule under the
    // footer runs from x = 78.
    const int m = int(QImage(1, 1, QImage::Format_RGB32).logicalDpiY() * 0.7874015748031495);
    if (QImage(1, 1, QImage::Format_RGB32).logicalDpiY() == 100)
        QCOMPARE(m, 78);
    // With a margin of 78 the rule lies in pixel row 1702 - 78 - 1 = 1623. It is black from x = 78
    // to 1168 - 78 - 1 = 1089, and the pixels just outside, 77 and 1090, must be white.
    const int bottom = 1702 - m - 1;
    QCOMPARE(qGray(page.pixel(m, bottom)), 0);
    QCOMPARE(qGray(page.pixel(m - 1, bottom)), 255);
    QCOMPARE(qGray(page.pixel(1168 - m - 1, bottom)), 0);
    QCOMPARE(qGray(page.pixel(1168 - m, bottom)), 255);
}

void TestRecipeView::grab()
{
    RecipeView *v = makeView();
    v->resize(640, 400);
    selectRecipe(v, 8);
    pickRecord(v, 1);
    QCoreApplication::processEvents();
    QCOMPARE(v->recipeNameComboBox->currentText(), QStringLiteral("Bread"));
    QCOMPARE(v->dataRecordNameComboBox->currentText(), QStringLiteral("Monday"));
    QCOMPARE(v->recipeNumberEdit->text(), QStringLiteral("8"));
    QCOMPARE(v->dataRecordNumberEdit->text(), QStringLiteral("1"));
    QCOMPARE(status(v), QStringLiteral("The data record is read"));
    // The grab must have exactly the size the view was given, so no minimum size of its contents
    // may push it beyond 640 x 400.
    const QImage shot = v->grab().toImage();
    QCOMPARE(shot.size(), QSize(640, 400));
    QVERIFY(shot.save(QDir::homePath() + QStringLiteral("/recipeview.png")));
}

namespace {
// Answers two names in the view's context, as a translation file would.
class RecipeTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means there is no translation, and Qt then shows the source text. Other
        // contexts and names therefore stay as they are.
        if (QByteArray(context) != "RecipeView")
            return QString();
        if (QByteArray(source) == "Sugar")
            return QStringLiteral("Zucker");
        if (QByteArray(source) == "Bread")
            return QStringLiteral("Brot");
        return QString();
    }
    // A QTranslator with no file loaded reports itself as empty, and installing an empty one sends
    // no language change event.
    bool isEmpty() const override { return false; }
};
} // namespace

void TestRecipeView::translatedNamesKeepIndex()
{
    RecipeTranslator translator;
    QCoreApplication::installTranslator(&translator);
    RecipeView *v = makeView();
    selectRecipe(v, 8);
    // The array index is added after translation: the translator knows "Sugar" but not "Sugar[0]",
    // so the lookup must use the bare name.
    QCOMPARE(v->entryModel->index(2, 0).data().toString(), QStringLiteral("Zucker[0]"));
    QCOMPARE(v->entryModel->index(3, 0).data().toString(), QStringLiteral("Zucker[1]"));
    // The item is found by its number, which does not change with the language, while its text
    // does.
    QCOMPARE(v->recipeNameComboBox->itemText(v->recipeNameComboBox->findData(8)), QStringLiteral("Brot"));
    QCOMPARE(v->entryModel->index(0, 0).data().toString(), QStringLiteral("Salt"));
    QCoreApplication::removeTranslator(&translator);
}

// Return opens an editor and closes it again; Home and End jump to the
// first and last value.
void TestRecipeView::returnHomeEnd()
{
    RecipeView *v = makeView();
    selectRecipe(v, 8);
    pickRecord(v, 1);
    QAbstractItemView *entries = v->entryView;
    QCOMPARE(entries, static_cast<QAbstractItemView *>(v->recipeTable));
    // An open editor is found through indexWidget, which returns the editor of the current cell,
    // or null if there is none.
    auto editing = [entries] { return entries->indexWidget(entries->currentIndex()) != nullptr; };
    entries->setCurrentIndex(v->entryModel->index(1, 1));
    QTest::keyClick(entries, Qt::Key_Return);
    QVERIFY(editing());
    QTest::keyClick(entries, Qt::Key_Return);
    // The editor may go only after events have run, so its closing is waited for.
    QTRY_VERIFY(!editing());
    QCOMPARE(entries->currentIndex(), v->entryModel->index(1, 1));

    // End must land on row 3, the second Sugar value, and stay in the value column.
    QTest::keyClick(entries, Qt::Key_End);
    QCOMPARE(entries->currentIndex(), v->entryModel->index(3, 1));
    QTest::keyClick(entries, Qt::Key_Home);
    QCOMPARE(entries->currentIndex(), v->entryModel->index(0, 1));
    // Home on row 0 moves nothing, so the keys' mark of an open editor
    // stays and Return closes rather than opens.
    QTest::keyClick(entries, Qt::Key_Home);
    QTest::keyClick(entries, Qt::Key_Return);
    QVERIFY(!editing());
    QCOMPARE(entries->currentIndex(), v->entryModel->index(0, 1));
    QTest::keyClick(entries, Qt::Key_Return);
    QVERIFY(editing());
}

// The text depends on what had the focus when help was pressed. Coming from the entries, it is the
// notes of the current element, or nothing if there are none. Otherwise it is the notes of the
// recipe.
void TestRecipeView::help_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<int>("row"); // current value row; -1 none
    QTest::addColumn<bool>("entryLostFocus");
    QTest::addColumn<QString>("shown");
    QTest::newRow("recipe notes") << 7 << -1 << false << "Knead well";
    QTest::newRow("element notes") << 8 << 1 << true << "Add slowly";
    QTest::newRow("element without notes") << 8 << 0 << true << "";
    QTest::newRow("no current row") << 8 << -1 << true << "";
    QTest::newRow("no recipe") << 0 << -1 << false << "Command now not possible!";
}

void TestRecipeView::help()
{
    QFETCH(int, recipe);
    QFETCH(int, row);
    QFETCH(bool, entryLostFocus);
    QFETCH(QString, shown);
    RecipeView *v = makeView();
    QBitArray buttons(9);
    buttons.setBit(0);
    v->setButtonStatus(buttons);
    QVERIFY(v->helpButton->isVisible());
    if (recipe) {
        selectRecipe(v, recipe);
        if (recipe == 8)
            pickRecord(v, 1);
    }
    // An invalid index leaves the view without a current cell, which is what row -1 stands for.
    v->entryView->setCurrentIndex(row >= 0 ? v->entryModel->index(row, 1) : QModelIndex());
    // Where the focus was when the press on help takes it decides: the
    // entries, or anything else.
    v->activateWindow();
    // A widget gets the keyboard focus only in an active window, so without this wait the focus
    // check below could fail.
    QVERIFY(QTest::qWaitForWindowActive(v));
    QWidget *from = entryLostFocus ? static_cast<QWidget *>(v->entryView) : v->recipeNameComboBox;
    from->setFocus();
    QTRY_VERIFY(from->hasFocus());
    USER_CLICK(v->helpButton);
    QCOMPARE(status(v), shown);
}

// Recipe 7 takes over its tag values and counts as changed. Recipe 8 refuses, and without a recipe
// the command is not possible.
void TestRecipeView::synchronise_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("changed");
    QTest::newRow("recipe synchronised with its tags") << 7 << "Comparison completed" << true;
    QTest::newRow("recipe kept apart from its tags") << 8 << "Error, action aborted!" << false;
    QTest::newRow("no recipe") << 0 << "Command now not possible!" << false;
}

void TestRecipeView::synchronise()
{
    QFETCH(int, recipe);
    QFETCH(QString, shown);
    QFETCH(bool, changed);
    RecipeView *v = makeView();
    QBitArray buttons(9);
    buttons.setBit(5);
    v->setButtonStatus(buttons);
    QVERIFY(v->synchronizeButton->isVisible());
    if (recipe)
        selectRecipe(v, recipe);
    // The rows of both recipes are kept for comparison: synchronising may change the values in the
    // view but not the tables.
    const QStringList before = recordRows(7) + recordRows(8);
    USER_CLICK(v->synchronizeButton);
    QCOMPARE(status(v), shown);
    QCOMPARE(v->entryModel->editState(), changed);
    // Nothing is stored.
    QCOMPARE(recordRows(7) + recordRows(8), before);
}

// Positions within a pixel of the boundary must hit the handle from either side. The left edge of
// the first column must not, as there is no column before it to resize.
void TestRecipeView::headerSplit_data()
{
    QTest::addColumn<int>("offset"); // from the boundary of the first two columns
    QTest::addColumn<bool>("fromLeadingEdge"); // the offset counts from x = 0
    QTest::addColumn<bool>("split");
    QTest::newRow("end of the first column") << -1 << false << true;
    QTest::newRow("start of the second column") << 1 << false << true;
    QTest::newRow("middle of the first column") << -100 << false << false;
    QTest::newRow("leading edge of the first column") << 1 << true << false;
}

void TestRecipeView::headerSplit()
{
    QFETCH(int, offset);
    QFETCH(bool, fromLeadingEdge);
    QFETCH(bool, split);
    RecipeView *v = makeView();
    selectRecipe(v, 8);
    auto *header = qobject_cast<RecipeHeaderView *>(v->recipeTable->horizontalHeader());
    QVERIFY(header);
    const int boundary = header->sectionViewportPosition(0) + header->sectionSize(0);
    // Makes sure that 100 pixels left of the boundary still lies well inside the first column and
    // not near its other edge.
    QVERIFY(boundary > 150);
    const int x = fromLeadingEdge ? offset : boundary + offset;
    // sectionHandleAt gives -1 where there is no handle and otherwise the section that a drag
    // would resize.
    QCOMPARE(header->sectionHandleAt(x) != -1, split);
    const QPoint at(x, header->height() / 2);
    QVERIFY_USER_SEES_AT(header->viewport(), at);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at);
    // WA_SetCursor is set while a widget has a cursor of its own. The press lands on the header,
    // but the split cursor is put on the whole table, and the release must take it off again.
    QCOMPARE(v->recipeTable->testAttribute(Qt::WA_SetCursor), split);
    if (split)
        QCOMPARE(v->recipeTable->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!v->recipeTable->testAttribute(Qt::WA_SetCursor));
}

// On a touch panel the value list opens the keypad on a double tap only.
void TestRecipeView::listNeedsDoubleTap()
{
    setHMIDeviceType(10);
    QVERIFY(isTouchDevice());
    RecordingKeypad keypad;
    RecipeView *v = makeView();
    // Switches from table to list before anything is loaded, so entryView is the list for the rest
    // of the test.
    v->setUseTable(false);
    QCOMPARE(v->entryView, static_cast<QAbstractItemView *>(v->recipeList));
    selectRecipe(v, 8);
    pickRecord(v, 1);
    // The list shows a single column of its model, so the index has to use that column for
    // visualRect to be valid.
    const QModelIndex value = v->recipeList->model()->index(1, v->recipeList->modelColumn());
    const QRect cell = v->recipeList->visualRect(value);
    QVERIFY(cell.isValid());
    QVERIFY_USER_SEES_AT(v->recipeList->viewport(), cell.center());
    QTest::mouseClick(v->recipeList->viewport(), Qt::LeftButton, {}, cell.center());
    // A single tap must open nothing, even after pending events have run.
    QCoreApplication::processEvents();
    QCOMPARE(keypad.shown.size(), 0);
    QTest::mouseDClick(v->recipeList->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(keypad.shown.size(), 1);
    QCOMPARE(keypad.shown.first(), int(KeypadSeam::Numeric));
    QVERIFY(keypad.calls.contains(QStringLiteral("text 11")));
    keypad.confirm(QStringLiteral("14"));
    QCOMPARE(v->entryModel->index(1, 1).data().toString(), QStringLiteral("14"));
}

namespace {
// Appends `rows` data records to recipe `recipe` (numbered from `first`)
// and as many recipes, in one transaction.
void growTables(int recipe, int first, int rows)
{
    QSqlDatabase db = QSqlDatabase::database();
    // A check that fails in here leaves only this helper, so a caller has to look at
    // currentTestFailed() to stop. The single transaction spares a disk write for each row.
    QVERIFY(db.transaction());
    QSqlQuery record;
    QVERIFY(record.prepare(QStringLiteral("insert into DataRecords%1 (Name, DisplayName, Id) values (?, ?, ?)").arg(recipe)));
    QSqlQuery list;
    QVERIFY(list.prepare(QStringLiteral("insert into RecipeList (Id, DisplayName) values (?, ?)")));
    for (int k = 0; k < rows; ++k) {
        // Running the statement starts positional binding over, so it is prepared once and bound
        // anew for each row.
        record.addBindValue(QStringLiteral("DATA_%1").arg(first + k));
        record.addBindValue(QStringLiteral("Batch %1").arg(first + k));
        record.addBindValue(first + k);
        QVERIFY(record.exec());
        // Recipe numbers are shifted by 1000 to stay clear of recipes 7 and 8: with first = 100
        // they start at 1100.
        list.addBindValue(1000 + first + k);
        list.addBindValue(QStringLiteral("Recipe %1").arg(first + k));
        QVERIFY(list.exec());
    }
    QVERIFY(db.commit());
}

// The "number:name" rows of a data record table in row order.
QStringList tableRows(int recipe)
{
    // Uses the same form as selectorItems, so the two lists can be compared directly.
    QStringList rows;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select Id, DisplayName from DataRecords%1 order by rowid").arg(recipe)))
        return {QStringLiteral("query failed")};
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    return rows;
}
} // namespace

// The first screen of a view costs the same over a table of 2,000 rows as
// over one of 20,000: the lists hold what they show, not the tables.
void TestRecipeView::largeTablesCostOnePage()
{
    QList<int> recordItems, recipeItems;
    int grown = 0;
    for (int rows : {2000, 20000}) {
        // Continues the numbering where the last round stopped: 2000 records from 100, then 18000
        // from 2100. No number is used twice, and the table grows to the size wanted.
        growTables(8, 100 + grown, rows - grown);
        if (QTest::currentTestFailed())
            return;
        grown = rows;
        RecipeView *v = makeView();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        selectRecipe(v, 8);
        recordItems << v->dataRecordNameComboBox->count();
        recipeItems << v->recipeNameComboBox->count();
        // The view goes before the table grows again, so the next round measures a newly made one.
        qDeleteAll(views);
        views.clear();
    }
    // A list that read its whole table would hold ten times as many items in the second round, so
    // equal counts show that only a first page was read.
    QCOMPARE(recordItems.first(), recordItems.last());
    QCOMPARE(recipeItems.first(), recipeItems.last());
    QVERIFY2(recordItems.first() < 2000, qPrintable(QString::number(recordItems.first())));
    QVERIFY2(recipeItems.first() < 2000, qPrintable(QString::number(recipeItems.first())));
}

// Generated tables read as the list asks for more while records are deleted
// and added: the items are the table's rows of the moment it was read, in row
// order, less those deleted since, each once; an added record is listed once.
void TestRecipeView::pagesGiveTheTableInRowOrder()
{
    // The fixed seed gives the same tables and the same steps in each run, so a failing case can
    // be repeated by its number.
    QRandomGenerator random(80005);
    QSqlQuery q;
    for (int run = 0; run < 12; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        QVERIFY(q.exec(QStringLiteral("delete from DataRecords8")));
        // Numbers in no order; rows past several pages.
        const int rows = random.bounded(700);
        QList<int> numbers;
        // Numbers run from 10 to 708 at most and added records start at 5000, so the two groups
        // never overlap. A run may also have no rows at all.
        for (int k = 0; k < rows; ++k)
            numbers << 10 + k;
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(random.generate()));
        QSqlDatabase::database().transaction();
        for (int n : qAsConst(numbers)) {
            q.prepare(QStringLiteral("insert into DataRecords8 (Name, DisplayName, Id) values (?, ?, ?)"));
            q.addBindValue(QStringLiteral("DATA_%1").arg(n));
            q.addBindValue(QStringLiteral("R%1").arg(random.bounded(1000000)));
            q.addBindValue(n);
            QVERIFY(q.exec());
        }
        QSqlDatabase::database().commit();
        // Taken before the view exists, this is the state the list has to reproduce. Deletions
        // below are removed from it, and additions are kept apart.
        QStringList expected = tableRows(8);
        RecipeView *v = makeView();
        selectRecipe(v, 8);
        QAbstractItemModel *m = v->dataRecordNameComboBox->model();
        QStringList added;
        int next = 5000;
        // Stops after 40 steps, or earlier once the list is read to its end. Each step reads a
        // page, deletes a record or adds one.
        for (int step = 0; step < 40 && m->canFetchMore(QModelIndex()); ++step) {
            switch (random.bounded(3)) {
            case 0:
                m->fetchMore(QModelIndex());
                break;
            case 1: {
                if (expected.isEmpty())
                    break;
                // As the recipe functions delete a record and tell the views.
                const int at = random.bounded(expected.size());
                const int n = expected.takeAt(at).section(QLatin1Char(':'), 0, 0).toInt();
                QVERIFY(q.exec(QStringLiteral("delete from DataRecords8 where Id = %1").arg(n)));
                RecipeAdmin::refreshDataRecordLists(8, n, false);
                break;
            }
            default:
                q.prepare(QStringLiteral("insert into DataRecords8 (Name, DisplayName, Id) values (?, ?, ?)"));
                q.addBindValue(QStringLiteral("DATA_%1").arg(next));
                q.addBindValue(QStringLiteral("New %1").arg(next));
                q.addBindValue(next);
                QVERIFY(q.exec());
                // The record is listed straight away, while its row also waits at the end of the
                // table. Later pages must not bring it in a second time.
                RecipeAdmin::refreshDataRecordLists(8, next, true);
                added << QString::number(next);
                ++next;
                break;
            }
        }
        while (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
        QStringList fromTable;
        QStringList addedItems;
        // Splits the items by number into those of the original table and those added. For added
        // ones only the number is kept, since such a record can be listed under a placeholder
        // name.
        for (const QString &item : selectorItems(v->dataRecordNameComboBox)) {
            if (added.contains(item.section(QLatin1Char(':'), 0, 0)))
                addedItems << item.section(QLatin1Char(':'), 0, 0);
            else
                fromTable << item;
        }
        QVERIFY2(fromTable == expected, qPrintable(where));
        // A record listed twice would make this list longer than the one expected, so duplicates
        // are caught too.
        QVERIFY2(addedItems == added, qPrintable(where));
        qDeleteAll(views);
        views.clear();
    }
}

// A record past the pages read is still chosen by its number from a tag,
// and its name still counts as taken.
void TestRecipeView::unreadRowsAreFoundByNumberAndName()
{
    // Adds the numbers 100 to 3099, so 3050 and 3090 lie far beyond the first page.
    growTables(8, 100, 3000);
    RecipeView *v = makeView();
    QBitArray buttons(9);
    buttons.setBit(1);
    v->setButtonStatus(buttons);
    v->setDataRecordTagId(202);
    selectRecipe(v, 8);
    // The test means something only if the record is not loaded yet.
    QVERIFY(v->dataRecordNameComboBox->findData(3050) < 0);
    QVERIFY(setTagValue(202, 3050));
    f->distribute();
    QTRY_COMPARE(v->dataRecordNumberEdit->text(), QStringLiteral("3050"));
    QCOMPARE(v->dataRecordNameComboBox->currentText(), QStringLiteral("Batch 3050"));

    // The first name exists in a row that has not been read and must be refused. The second is
    // free and must be accepted.
    for (const QString &name : {QStringLiteral("Batch 3090"), QStringLiteral("Batch 9999")}) {
        v->statusBar->clear();
        USER_CLICK(v->newButton);
        QTRY_VERIFY(v->inputDialog->isVisible());
        v->inputDialog->nameEdit->setText(name);
        v->inputDialog->slot_buttonOk();
        if (name.endsWith(QLatin1String("3090"))) {
            QTRY_COMPARE(status(v), QStringLiteral("Data record name already assigned"));
        } else {
            QTRY_COMPARE(v->dataRecordNameComboBox->currentText(), name);
            // The new number is the largest in the whole table plus one, 3099 + 1, and not one
            // derived from the loaded items.
            QCOMPARE(v->dataRecordNumberEdit->text(), QStringLiteral("3100"));
        }
    }
}

namespace {
// The rows SQLite steps through in whole-table scans on the connection,
// table by table of the statements that ran them, while it is alive: in
// all, and in the one statement that stepped furthest.
class ScanCount
{
public:
    ScanCount()
    {
        // The driver's handle is a QVariant that holds the sqlite3 pointer, so data() is the
        // address of that pointer. This holds only for the SQLite driver.
        handle = *static_cast<sqlite3 *const *>(QSqlDatabase::database().driver()->handle().data());
        // SQLite keeps one trace callback per connection and a new one replaces the old, so only
        // one counter can be active at a time. It is registered with its own address and must not
        // be copied or moved.
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, &ScanCount::finished, this);
    }
    ~ScanCount() { sqlite3_trace_v2(handle, 0, nullptr, nullptr); }
    // Tables are stored in lower case, and one that was never scanned gives 0.
    int steps(const QString &table) const { return counted.value(table.toLower()); }
    int furthest(const QString &table) const { return longest.value(table.toLower()); }
    QString all() const
    {
        QStringList out;
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            out << it.key() + QLatin1Char('=') + QString::number(it.value());
        return out.join(QLatin1Char(' '));
    }

private:
    // SQLite calls this when a statement finishes and passes the statement as the third argument.
    static int finished(unsigned, void *self, void *statement, void *)
    {
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        // The last argument sets the counter back to zero, so a statement that is run again
        // reports only its new steps.
        const int n = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        const QString sql = QString::fromUtf8(sqlite3_sql(stmt)).toLower();
        // Only the first table after "from" is credited, so an insert that selects from another
        // table counts for the one it reads. A statement without "from" is listed under its own
        // text.
        const QRegularExpression from(QStringLiteral("\\bfrom\\s+(\\w+)"));
        const QRegularExpressionMatch m = from.match(sql);
        // Statements that find their rows by key have no scan steps and leave no entry.
        if (n > 0) {
            auto *count = static_cast<ScanCount *>(self);
            const QString table = m.hasMatch() ? m.captured(1) : sql;
            count->counted[table] += n;
            count->longest[table] = qMax(count->longest.value(table), n);
        }
        return 0;
    }
    sqlite3 *handle = nullptr;
    // The sum over all statements, which shows whether a table was gone through more than once.
    QMap<QString, int> counted;
    // The largest count of a single statement, for tables that several statements may each scan
    // part of the way.
    QMap<QString, int> longest;
};
} // namespace

// Over tables of generated sizes (elements of other recipes, data records
// and recipes listed before and after the one chosen): choosing a recipe
// steps through the elements' table once, through the recipe list no
// further than the recipe's own row in any statement, and through no data
// record table.
void TestRecipeView::choosingARecipeScansEachTableOnce()
{
    QRandomGenerator random(80054);
    QSqlQuery q;
    for (int run = 0; run < 6; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        const int elements = random.bounded(3000);
        const int records = random.bounded(3000);
        const int before = random.bounded(2000);
        QVERIFY(QSqlDatabase::database().transaction());
        // Clears what the last run added, so table sizes do not pile up. Recipe 8, its elements
        // and its three original records stay.
        QVERIFY(q.exec(QStringLiteral("delete from RecipeList where Id <> 8")));
        QVERIFY(q.exec(QStringLiteral("delete from Elements where RecipeId <> 8")));
        QVERIFY(q.exec(QStringLiteral("delete from DataRecords8 where Id >= 100")));
        // The recipe numbers lie between 1000 and 5999, so none of these elements belongs to
        // recipe 8.
        for (int k = 0; k < elements; ++k)
            QVERIFY(q.exec(QStringLiteral("insert into Elements (RecipeId, Id, DisplayName) values (%1, 1, 'x')")
                               .arg(1000 + random.bounded(5000))));
        for (int k = 0; k < records; ++k)
            QVERIFY(q.exec(QStringLiteral("insert into DataRecords8 (Name, DisplayName, Id) values ('D', 'R%1', %2)")
                               .arg(k).arg(100 + k)));
        // Recipe 8 moved behind `before` other recipes, more behind it.
        QVERIFY(q.exec(QStringLiteral("create temp table kept as select * from RecipeList where Id = 8")));
        // The list is emptied and refilled with recipe 8 put back after the first group. The
        // numbers from 2000 and from 9001 never meet, since neither group reaches 2000 rows.
        QVERIFY(q.exec(QStringLiteral("delete from RecipeList")));
        for (int k = 0; k < before; ++k)
            QVERIFY(q.exec(QStringLiteral("insert into RecipeList (Id, DisplayName) values (%1, 'r')").arg(2000 + k)));
        QVERIFY(q.exec(QStringLiteral("insert into RecipeList select * from temp.kept")));
        QVERIFY(q.exec(QStringLiteral("drop table temp.kept")));
        for (int k = random.bounded(2000); k > 0; --k)
            QVERIFY(q.exec(QStringLiteral("insert into RecipeList (Id, DisplayName) values (%1, 'r')").arg(9000 + k)));
        QVERIFY(QSqlDatabase::database().commit());
        QSqlQuery count(QStringLiteral("select count(*) from Elements"));
        QVERIFY(count.next());
        // Recipe 8 alone has three elements, so the count is at least 3. A second full scan would
        // exceed it even then: twice 3 - 1 steps is 4.
        const int elementRows = count.value(0).toInt();
        RecipeView *v = makeView();
        // The list read as far as the recipe, as the operator scrolls to it.
        QVERIFY2(v->recipeItems->fetchNumber(8), qPrintable(where));
        const int index = v->recipeNameComboBox->findData(8);
        QVERIFY2(index >= 0, qPrintable(where));
        {
            // Counting begins after the setup, the count query and the paging above, and ends with
            // this block. The recipe is chosen by hand because selectRecipe would also process
            // events within the count.
            ScanCount scans;
            v->recipeNameComboBox->setCurrentIndex(index);
            emit v->recipeNameComboBox->activated(index);
            QCOMPARE(status(v), QStringLiteral("The recipe is read"));
            // Each scan looks at every row but the first, which it starts on.
            QVERIFY2(scans.steps(QStringLiteral("Elements")) <= elementRows,
                     qPrintable(where + QLatin1Char(' ') + scans.all()));
            // With before = 5 recipe 8 is the sixth row: a scan starts on the first and needs five
            // steps to reach it, within the limit of 6.
            QVERIFY2(scans.furthest(QStringLiteral("RecipeList")) <= before + 1,
                     qPrintable(where + QLatin1Char(' ') + scans.all()));
            QVERIFY2(scans.steps(QStringLiteral("DataRecords8")) == 0, qPrintable(where + QLatin1Char(' ') + scans.all()));
        }
        // The element list is the recipe's own, in the table's order.
        QCOMPARE(selectorItems(v->elementNameComboBox),
                 QStringList({QStringLiteral("-1:"), QStringLiteral("1:Salt"), QStringLiteral("2:Yeast"),
                              QStringLiteral("3:Sugar")}));
        // The view must be gone before the next run empties and refills the tables it reads from.
        qDeleteAll(views);
        views.clear();
    }
}

QTEST_MAIN(TestRecipeView)
#include "tst_recipeview.moc"
