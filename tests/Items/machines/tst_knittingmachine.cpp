/*
 * Tests knitting machine items inside a running project and as bare widgets. init() describes a
 * project with one screen, open() starts the runtime from it and presets the tags, and run()
 * evaluates a script call in the engine of the window. The outcome is then read back from tags,
 * from files below the km folder and from table widgets. open() has to come before run() and
 * machine(), since both go through the window. The files and the current pattern name outlive a
 * window, so init() clears the folder and sets the name again for each data row.
 */
#include "FileTableWidget.h"
#include "ItemFactory.h"
#include "KMForm.h"
#include "KmFiles.h"
#include "KmLines.h"
#include "KnittingMachine.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RunningScene.h"
#include "TagApi.h"
#include "TagObj.h"
#include "TestScene.h"
#include "WorkFileSelectWdgt.h"

#include <QGraphicsProxyWidget>
#include <QHeaderView>
#include <QPointer>
#include <QLabel>
#include <QResource>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The name follows from the id, so tag 7 is called "tag7"; the tests themselves address tags by
// id.
ProjectWriter::Tag internalTag(int id, int type, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

// Creates the folder first, since init() removes the whole km tree. A failed check leaves just
// this helper: the test is marked as failed, but the caller carries on with its next statement.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray countFile(const QList<int> &spits)
{
    QByteArray bytes(128 * (spits.size() + 1), '\0');
    for (int i = 0; i < spits.size(); ++i)
        bytes[128 * (i + 1) + 81] = char(spits.at(i));
    return bytes;
}

// A row without an item yields an empty string, so list positions stay equal to row numbers.
QStringList column0(const FileTableWidget *table)
{
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r)
        names << (table->item(r, 0) ? table->item(r, 0)->text() : QString());
    return names;
}

// Lists the rows whose first cell has a background of the given colour. A cell with no background
// converts to a default brush, which still has a colour (black), so the brush style is checked
// too; otherwise unpainted rows would match Qt::black.
QList<int> paintedRows(const FileTableWidget *table, const QColor &colour)
{
    QList<int> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QVariant bg = table->item(r, 0) ? table->item(r, 0)->data(Qt::BackgroundRole) : QVariant();
        if (bg.value<QBrush>().color() == colour && bg.value<QBrush>().style() != Qt::NoBrush)
            rows << r;
    }
    return rows;
}

} // namespace

// One object serves the whole run. Members are destroyed in reverse order, so the temporary home
// directory goes after the runtime that works in it.
class KnittingMachineTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, but init() and cleanup() around each data row, so rows of
    // one test do not share a window.
    void initTestCase();
    void init();
    void cleanup();
    void statusProtocol_data();
    void statusProtocol();
    void sendingTheWorkFile_data();
    void sendingTheWorkFile();
    void workFileSelection();
    void selectionRebuildsChild();
    void patternListing_data();
    void patternListing();
    void tableRowsAndKeys();
    void fileFunctions_data();
    void fileFunctions();
    void parameterFunctions();
    void patternGridInScripts();

private:
    bool open();
    QVariant run(const QString &script);
    KnittingMachine *machine(int id) const;

    std::unique_ptr<QTemporaryDir> home;
    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // Refers to the fixture's own pointer, so it follows each opening and closing without being
    // assigned here. The fixture has to be declared before it.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/knitting"), 1};
};

// Prepares what holds for the whole run: a private home directory, the item types and the prompt
// handlers. HOME is changed before any test touches a file, so the km folder that init() deletes
// is the one in the temporary directory.
void KnittingMachineTest::initTestCase()
{
    home.reset(new QTemporaryDir);
    QVERIFY(home->isValid());
    qputenv("HOME", home->path().toLocal8Bit());
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // A prompt fails the running test with its text instead of opening a dialog that would wait
    // for a user. QFAIL returns from the lambda alone, so the code that raised the prompt
    // continues.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

// Starts each row from the same state. The folder is emptied first and the current pattern name is
// written last, so that the removal cannot take the new setting with it.
void KnittingMachineTest::init()
{
    QDir(home->path() + QStringLiteral("/km")).removeRecursively();
    kmResetFileState();
    kmResetLineState();
    // Screens and tags are appended below, so a writer kept from the previous row would end up
    // with duplicates.
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("myRectangle"), {{QStringLiteral("id"), 5}}};
    // 4: the hint label; 6: the work file selection, sending through tag 0.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"), {{QStringLiteral("id"), 4}}};
    // The proxy entry carries the id and the entry after it describes the widget inside, so the
    // order of the two matters. machine(4) goes the same way: item 4 is the proxy, and its widget
    // is the KnittingMachine.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("KnittingMachine"), {}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"), {{QStringLiteral("id"), 6}}};
    // Selection 1 gives the item a WorkFileSelectWdgt as its child. The name of a pattern that was
    // sent arrives in tag 7.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("KnittingMachine"),
                                             {{QStringLiteral("KMWidgetSelection"), 1},
                                              {QStringLiteral("tagId"), 0},
                                              {QStringLiteral("fileNameTagId"), 7}}};
    // Scripts reach the form under the name "pattern", which patternGridInScripts() uses directly
    // in its expressions.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("KMForm"),
                                             {{QStringLiteral("id"), 8},
                                              {QStringLiteral("geometry"), QRectF(0, 0, 160, 40)},
                                              {QStringLiteral("cellSize"), QSize(20, 20)},
                                              {QStringLiteral("nameAtScript"), QStringLiteral("pattern")}}};
    writer.screens << s;
    // Tags 1 to 3 receive the operation statuses as numbers, tag 7 receives a pattern name as
    // text.
    writer.tags << internalTag(1, 5, 4) << internalTag(2, 5, 4) << internalTag(3, 5, 4) << internalTag(7, 10, 40);
    // ROSE is the current pattern unless a test writes another name before open().
    writeCurWorkFlower(QStringLiteral("ROSE"));
}

// Runs after failed rows as well, so a window left open by an early return is closed here. The
// window goes first, then the line state.
void KnittingMachineTest::cleanup()
{
    runtime.close();
    kmResetLineState();
}

// Starts the runtime and brings the tags to known values. Returns false when the project does not
// load or when items 4, 5 and 6 are not what init() described, so a later null pointer is ruled
// out at the start of a test.
bool KnittingMachineTest::open()
{
    if (!runtime.open(writer, running))
        return false;
    // -9 and "none" are not results of any operation tested here, so finding them later means that
    // the tag was not written.
    for (int id : {1, 2, 3, 7})
        setTagValue(id, id == 7 ? QVariant(QStringLiteral("none")) : QVariant(-9));
    return machine(4) && machine(6) && window->item(5);
}

// Calls a function of the HmiRuntime script object and returns its result. An uncaught exception
// is logged with the script, cleared so that it is not still pending for the next call, and
// reported as the text "exception".
QVariant KnittingMachineTest::run(const QString &script)
{
    const QScriptValue value = window->engine()->evaluate(QStringLiteral("HmiRuntime.") + script);
    if (window->engine()->hasUncaughtException()) {
        qWarning() << script << value.toString();
        window->engine()->clearExceptions();
        return QStringLiteral("exception");
    }
    return value.toVariant();
}

// Returns null for an unknown id, for an item that is no proxy and for a proxy holding another
// widget, because both casts pass null on. open() relies on that for its final check.
KnittingMachine *KnittingMachineTest::machine(int id) const
{
    auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(window->item(id));
    return proxy ? qobject_cast<KnittingMachine *>(proxy->widget()) : nullptr;
}

// Each row names a script call, the tag to watch and the status it ends with. The hint label in
// item 4 ends with 12, the work file selection in item 6 with 4, and -9 stands for a tag that must
// stay untouched.
void KnittingMachineTest::statusProtocol_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("statusTag");
    QTest::addColumn<int>("status");

    QTest::newRow("hint label delete") << "KnittingMachineDeleteFile(4, 1)" << 1 << 12;
    QTest::newRow("hint label double click") << "KnittingMachineDoubleClick(4, 1)" << 1 << 12;
    // Item id and tag id may also come as one text: '4,2' ends with status 12 in tag 2, just as
    // two numbers would.
    QTest::newRow("hint label by text") << "KnittingMachineDoubleClick('4,2')" << 2 << 12;
    // The status goes to the third argument here. Tag 1, the second argument, has to keep its
    // preset, which the loop over the other tags confirms.
    QTest::newRow("hint label workspace") << "KnittingMachineChangeWorkspace(4, 1, 3)" << 3 << 12;
    QTest::newRow("act file status in rstId") << "KnittingMachineAddToActFile(4, 1, 2)" << 2 << 12;
    QTest::newRow("selection empty") << "KnittingMachineEmptyFile(6, 1)" << 1 << 4;
    QTest::newRow("selection copy") << "KnittingMachineCopyFile(6, 2)" << 2 << 4;
    QTest::newRow("selection paste") << "KnittingMachinePasteFile(6, 1)" << 1 << 4;
    QTest::newRow("selection export") << "KnittingMachineExportFile(6, 1)" << 1 << 4;
    QTest::newRow("selection import") << "KnittingMachineImportFile(6, 1)" << 1 << 4;
    QTest::newRow("selection send") << "KnittingMachineSendFile(6, 3)" << 3 << 4;
    QTest::newRow("selection workspace") << "KnittingMachineChangeWorkspace(6, 1, 3)" << 3 << 4;
    // From here on the calls have no valid target or no usable status tag, so neither a start nor
    // an end status may appear.
    QTest::newRow("no such item") << "KnittingMachineDeleteFile(60, 1)" << 1 << -9;
    QTest::newRow("not a knitting item") << "KnittingMachineDeleteFile(5, 1)" << 1 << -9;
    QTest::newRow("tag id 0") << "KnittingMachineDeleteFile(4, 0)" << 1 << -9;
    // Leaving out the tag argument behaves like an invalid tag id: the call goes through, but tag
    // 1 keeps -9.
    QTest::newRow("tag id -1") << "KnittingMachineDeleteFile(4)" << 1 << -9;
    QTest::newRow("double click tag id 0") << "KnittingMachineDoubleClick(4, 0)" << 1 << -9;
}

// Checks that an operation first announces 2 and then its end status in the tag it was given, and
// that it leaves the other tags alone.
void KnittingMachineTest::statusProtocol()
{
    QFETCH(QString, script);
    QFETCH(int, statusTag);
    QFETCH(int, status);
    QVERIFY(open());
    // The text before the bracket is the function name, for example "KnittingMachineDeleteFile",
    // and has to be known as a system function too.
    QVERIFY(MainWin::isSystemFunction(script.left(script.indexOf(QLatin1Char('(')))));
    QVERIFY(window->tagObject(statusTag));
    // The spy is connected before the script runs, since the start status is overwritten at once
    // and can be seen in the signals alone.
    QSignalSpy updates(window->tagObject(statusTag), SIGNAL(update(QVariant, int)));
    run(script);
    // The value is already final when the call returns, while the update signals may come later;
    // hence the waiting check below.
    QCOMPARE(getTagValue(statusTag).toInt(), status);
    // The start is announced before the end.
    if (status != -9) {
        // (The preset may still be announced first.)
        QTRY_VERIFY(updates.size() >= 2 && updates.last().at(0).toInt() == status);
        // Counting from the end copes with an early preset signal: for -9, 2, 12 the entry before
        // the last is 2, as it is for 2, 12.
        QCOMPARE(updates.at(updates.size() - 2).at(0).toInt(), 2);
    }
    for (int other : {1, 2, 3}) {
        if (other != statusTag)
            QCOMPARE(getTagValue(other).toInt(), -9);
    }
    // None of these operations may publish a pattern name, not even the send function called on
    // the selection item.
    QCOMPARE(getTagValue(7).toString(), QStringLiteral("none"));
}

// Result 0 goes with the pattern name in tag 7. A refusal is -1, an id that leads to no knitting
// machine is -5, and in both cases tag 7 keeps "none".
void KnittingMachineTest::sendingTheWorkFile_data()
{
    QTest::addColumn<int>("sendTag");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");

    QTest::newRow("tag id -1 refuses") << -1 << "KMSendCurrentWorkFile(6)" << -1 << "none";
    QTest::newRow("tag id 0 sends") << 0 << "KMSendCurrentWorkFile(6)" << 0 << "ROSE";
    // The item id is read from the front of the text, so '6,9' gives the same outcome as the
    // number 6.
    QTest::newRow("by text") << 0 << "KMSendCurrentWorkFile('6,9')" << 0 << "ROSE";
    QTest::newRow("unknown id") << 0 << "KMSendCurrentWorkFile(60)" << -5 << "none";
    QTest::newRow("not a knitting item") << 0 << "KMSendCurrentWorkFile('5')" << -5 << "none";
}

// Sends the current pattern by script and checks both the return value and the name tag.
void KnittingMachineTest::sendingTheWorkFile()
{
    QFETCH(int, sendTag);
    QFETCH(QString, script);
    QFETCH(int, result);
    QFETCH(QString, name);
    QVERIFY(open());
    // Replaces the tag id 0 from the project, so one project description serves the refusing and
    // the sending rows.
    machine(6)->setTagId(sendTag);
    QCOMPARE(run(script).toInt(), result);
    QCOMPARE(getTagValue(7).toString(), name);
    // Sending, refused or not, does not change which pattern is current.
    QCOMPARE(run(QStringLiteral("KMCurrentWorkFile()")).toString(), QStringLiteral("ROSE"));
}

// Follows the green mark of the current pattern through listing, sending, refusal, and hiding and
// showing the table.
void KnittingMachineTest::workFileSelection()
{
    // TULIP has no cnt file, so it does not make a complete pattern and stays out of the list,
    // which leaves LILY and ROSE.
    for (const char *name : {"ROSE.cnt", "ROSE.pat", "LILY.cnt", "LILY.pat", "TULIP.pat"})
        writeFile(kmWorkFilePath() + QLatin1String(name), QByteArray::fromHex("40 00 f0 ff 00"));
    // Replaces the ROSE set by init() with a name that the table cannot show.
    writeCurWorkFlower(QStringLiteral("TULIP"));
    QVERIFY(open());
    auto *select = qobject_cast<WorkFileSelectWdgt *>(machine(6)->fileWidget());
    QVERIFY(select);
    FileTableWidget *table = select->fileTable();
    run(QStringLiteral("KnittingMachineRefresh('6')"));
    QCOMPARE(column0(table), (QStringList{"LILY", "ROSE"}));
    // The current work file is not listed: no row is green.
    QVERIFY(paintedRows(table, Qt::green).isEmpty());

    // Row 1 is ROSE, as the names are listed in alphabetical order.
    table->setCurrentCell(1, 0);
    run(QStringLiteral("KnittingMachineDoubleClick(6, 2)"));
    QCOMPARE(readCurWorkFlower(), QStringLiteral("ROSE"));
    QCOMPARE(getTagValue(7).toString(), QStringLiteral("ROSE"));
    QCOMPARE(paintedRows(table, Qt::green), QList<int>{1});
    // The widget leaves the end status to a background copy it has none of.
    QCOMPARE(getTagValue(2).toInt(), 2);

    // Return on the other row sends it; the green mark moves.
    table->setCurrentCell(0, 0);
    // The key press is handled before keyClick() returns, so the setting can be read at once.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(readCurWorkFlower(), QStringLiteral("LILY"));
    QCOMPARE(paintedRows(table, Qt::green), QList<int>{0});

    // A refused pattern keeps the setting and the mark.
    machine(6)->setTagId(-1);
    table->setCurrentCell(1, 0);
    // doubleClick() returns true even though the pattern was refused, so the refusal shows in the
    // unchanged setting and mark.
    QVERIFY(select->doubleClick());
    QCOMPARE(readCurWorkFlower(), QStringLiteral("LILY"));
    QCOMPARE(paintedRows(table, Qt::green), QList<int>{0});
    // Every other file operation succeeds and leaves the folder alone.
    QVERIFY(select->deleteFile() && select->emptyFile() && select->pasteFile() && select->exportFile());
    // The five files written at the start are still there after delete, empty and paste.
    QCOMPARE(QDir(kmWorkFilePath()).entryList(QDir::Files).size(), 5);
    // A row is current, yet this widget reports no selected file.
    QCOMPARE(select->selectedFile(true), QString());

    // Hiding empties the table and showing lists the folder again. Hiding is asked of the child
    // and showing of the machine item, which has to pass the request on; the mark must return with
    // the new rows.
    select->setDisplay(false);
    QCOMPARE(table->rowCount(), 0);
    machine(6)->setDisplay(true);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(paintedRows(table, Qt::green), QList<int>{0});
}

// Works on a bare item without a runtime. The guarded pointers turn null when their widget is
// destroyed, which shows that the old child is gone as soon as setWidgetSelection() returns.
void KnittingMachineTest::selectionRebuildsChild()
{
    KnittingMachine item;
    QPointer<QLabel> label = qobject_cast<QLabel *>(item.fileWidget());
    QVERIFY(label);
    QVERIFY(label->wordWrap());
    QVERIFY(label->text().startsWith(QStringLiteral("This is use for knitting machine")));
    // The label child hands the blob back unchanged. After the switch to selection 1 the blob must
    // read empty, so it does not carry over to the new child.
    item.setWidgetData(QByteArray("blob"));
    QCOMPARE(item.widgetData(), QByteArray("blob"));
    item.setWidgetSelection(1);
    QVERIFY(qobject_cast<WorkFileSelectWdgt *>(item.fileWidget()));
    QVERIFY(label.isNull());
    QCOMPARE(item.widgetData(), QByteArray());
    // Exactly one direct child proves that the old widget was not left beside the new one.
    QCOMPARE(item.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // The same value keeps the child.
    QWidget *child = item.fileWidget();
    // The widget is not rebuilt for an unchanged value, so pointers to it stay valid.
    item.setWidgetSelection(1);
    QCOMPARE(item.fileWidget(), child);
    // The pattern file manager and its blob give way to the selection.
    item.setWidgetSelection(3);
    // The manager is identified by its class name, so its header is not needed here.
    QPointer<QWidget> manager = item.fileWidget();
    QVERIFY(manager && manager->inherits("FlowerFileWidget"));
    QVERIFY(!item.widgetData().isEmpty());
    item.setWidgetSelection(1);
    QVERIFY(manager.isNull());
    QVERIFY(qobject_cast<WorkFileSelectWdgt *>(item.fileWidget()));
    QCOMPARE(item.widgetData(), QByteArray());
    // A value with no widget behind it removes the old child and leaves fileWidget() null.
    item.setWidgetSelection(7);
    QVERIFY(!item.fileWidget());
    QVERIFY(item.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    // Without a child every operation fails quietly.
    QCOMPARE(item.copyFileName(), QString());
    QCOMPARE(item.selectedFile(1), QString());
}

// The size text comes from the first four bytes of the pat file.
void KnittingMachineTest::patternListing_data()
{
    QTest::addColumn<QByteArray>("pat");
    QTest::addColumn<QString>("size");
    // The fields are signed 16-bit numbers, low byte first: 40 00 is 64 and f0 ff is -16. The
    // bytes after them do not count.
    QTest::newRow("size fields") << QByteArray::fromHex("4000f0ff1234") << "[64 x -16]";
    // Three bytes cannot hold both fields, so a fixed text takes the place of the size.
    QTest::newRow("short file") << QByteArray::fromHex("400000") << "[Unknow]";
}

// Compares the two kinds of listing on one folder: by pattern, where several files make one row,
// and by file, where each file has its own row.
void KnittingMachineTest::patternListing()
{
    QFETCH(QByteArray, pat);
    QFETCH(QString, size);
    QTemporaryDir folder;
    QDir d(folder.path());
    writeFile(d.filePath("ROSE.cnt"), QByteArray(256, '\0'));
    writeFile(d.filePath("ROSE.pat"), pat);
    writeFile(d.filePath("ROSE.prm"), "p");
    writeFile(d.filePath("LILY.cnt"), "c");
    writeFile(d.filePath("TULIP.pat"), pat);
    FileTableWidget table;
    table.setupColumns();
    table.setDir(&d);
    QVERIFY(table.listFlowers());
    // LILY lacks the pat file and TULIP the cnt file. Only ROSE has both, and its prm file adds a
    // type but no row.
    QCOMPARE(column0(&table), QStringList{"ROSE"});
    // Column 1 holds the size of the cnt file in bytes, column 3 the size read from the pat file.
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("256"));
    QCOMPARE(table.item(0, 3)->text(), size);
    QCOMPARE(table.currentChosenRow(), 0);
    QCOMPARE(table.selectedTypes(), (QStringList{"cnt", "pat", "prm"}));
    QVERIFY(table.isColumnHidden(4));

    // A file listing of two types shows whole names and no types.
    QVERIFY(table.listFiles({"cnt", "pat"}));
    QCOMPARE(column0(&table), (QStringList{"LILY.cnt", "ROSE.cnt", "ROSE.pat", "TULIP.pat"}));
    QCOMPARE(table.selectedTypes(), QStringList());
    // With a single type the suffix says nothing new, so it is dropped from the names and the type
    // can be reported again.
    QVERIFY(table.listFiles({"cnt"}));
    QCOMPARE(column0(&table), (QStringList{"LILY", "ROSE"}));
    QCOMPARE(table.selectedTypes(), QStringList{"cnt"});

    // A folder that does not exist makes the listing fail, and the two rows of the previous
    // listing must not remain.
    QDir missing(folder.path() + QStringLiteral("/none"));
    table.setDir(&missing);
    QVERIFY(!table.listFlowers());
    QCOMPARE(table.rowCount(), 0);
}

// Covers how the chosen row, the colour mark and the sort keys behave while the number of rows
// changes.
void KnittingMachineTest::tableRowsAndKeys()
{
    QTemporaryDir folder;
    QDir d(folder.path());
    // F0 to F9 have 1 to 10 bytes, so no two rows share a name or a size.
    for (int i = 0; i < 10; ++i)
        writeFile(d.filePath(QStringLiteral("F%1.cnt").arg(i)), QByteArray(i + 1, 'x'));
    FileTableWidget table;
    table.setupColumns();
    table.setDir(&d);
    // Ascending names put file Fn into row n, which the row numbers below depend on.
    table.sortByColumn(0, Qt::AscendingOrder);
    QVERIFY(table.listFiles({"cnt"}));
    // Marking applies to the chosen row and there is one mark at a time: after row 7 in green and
    // row 2 in dark green, row 7 is plain again.
    table.setCurrentChosenRow(7);
    table.markRow(Qt::green);
    table.setCurrentChosenRow(2);
    table.markRow(Qt::darkGreen);
    QVERIFY(paintedRows(&table, Qt::green).isEmpty());
    QCOMPARE(paintedRows(&table, Qt::darkGreen), QList<int>{2});

    // Fewer rows: the chosen row is clamped and selected.
    table.setCurrentChosenRow(7);
    // Removes F4 to F9. Row 7 no longer exists in the next listing, so the choice falls back to
    // row 3, the last one.
    for (int i = 4; i < 10; ++i)
        QVERIFY(QFile::remove(d.filePath(QStringLiteral("F%1.cnt").arg(i))));
    QVERIFY(table.listFiles({"cnt"}));
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.currentChosenRow(), 3);
    QCOMPARE(table.currentRow(), 3);

    // F1 sorts by name, each time in the other order.
    const Qt::SortOrder first = table.horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    QTest::keyClick(&table, Qt::Key_F1);
    QCOMPARE(table.horizontalHeader()->sortIndicatorOrder(), first);
    // Four files are left, so the first row is F0 in ascending order and F3 in descending order.
    QCOMPARE(column0(&table).first(), first == Qt::AscendingOrder ? QStringLiteral("F0") : QStringLiteral("F3"));
    QTest::keyClick(&table, Qt::Key_F1);
    QVERIFY(table.horizontalHeader()->sortIndicatorOrder() != first);
    // The hidden flower size column does not sort.
    const QStringList before = column0(&table);
    QTest::keyClick(&table, Qt::Key_F4);
    QCOMPARE(column0(&table), before);

    // Enter reports the current row as the first signal argument and makes it the chosen one,
    // which was row 3 until now. The keypad key is used here; workFileSelection() covers Return.
    QSignalSpy chosen(&table, &FileTableWidget::signal_doubleClicked);
    table.setCurrentCell(2, 0);
    QTest::keyClick(&table, Qt::Key_Enter);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toInt(), 2);
    QCOMPARE(table.currentChosenRow(), 2);
}

void KnittingMachineTest::fileFunctions_data()
{
    QTest::addColumn<QStringList>("scripts");
    QTest::addColumn<QVariant>("result");

    // 512 bytes in lines of 128 make 4, so the header line is counted.
    QTest::newRow("line count") << QStringList{"KMFileLineCount('cnt', 128)"} << QVariant(4);
    // The mask combines the bits of all lines: 1 | 3 | 4 is 7.
    QTest::newRow("spit mask") << QStringList{"KMSpitCount()"} << QVariant(7);
    // Replacing bit 0 by bit 3 turns 1, 3 and 4 into 8, 10 and 4, and 8 | 10 | 4 is 0x0e.
    QTest::newRow("spit replaced") << QStringList{"KMSpitCount()", "KMReplaceSpit(0, 3)", "KMSpitCount()"}
                                   << QVariant(0x0e);
    // The mask is only known once counted.
    QTest::newRow("replaced before counting") << QStringList{"KMReplaceSpit(0, 3)"} << QVariant(-1);
    // Bit 6 is not part of the mask 7, so there is nothing to replace.
    QTest::newRow("spit not in use") << QStringList{"KMSpitCount()", "KMReplaceSpit(6, 3)"} << QVariant(-1);
    // The check answers 0 for the header word of the file, as the composed row shows, and -2 for
    // the 1 passed here.
    QTest::newRow("save and check")
        << QStringList{"KMSpitCount()", "KMReplaceSpit(0, 3)", "KMSaveFile('cnt')",
                       "KMCheckCurrentWorkFile('ROSE', 1)"}
        << QVariant(-2);
    QTest::newRow("whole file read") << QStringList{"KMReadFile('cnt')"} << QVariant(0);
    QTest::newRow("line past the end") << QStringList{"KMReadFile('cnt', 4, 128)"} << QVariant(-3);
    QTest::newRow("configured line read")
        << QStringList{"KMToConfigTag('cnt', 1, '81,1,10')", "KMFinishConfig('cnt', '128')",
                       "KMReadFile('cnt', 2, 128)"}
        << QVariant(0);
    QTest::newRow("composed and saved")
        << QStringList{"KMToConfigTag('cnt', 3, '81,1')", "KMFinishConfig('cnt')", "KMWriteLine('cnt', 3)",
                       "KMSaveFile('cnt')"}
        << QVariant(0);
    QTest::newRow("cancelled") << QStringList{"KMWriteLine('cnt', 9)", "KMCancelModifyFile('cnt')",
                                               "KMSaveFile('cnt')"}
                               << QVariant(0);
    QTest::newRow("unknown type") << QStringList{"KMSaveFile('sav')"} << QVariant(-1);
    // A type containing a path is refused, so it cannot lead out of the work folder.
    QTest::newRow("key leaving the folder") << QStringList{"KMFileLineCount('../cnt', 128)"} << QVariant(-1);
}

// Runs the scripts of a row on the current pattern, then reads the file from disk to see what was
// really saved.
void KnittingMachineTest::fileFunctions()
{
    QFETCH(QStringList, scripts);
    QFETCH(QVariant, result);
    writeFile(kmWorkFilePath() + QStringLiteral("ROSE.cnt"), countFile({1, 3, 4}));
    QVERIFY(open());
    QVariant last;
    for (const QString &script : scripts) {
        QVERIFY(MainWin::isSystemFunction(script.left(script.indexOf(QLatin1Char('(')))));
        last = run(script);
    }
    QCOMPARE(last.toInt(), result.toInt());
    QFile f(kmWorkFilePath() + QStringLiteral("ROSE.cnt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The extra checks are chosen by row name. Renaming a row in fileFunctions_data() without
    // changing it here would silently skip them.
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    if (row == QLatin1String("configured line read"))
        QCOMPARE(getTagValue(1).toInt(), 13);
    if (row == QLatin1String("composed and saved")) {
        // -9 stored in one byte is 256 - 9 = 0xf7; the cast to uchar keeps it from being read as
        // negative.
        QCOMPARE(int(uchar(bytes.at(3 * 128 + 81))), 0xf7);
        // The header word is read from the saved file and passed as a signed number, and the check
        // has to accept it.
        QCOMPARE(run(QStringLiteral("KMCheckCurrentWorkFile('ROSE', %1)").arg(qint32(kmReadFileHeaderWord(f.fileName()))))
                     .toInt(),
                 0);
    }
    if (row == QLatin1String("save and check"))
        QCOMPARE(int(uchar(bytes.at(128 + 81))), 8);
    if (row == QLatin1String("cancelled"))
        QCOMPARE(bytes.size(), 512);
}

// Checks the parameter lists filled by scripts, and the file name functions on an item that has no
// name to offer.
void KnittingMachineTest::parameterFunctions()
{
    QVERIFY(open());
    // The value lands at index 4, and the places before it are filled with -1.
    run(QStringLiteral("KnittingMachineSetPrmPara(2, 1, 77)"));
    // Called twice on purpose: a tag id is kept once, so the list still has one entry.
    run(QStringLiteral("KnittingMachineSetSystemPara(4)"));
    run(QStringLiteral("KnittingMachineSetSystemPara(4)"));
    // Tag id 0 is not accepted, so the work parameter list stays empty.
    run(QStringLiteral("KnittingMachineSetWorkPara(0)"));
    QCOMPARE(prmParaTags(), (QList<int>{-1, -1, -1, -1, 77}));
    QCOMPARE(systemParaTags(), QList<int>{4});
    QVERIFY(workParaTags().isEmpty());
    // With nothing copied the result is empty, and that empty name is also written to tag 7 over
    // the "none" from open().
    QCOMPARE(run(QStringLiteral("KnittingMachineCopyFileName(6, 7)")).toString(), QString());
    QCOMPARE(getTagValue(7).toString(), QString());
    QCOMPARE(run(QStringLiteral("KnittingMachineCopyFileName(60, 7)")).toString(), QString());
    QCOMPARE(run(QStringLiteral("KnittingMachineSelectedFile(6, 1)")).toString(), QString());
    run(QStringLiteral("KnittingMachineOpenFile(6, 4)"));
}

// Checks that scripts can use the form by its own name, without the HmiRuntime prefix that run()
// adds.
void KnittingMachineTest::patternGridInScripts()
{
    // The first field is the number of columns, 08 00 = 8, the second the number of rows, 02 00 =
    // 2; eight bytes of cells follow.
    writeFile(kmRootPath() + QStringLiteral("ROSE.pat"), QByteArray::fromHex("0800020012345678abcdef01"));
    QVERIFY(open());
    QScriptEngine *engine = window->engine();
    QCOMPARE(engine->evaluate(QStringLiteral("pattern.openPat('%1')").arg(kmRootPath() + "ROSE.pat")).toInt32(), 0);
    // Packs both counts into one number: 2 * 100 + 8 = 208.
    QCOMPARE(engine->evaluate(QStringLiteral("pattern.rowCount() * 100 + pattern.colCount()")).toInt32(), 208);
    QCOMPARE(engine->evaluate(QStringLiteral("pattern.openPat('/etc/passwd')")).toInt32(), -1);
    auto *form = dynamic_cast<KMForm *>(window->item(8));
    QVERIFY(form);
    // The script name does not replace the object name.
    QCOMPARE(form->objectName(), QStringLiteral("KMForm"));
    QCOMPARE(form->nameAtScript(), QStringLiteral("pattern"));
}

QTEST_MAIN(KnittingMachineTest)
#include "tst_knittingmachine.moc"
