/*
 * Exercises the recipe system functions end to end: each takes one comma separated argument
 * string, works on tags and on the scene's "runtime.db", and reports through a status tag. Before
 * every test and every data row, init() starts a new project, fills the database and creates the
 * RecipeAdmin instance; cleanup() takes all of it down again. In these tests status 4 is a
 * finished request, 12 a refused or failed one and 2 a transfer still running. Queries without a
 * named connection share the default one that init() opens. Questions and export prompts are
 * answered by hooks, which record what the operator would have seen.
 */
#include "FolderListing.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RecipeAdmin.h"
#include "RecipeCsvExport.h"
#include "RefusingDisk.h"
#include "TagApi.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

REFUSING_DISK_ISOLATE_AT_LOAD();

// Recipe system functions and the CSV export on a scene's "runtime.db".
class TestRecipes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAndLoad();
    void overwriteRules_data();
    void overwriteRules();
    void withoutTagSync();
    void recipesReadWhenFirstUsed();
    void longListSetUpInTurns();
    void readFromPlcSavesRecord();
    void readFromPlcRecordRange_data();
    void readFromPlcRecordRange();
    void deleteEverything();
    void recordNames();
    void tooManyArgumentsDropStatus();
    void importReportsFailure();
    void csvBytes();
    void csvEveryRecipeOneFile();
    void csvExistingAndMissing();
    void csvFileNames_data();
    void csvFileNames();
    void csvRefusedAppendLeavesNoPart();
    void csvInsideTheSceneOnlyIntoItsOwnFiles_data();
    void csvInsideTheSceneOnlyIntoItsOwnFiles();

private:
    int status() const { return getTagValue(StatusTag).toInt(); }
    QString cell(int recipe, int record, const char *column);
    void exportTo(const QString &folder);

    // The same number is written out as the last argument in the strings the tests pass, such as
    // "1,9,0,0,203", so a change here must be made there too.
    static constexpr int StatusTag = 203;
    ProjectFixture *f = nullptr;
    // Texts passed to the confirm hook, in the order asked. init() empties the list, so a test can
    // compare the whole of it.
    QStringList questions;
    // Read by the hook at the moment of the question, so a test may set it at any time after
    // init() and before the call that asks.
    bool confirmAnswer = false;
    // Emptied by init() and not by exportTo(), unlike the list below.
    QStringList warnings;
    QStringList told; // what the operator was told of a finished export
};

namespace {
// A count above 1 makes an array tag, as for "arr" with its three elements.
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

void TestRecipes::init()
{
    f = new ProjectFixture;
    // 201, 202 and 206 are the tags the recipe elements below refer to; 204 and 205 take the texts
    // of recordNames().
    f->writer.tags << tag(201, "speed", 5, 4) << tag(202, "temp", 5, 4) << tag(StatusTag, "status", 5, 4)
                   << tag(204, "rname", 10, 40) << tag(205, "dname", 10, 40) << tag(206, "arr", 5, 4, 3);
    QVERIFY(f->start());
    // No connection name is given, so this becomes the default connection, the one every plain
    // QSqlQuery in this class uses.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
    QSqlQuery q;
    // The records of recipe N lie in the table DataRecordsN, with one column for each element and
    // array index. Element 2 of recipe 1 has an ArrayCount of 3 and so needs the columns 2a0, 2a1
    // and 2a2. Recipe 1 is synchronised offline and recipe 2 is not, which withoutTagSync() relies
    // on. Recipe 3 is listed without elements or a record table, for the export that must fail.
    const char *sql[] = {
        "create table RecipeList (Id integer, DisplayName text, SynchronizeOffline integer, "
        "SynchronizeConnection integer, InfomationText text)",
        "insert into RecipeList values (1, 'Mix', 1, 0, ''), (2, 'Plain', 0, 0, ''), (3, 'No table', 1, 0, '')",
        "create table Elements (RecipeId integer, Id integer, DisplayName text, DefaultValue text, Decimal integer, "
        "Tag integer, TagType integer, ArrayCount integer, InformationText text)",
        "insert into Elements values (1, 1, 'Speed', '0', 0, 201, 5, 1, ''), (1, 2, 'Arr', '0', 0, 206, 5, 3, ''), "
        "(2, 1, 'Temp', '0', 0, 202, 5, 1, '')",
        "create table DataRecords1 (Name text, DisplayName text, Id integer, Comment text, \"1a0\" text, "
        "\"2a0\" text, \"2a1\" text, \"2a2\" text)",
        "insert into DataRecords1 values ('r1', 'First, best', 1, '', '11', '1', '2', '3')",
        "create table DataRecords2 (Name text, DisplayName text, Id integer, Comment text, \"1a0\" text)",
        "insert into DataRecords2 values ('r', 'Only', 4, '', '44')",
    };
    // SQLite takes one statement per exec() here, and each table has to exist before its rows go
    // in. A failure prints the statement itself.
    for (const char *s : sql)
        QVERIFY2(q.exec(QString::fromLatin1(s)), s);
    // Comes after the tables are filled, because the start already reads RecipeList.
    RecipeAdmin::create(&f->window);
    questions.clear();
    warnings.clear();
    confirmAnswer = false;
    RecipeAdmin::setConfirmHook([this](const QString &text) {
        questions << text;
        return confirmAnswer;
    });
}

// The hooks go first, as the confirm hook holds a pointer to this object. The RecipeAdmin instance
// goes before the database and the project it was created on.
void TestRecipes::cleanup()
{
    RecipeAdmin::setConfirmHook({});
    RecipeCsvExport::resetPrompts();
    // The pointer is cleared as well as the object deleted, so that the state, which outlives a
    // test, does not carry a dangling instance into the next init().
    delete RecipeAdmin::state().instance;
    RecipeAdmin::state().instance = nullptr;
    {
        // removeDatabase() wants no QSqlDatabase object of the connection left in use, so the
        // handle lives and dies inside this block.
        QSqlDatabase::database().close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    f->stop();
    delete f;
    f = nullptr;
}

QString TestRecipes::cell(int recipe, int record, const char *column)
{
    QSqlQuery q;
    // Table and column names cannot be bound, so they are put into the text; the quotes are needed
    // because names such as 1a0 begin with a digit.
    q.prepare(QStringLiteral("select \"%1\" from DataRecords%2 where Id = ?").arg(QLatin1String(column)).arg(recipe));
    q.addBindValue(record);
    if (!q.exec() || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

void TestRecipes::saveAndLoad()
{
    setTagValue(201, 77);
    QList<QVariant> arr{5, 6, 7};
    QVERIFY(setArrayTagValues(206, &arr, 3, false));
    // Recipe 1, record 9, overwrite 0, and the status tag last. Record 9 does not exist yet, so
    // overwrite 0 does not stop it, and with no name given it is stored as DATA_9.
    recipeSaveDataRecord(QStringLiteral("1,9,0,0,203"));
    QCOMPARE(status(), 4);
    QCOMPARE(cell(1, 9, "Name"), QStringLiteral("DATA_9"));
    QCOMPARE(cell(1, 9, "1a0"), QStringLiteral("77"));
    QCOMPARE(cell(1, 9, "2a2"), QStringLiteral("7"));
    // Changes the tag away from 77, so that finding 77 again after the load proves it came from
    // the record.
    setTagValue(201, 1);
    // The record number may come from a tag.
    setTagValue(202, 9);
    // No arg() follows, so "202%1" reaches the function as written. Tag 202 was just set to 9,
    // which makes this a load of record 9.
    recipeLoadDataRecord(QStringLiteral("1,202%1,203"));
    QCOMPARE(status(), 4);
    QCOMPARE(getTagValue(201).toInt(), 77);
    // There is no record 50, which is a failure and not an empty load.
    recipeLoadDataRecord(QStringLiteral("1,50,203"));
    QCOMPARE(status(), 12);
}

void TestRecipes::overwriteRules_data()
{
    QTest::addColumn<int>("overwrite");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("expectStatus");
    QTest::addColumn<QString>("expectValue");
    QTest::newRow("no") << 0 << false << 12 << "11";
    QTest::newRow("yes") << 1 << false << 4 << "99";
    // Declining is not a failure: the status is 4 just as for a save, and only the stored value,
    // still 11, shows that nothing was written. With overwrite 0 the same untouched record gives
    // 12.
    QTest::newRow("ask, declined") << 2 << false << 4 << "11";
    QTest::newRow("ask, accepted") << 2 << true << 4 << "99";
}

void TestRecipes::overwriteRules()
{
    QFETCH(int, overwrite);
    QFETCH(bool, confirm);
    QFETCH(int, expectStatus);
    QFETCH(QString, expectValue);
    confirmAnswer = confirm;
    setTagValue(201, 99);
    // Record 1 already exists with 11 in its first column, so every row of the data meets the
    // overwrite rule.
    recipeSaveDataRecord(QStringLiteral("1,1,%1,0,203").arg(overwrite));
    QCOMPARE(status(), expectStatus);
    QCOMPARE(cell(1, 1, "1a0"), expectValue);
    if (overwrite == 2)
        QCOMPARE(questions, QStringList{QStringLiteral("Overwrite Recipe1 DataRecord1?")});
}

// Recipe 2 has SynchronizeOffline 0. Loading, saving and sending its tags are each refused with
// 12, even though record 4 exists.
void TestRecipes::withoutTagSync()
{
    recipeLoadDataRecord(QStringLiteral("2,4,203"));
    QCOMPARE(status(), 12);
    recipeSaveDataRecord(QStringLiteral("2,5,1,0,203"));
    QCOMPARE(status(), 12);
    recipeSetDataRecordTagsToPLC(QStringLiteral("2,203"));
    QCOMPARE(status(), 12);
    // The combined transfer does not need tag synchronisation.
    recipeSetDataRecordToPLC(QStringLiteral("2,4,0,203"));
    QCOMPARE(status(), 4);
    // Record 4 holds 44 for element 1, and that element belongs to tag 202.
    QCOMPARE(getTagValue(202).toInt(), 44);
    // This direction ends within the call, unlike the read in readFromPlcSavesRecord(), which
    // stays open until the tags are updated.
    QVERIFY(!RecipeAdmin::state().transferInProgress);
}

// Generated recipe lists: the start reads only the recipes it sets up, and
// every other recipe answers as the list says when it is first asked for.
void TestRecipes::recipesReadWhenFirstUsed()
{
    // The fixed seed gives the same lists on every run, so a failing case number can be
    // reproduced.
    QRandomGenerator random(80051);
    QSqlQuery q;
    for (int run = 0; run < 20; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        QVERIFY(q.exec(QStringLiteral("delete from RecipeList")));
        // number -> flags.
        QMap<int, int> flags;
        QSet<int> setUp;
        const int count = random.bounded(60);
        for (int k = 0; k < count; ++k) {
            // Gives -2 to 79: zero and negative numbers are in the list on purpose and must never
            // count as recipes.
            const int id = random.bounded(-2, 80);
            if (flags.contains(id))
                continue;
            const int f = random.bounded(8);
            const int connection = random.bounded(2);
            flags.insert(id, f);
            // A recipe is set up at the start when flag 1 is on, or when flag 4 is on and it has a
            // connection. Flags 4 with connection 1 qualifies; flags 4 with connection 0 does not
            // and is left until someone asks.
            if (id > 0 && ((f & 1) || ((f & 4) && connection > 0)))
                setUp.insert(id);
            q.prepare(QStringLiteral("insert into RecipeList values (?, 'R', ?, ?, '')"));
            q.addBindValue(id);
            q.addBindValue(f);
            q.addBindValue(connection);
            QVERIFY(q.exec());
        }
        // The instance init() made has read the old list, so a new one has to start on the
        // generated rows.
        delete RecipeAdmin::state().instance;
        RecipeAdmin::create(&f->window);
        // Taken before any question is asked, since a question may itself cause a recipe to be
        // read.
        const QList<int> read = RecipeAdmin::state().synchronizedRecipes.keys();
        QVERIFY2(QSet<int>(read.begin(), read.end()) == setUp, qPrintable(where));
        for (int ask = 0; ask < 40; ++ask) {
            // Reaches from -3 to 84, beyond both ends of the list, so that unlisted numbers are
            // asked for too; these must answer false to both questions.
            const int n = random.bounded(-3, 85);
            const bool exists = n > 0 && flags.contains(n);
            const int fl = flags.value(n);
            // Flags 1 gives synchronised and online, flags 3 gives synchronised and offline, and
            // flags 2 alone gives not synchronised yet still online, because flag 2 counts only
            // together with flag 1.
            const bool synchronized = exists && (fl & 1);
            // A recipe synchronised offline has its tags taken off at the start.
            const bool online = exists && !(synchronized && (fl & 2));
            const QString at = where + QStringLiteral(", recipe %1 flags %2").arg(n).arg(fl);
            QVERIFY2(isRecipeSynchronized(n) == synchronized, qPrintable(at));
            QVERIFY2(isRecipeTagsOnline(n) == online, qPrintable(at));
        }
    }
}

// A generated recipe list longer than one turn of the start (numbers
// repeated, flags and connections at random): the start returns before it
// has looked at every row, the rest is set up in later turns of the event
// loop, and then each recipe's synchronisation, tags and connection are
// those of one reading of the whole list in row order, whatever was asked
// for meanwhile.
void TestRecipes::longListSetUpInTurns()
{
    QRandomGenerator random(80055);
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("delete from RecipeList")));
    QMap<int, bool> synchronized;
    QMap<int, bool> online;
    QMap<int, int> connections;
    // One transaction for all the rows; otherwise each insert would be a commit of its own and the
    // fixture would take far too long.
    QVERIFY(QSqlDatabase::database().transaction());
    QVERIFY(q.prepare(QStringLiteral("insert into RecipeList values (?, 'R', ?, ?, '')")));
    const int rows = 120000;
    for (int k = 0; k < rows; ++k) {
        // 120000 rows share about 30000 numbers, so a number comes up some four times on average.
        // The upper end also fits the short that the connection functions take.
        const int id = random.bounded(-2, 30000);
        // Nine rows in ten have no flags, so most rows have to be looked at without setting
        // anything up.
        const int flags = random.bounded(10) == 0 ? random.bounded(8) : 0;
        const int connection = random.bounded(3);
        q.addBindValue(id);
        q.addBindValue(flags);
        q.addBindValue(connection);
        QVERIFY(q.exec());
        // A row that sets nothing up is passed over and does not reset what an earlier row with
        // the same number has set.
        if (id <= 0 || !((flags & 1) || ((flags & 4) && connection > 0)))
            continue;
        // The last qualifying row decides synchronisation and tags, but a connection is replaced
        // only by another row that has one. If recipe 8 has flags 4 with connection 2 and later
        // flags 1, it ends up synchronised, online and still on connection 2.
        synchronized[id] = flags & 1;
        online[id] = !((flags & 1) && (flags & 2));
        if ((flags & 4) && connection > 0)
            connections[id] = connection;
    }
    QVERIFY(QSqlDatabase::database().commit());
    delete RecipeAdmin::state().instance;
    RecipeAdmin::state().instance = nullptr;
    // The connections are set to 0 while no instance exists, so a value found later must have been
    // set by the start under test.
    for (int id : connections.keys())
        setRecipeSyncConnection(short(id), 0);
    RecipeAdmin::create(&f->window);
    // The event loop has not run since create(), so fewer recipes than expected shows that the
    // start came back with work left.
    QVERIFY2(RecipeAdmin::state().synchronizedRecipes.size() < synchronized.size(),
             qPrintable(QString::number(RecipeAdmin::state().synchronizedRecipes.size())));
    // The answers are not looked at here. The calls are made in the middle of the set-up to see
    // that they leave the end result as it should be.
    for (int ask = 0; ask < 50; ++ask)
        isRecipeSynchronized(random.bounded(1, 30000));
    // The first recipe that differs from the reading of the whole list.
    const auto differs = [&]() -> QString {
        const RecipeAdmin::State &st = RecipeAdmin::state();
        for (auto it = synchronized.cbegin(); it != synchronized.cend(); ++it) {
            const int id = it.key();
            // The key is looked for separately, since value() gives false for a missing recipe and
            // that would pass for one listed as not synchronised.
            if (!st.synchronizedRecipes.contains(id) || st.synchronizedRecipes.value(id) != it.value()
                || st.recipeTagsOnline.value(id) != online.value(id)
                || getRecipeSyncConnection(short(id)) != connections.value(id))
                return QStringLiteral("recipe %1").arg(id);
        }
        return QString();
    };
    // Runs the event loop and compares again until no recipe differs or 20 seconds have gone by;
    // without the loop the later turns would never come.
    QTRY_COMPARE_WITH_TIMEOUT(differs(), QString(), 20000);
    for (auto it = synchronized.cbegin(); it != synchronized.cend(); ++it) {
        QCOMPARE(isRecipeSynchronized(it.key()), it.value());
        QCOMPARE(isRecipeTagsOnline(it.key()), online.value(it.key()));
    }
}

void TestRecipes::readFromPlcSavesRecord()
{
    setTagValue(201, 31);
    // Only starts the transfer: the status is 2 and the record is not expected in the table until
    // the tags have been updated.
    recipeGetDataRecordFromPLC(QStringLiteral("1,7,1,0,203"));
    QCOMPARE(status(), 2);
    QVERIFY(RecipeAdmin::state().transferInProgress);
    // Called directly, in place of waiting for the update. This step saves the record with the
    // tag's 31, sets the status to 4 and ends the transfer.
    RecipeAdmin::state().instance->slot_updateRecipeTags();
    QCOMPARE(status(), 4);
    QCOMPARE(cell(1, 7, "1a0"), QStringLiteral("31"));
    QVERIFY(!RecipeAdmin::state().transferInProgress);
}

void TestRecipes::readFromPlcRecordRange_data()
{
    QTest::addColumn<int>("record");
    QTest::newRow("0") << 0;
    // One past the largest 16 bit number; cut down to 16 bits it would turn into 0.
    QTest::newRow("65536") << 65536;
}

void TestRecipes::readFromPlcRecordRange()
{
    QFETCH(int, record);
    recipeGetDataRecordFromPLC(QStringLiteral("1,%1,1,0,203").arg(record));
    QCOMPARE(status(), 12);
    // The record number has to be refused before the transfer begins, or the flag would stay set
    // with nothing to clear it.
    QVERIFY(!RecipeAdmin::state().transferInProgress);
}

void TestRecipes::deleteEverything()
{
    confirmAnswer = true;
    // Recipe 0 and record 0 stand for all of them, and the question names both.
    recipeDeleteDataRecord(QStringLiteral("0,0,1,0,203"));
    QCOMPARE(questions, QStringList{QStringLiteral("Do you really want to delete all Recipes's all DataRecords?")});
    // Recipe 3 has no record table, and this still counts as success, whereas the export of every
    // recipe fails on it.
    QCOMPARE(status(), 4);
    QCOMPARE(cell(1, 1, "Name"), QStringLiteral("<none>"));
    QCOMPARE(cell(2, 4, "Name"), QStringLiteral("<none>"));
    recipeDeleteDataRecord(QStringLiteral("1,5,0,0,203"));
    QCOMPARE(status(), 12);
}

void TestRecipes::recordNames()
{
    recipeGetDataRecordName(QStringLiteral("1,1,204,205,203"));
    QCOMPARE(status(), 4);
    QCOMPARE(getTagValue(205).toString(), QStringLiteral("First, best"));
    recipeGetDataRecordName(QStringLiteral("1,3,204,205,203"));
    QCOMPARE(status(), 12);
    // The recipe exists although record 3 does not, so its name is still delivered, and the record
    // name tag gets a placeholder instead of keeping "First, best".
    QCOMPARE(getTagValue(204).toString(), QStringLiteral("Mix"));
    QCOMPARE(getTagValue(205).toString(), QStringLiteral("###"));
}

void TestRecipes::tooManyArgumentsDropStatus()
{
    // A value that is neither success nor failure, so that 0 afterwards means the status was not
    // written.
    setTagValue(StatusTag, 0);
    recipeLoadDataRecord(QStringLiteral("1,1,203,9"));
    QCOMPARE(status(), 0);
    // The surplus argument costs only the status: record 1 is loaded all the same and brings its
    // 11 into the tag.
    QCOMPARE(getTagValue(201).toInt(), 11);
}

void TestRecipes::importReportsFailure()
{
    recipeImportDataRecords(QStringLiteral("1,1,0,0,203"));
    QCOMPARE(status(), 12);
}

// Answers the export's prompts so that no dialog waits for a user. It empties told but leaves
// warnings alone; cleanup() puts the prompts back.
void TestRecipes::exportTo(const QString &folder)
{
    RecipeCsvExport::Prompts p;
    // The folder is captured by value because the hook is called after this function has returned.
    p.chooseFolder = [folder](QWidget *, const QString &) { return folder; };
    p.askOverwrite = [](QWidget *, const QString &) { return RecipeCsvExport::Yes; };
    p.warnExists = [this](QWidget *, const QString &text) { warnings << text; };
    p.chooseSaveName = [](QWidget *, const QString &) { return QString(); };
    p.tellSaved = [this](QWidget *, const QString &text) { told << text; };
    told.clear();
    RecipeCsvExport::setPrompts(p);
}

void TestRecipes::csvBytes()
{
    QTemporaryDir out;
    exportTo(out.path());
    const QString path = out.path() + QStringLiteral("/x.csv");
    // A longer old file is replaced, not overwritten in part.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(500, 'z'));
    old.close();
    // With 1 in the fourth place the file is called exactly x.csv. With 0 there, as in
    // csvExistingAndMissing(), the recipe's name is added and the file becomes x_Plain.csv.
    recipeExportDataRecords(QStringLiteral("1,0,x,1,0,0,203"), nullptr);
    QCOMPARE(status(), 4);
    // The operator is told which file was written.
    QCOMPARE(told, QStringList{QStringLiteral("The data records were saved to %1").arg(QDir::toNativeSeparators(path))});
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // A block is an empty line, the recipe name, a heading with an empty first cell and one column
    // per array index, then a line per record. The record name is quoted because it contains a
    // comma.
    QCOMPARE(in.readAll(), QByteArray("\nMix\n, Speed, Arr[0], Arr[1], Arr[2]\n\"First, best\", 11, 1, 2, 3\n"));
}

void TestRecipes::csvEveryRecipeOneFile()
{
    QTemporaryDir out;
    exportTo(out.path());
    recipeExportDataRecords(QStringLiteral("0,0,all,1,0,0,203"), nullptr);
    // Recipe 3 has no record table: its block has two lines and fails the export.
    QCOMPARE(status(), 12);
    // A failed export is no saved file.
    QVERIFY(told.isEmpty());
    QFile in(out.path() + QStringLiteral("/all.csv"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The failure does not take back what was written: both complete blocks stay in the file,
    // followed by recipe 3's empty line and name.
    QCOMPARE(in.readAll(), QByteArray("\nMix\n, Speed, Arr[0], Arr[1], Arr[2]\n\"First, best\", 11, 1, 2, 3\n"
                                      "\nPlain\n, Temp\nOnly, 44\n\nNo table\n"));
}

void TestRecipes::csvExistingAndMissing()
{
    QTemporaryDir out;
    exportTo(out.path());
    recipeExportDataRecords(QStringLiteral("2,0,x,0,0,0,203"), nullptr);
    QCOMPARE(status(), 4);
    QVERIFY(QFile::exists(out.path() + QStringLiteral("/x_Plain.csv")));
    // The same export again now meets the file of the first one, which gives a warning and a
    // failure.
    recipeExportDataRecords(QStringLiteral("2,0,x,0,0,0,203"), nullptr);
    QCOMPARE(status(), 12);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.at(0).endsWith(QStringLiteral("x_Plain.csv has already exists!")));
    // Recipe 1 has no record 8, so a single missing record fails the export as well.
    recipeExportDataRecords(QStringLiteral("1,8,y,0,0,0,203"), nullptr);
    QCOMPARE(status(), 12);
}

void TestRecipes::csvFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clean");
    QTest::newRow("separators") << "a/b:c*d" << "a#b#c#d";
    // Six characters become four signs, one for each pair of dots and one for each slash. The
    // single dot in "Mix 1.csv" below is kept.
    QTest::newRow("climbing") << "../../etc" << "####etc";
    QTest::newRow("quotes and bars") << "x\"y|z<>?" << "x#y#z###";
    QTest::newRow("plain") << "Mix 1.csv" << "Mix 1.csv";
}

void TestRecipes::csvFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, clean);
    QCOMPARE(RecipeCsvExport::cleanFileName(name), clean);
}

// A recipe added to a file on a disk that takes only the first bytes of
// it: the export fails and the file is what it was, with no cut record.
void TestRecipes::csvRefusedAppendLeavesNoPart()
{
    REFUSING_DISK_OR_SKIP();
    QTemporaryDir base;
    const QString dir = base.filePath(QStringLiteral("tiny"));
    // Room for two pages of 4096 bytes: the old file takes one and fillUp() is there to use up the
    // rest.
    RefusingDisk::Mount disk(dir, 2 * 4096);
    QVERIFY2(disk.ok(), qPrintable(disk.error()));
    const QString path = dir + QStringLiteral("/all.csv");
    // Ten bytes short of the one page.
    const QByteArray old = QByteArray(4086 - 1, 'o') + "\n";
    // The file has 4086 bytes, so ten more fit into its page. The new block begins with five bytes
    // for the empty line and "Mix", so a plain append would stop five bytes into the heading,
    // after ", Spe".
    QVERIFY(RefusingDisk::writePlain(path, old));
    QVERIFY(RefusingDisk::fillUp(dir));
    QVERIFY(!RecipeCsvExport::writeRecipeCsv(1, 0, path, true));
    QCOMPARE(RefusingDisk::contents(path), old);
    // Where there is room the same append is whole.
    QVERIFY(RefusingDisk::makeRoom(dir));
    QVERIFY(RecipeCsvExport::writeRecipeCsv(1, 0, path, true));
    QCOMPARE(RefusingDisk::contents(path),
             old + "\nMix\n, Speed, Arr[0], Arr[1], Arr[2]\n\"First, best\", 11, 1, 2, 3\n");
}

void TestRecipes::csvInsideTheSceneOnlyIntoItsOwnFiles_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("written");
    // Adding and replacing are both tried, since either way of opening a file would follow a link.
    for (bool append : {false, true}) {
        const char *how = append ? "added to" : "replaced";
        QTest::newRow(qPrintable(QStringLiteral("a file of its own, %1").arg(QLatin1String(how))))
            << "own" << append << true;
        QTest::newRow(qPrintable(QStringLiteral("recipe a link to a folder outside, %1").arg(QLatin1String(how))))
            << "folder link" << append << false;
        QTest::newRow(qPrintable(QStringLiteral("the file a link to a file outside, %1").arg(QLatin1String(how))))
            << "file link" << append << false;
        QTest::newRow(qPrintable(QStringLiteral("the file a hard link to a file outside, %1").arg(QLatin1String(how))))
            << "hard link" << append << false;
    }
}

// The scene brings its "recipe" folder and what lies in it: an export into
// it writes no file outside the scene folder, through a link or a second
// link.
void TestRecipes::csvInsideTheSceneOnlyIntoItsOwnFiles()
{
    QFETCH(QString, made);
    QFETCH(bool, append);
    QFETCH(bool, written);
    QTemporaryDir outside;
    QDir().mkpath(outside.path() + QStringLiteral("/folder"));
    QFile theirs(outside.path() + QStringLiteral("/theirs.csv"));
    QVERIFY(theirs.open(QIODevice::WriteOnly));
    theirs.write("the user's own\n");
    theirs.close();
    const QString folder = f->dir() + QStringLiteral("/recipe");
    const QString path = folder + QStringLiteral("/all.csv");
    // Here the "recipe" folder is itself the link, so it must not be created first; the path looks
    // as if it were inside the scene but ends up in the outside folder.
    if (made == QLatin1String("folder link")) {
        QVERIFY(QFile::link(outside.path() + QStringLiteral("/folder"), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // QFile::link() makes a symbolic link, so the hard link needs the system call. A hard link
        // is a second name of the same file and has no target in its path that could give it away.
        if (made == QLatin1String("file link"))
            QVERIFY(QFile::link(theirs.fileName(), path));
        else if (made == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(theirs.fileName()).constData(), QFile::encodeName(path).constData()), 0);
    }
    // Taken after the links are made, so any difference later comes from the export alone.
    const QStringList before = FolderListing::of(outside.path());
    QCOMPARE(RecipeCsvExport::writeRecipeCsv(1, 0, path, append), written);
    QCOMPARE(FolderListing::of(outside.path()), before);
    if (written) {
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The file did not exist before, so adding and replacing give the same bytes.
        QCOMPARE(in.readAll(), QByteArray("\nMix\n, Speed, Arr[0], Arr[1], Arr[2]\n\"First, best\", 11, 1, 2, 3\n"));
    }
}

// Supplies main() with an application object and event loop. The class with Q_OBJECT is declared
// in this .cpp, which is why the generated moc code is included after it.
QTEST_MAIN(TestRecipes)
#include "tst_recipes.moc"
