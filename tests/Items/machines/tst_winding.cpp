/*
 * Exercises the winding editor, its copy, find, file and import dialogs and the machine item that
 * downloads its program, comparing editor text, message boxes, tags and files on disk.
 * initTestCase() moves the home and project folders into one temporary directory, so the tests
 * share one cnc folder; those that depend on its contents clear it first or rely on earlier tests
 * having removed their files. Calls that open a modal dialog block, so its answer is queued with
 * onNextModal, answerNextBox or answerBoxes before the call.
 */
#include "Dialog.h"
#include "GCodeUtils.h"
#include "GraphicsProxyWidget.h"
#include "GCodeFileDialog.h"
#include "GCodeKeypad.h"
#include "ImportManage.h"
#include "ItemRig.h"
#include "KeypadSeam.h"
#include "LineEdit.h"
#include "ModalAnswer.h"
#include "RecordingKeypad.h"
#include "RuntimeGlobals.h"
#include "SendCNCFileThread.h"
#include "TagApi.h"
#include "UserSight.h"
#include "WCopyDialog.h"
#include "WFileDialog.h"
#include "WFindDialog.h"
#include "WGCodeEditer.h"
#include "WMMainWindow.h"
#include "WindingMachine.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

namespace {

// Tag ids registered in an ItemRig and handed to the item under test. They must differ from each
// other and from 9999, which copyFromTag() uses as an unknown id.
enum { CopyTag = 301, NameTag = 302, TransferTag = 303 };

// The line counts from 0 and must exist; the cursor lands at its first character with nothing
// selected.
void placeCursor(WGCodeEditer *editor, int line)
{
    QTextCursor c(editor->document()->findBlockByNumber(line));
    editor->setTextCursor(c);
}

// There is no newline after L10, so the text has exactly ten blocks and line n is block n - 1.
QString tenLines()
{
    QStringList l;
    for (int i = 1; i <= 10; ++i)
        l << QStringLiteral("L%1").arg(i);
    return l.join(QLatin1Char('\n'));
}

// Comparing the written count with the size also reports a short write. The file is closed on
// return, so a following read sees all of it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestWinding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tagLineFilter_data();
    void tagLineFilter();
    void lineOperations();
    void copyLines_data();
    void copyLines();
    void copyDialogLimits();
    void findAndReplace();
    void findDialogButtons();
    void windowFiles();
    void namesOutsideTheFolderAreRefused_data();
    void namesOutsideTheFolderAreRefused();
    void fileChooserTakesTheFirstName();
    void dialogIsCentred();
    void splitAndFolder();
    void importSpace_data();
    void importSpace();
    void failedCoverKeepsTheOldFile();
    void statusNeverWraps();
    void downloadNumbersACopy_data();
    void downloadNumbersACopy();
    void copyFromTag();
    void importAsksUntilAFolderIsChosen();
    void copyToARemovedUsbFolder();
    void fileChooserKeypad();
    void keypadEditsTheCurrentLine();

private:
    // Holds everything the tests write under the home and project folders, and deletes it when the
    // test object goes.
    QTemporaryDir home;
};

void TestWinding::initTestCase()
{
    QVERIFY(home.isValid());
    // QDir::homePath() follows HOME on Unix, so this must be set before a dialog asks for its
    // start folder.
    qputenv("HOME", home.path().toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/project"));
    setProjectPath(home.path() + QStringLiteral("/project"));
}

void TestWinding::tagLineFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorLine");
    QTest::addColumn<QString>("tagText");
    QTest::addColumn<QString>("expected");
    // Each word is compared with the latest word of the same letter at or above the cursor. X10 is
    // unchanged and dropped, Y25 and F300 are new, and the G word stays in front because something
    // follows it.
    QTest::newRow("changed words") << "G01 X10 Y20" << 0 << "G01 X10 Y25 F300" << "G01 Y25 F300";
    // With no other word left, an unchanged G word is dropped as well.
    QTest::newRow("G word alone") << "G01 X10 Y20" << 0 << "G01" << "";
    QTest::newRow("one letter") << "G01 X10" << 0 << "G" << "G";
    QTest::newRow("values as numbers") << "G0 X10.0" << 0 << "X10" << "";
    // x and X are different letters here, so x10 counts as new. Without a G word in front, the
    // result keeps its leading space.
    QTest::newRow("letters by case") << "G0 X10" << 0 << "x10" << " x10";
    QTest::newRow("empty editor") << "" << 0 << "G1 X1 Y2" << "G1 X1 Y2";
    QTest::newRow("invalid value text") << "G1 X1" << 0 << "#####" << " #####";
    // A lone letter between other words carries no value and is left out, while a text that is
    // only one letter passes through, as in the \"G\" row.
    QTest::newRow("one letter between") << "G1 X5 Y6" << 0 << "G1 X5 A Y7" << "G1 Y7";
    QTest::newRow("nearest line above") << "X1\nX2\nG1" << 2 << "X2" << "";
    QTest::newRow("older value") << "X1\nX2\nG1" << 2 << "X1" << " X1";
    QTest::newRow("lines below do not count") << "G1\nX3" << 0 << "X3" << " X3";
    QTest::newRow("double spaces") << "G1 X1" << 0 << "G2  X1  I4" << "G2 I4";
}

void TestWinding::tagLineFilter()
{
    QFETCH(QString, text);
    QFETCH(int, cursorLine);
    QFETCH(QString, tagText);
    QFETCH(QString, expected);
    WMMainWindow window;
    window.editor()->setPlainText(text);
    placeCursor(window.editor(), cursorLine);
    QCOMPARE(window.filterTagLine(tagText), expected);
}

// The steps build on one another: each expected text is the start of the next operation, so a step
// inserted in between shifts all the line numbers after it.
void TestWinding::lineOperations()
{
    WGCodeEditer e;
    e.setPlainText(QStringLiteral("a\nb\nc"));
    placeCursor(&e, 2);
    // Replacing the last line adds a newline after it, which creates the empty block 3 used below.
    // Replacing a line further up adds none.
    e.replaceCurrentLine(QStringLiteral("C"));
    QCOMPARE(e.toPlainText(), QStringLiteral("a\nb\nC\n"));
    placeCursor(&e, 0);
    e.replaceCurrentLine(QStringLiteral("A"));
    QCOMPARE(e.toPlainText(), QStringLiteral("A\nb\nC\n"));
    placeCursor(&e, 3);
    // On the empty last line the text fills that line instead of opening a new one; in the middle,
    // as with b2, a new line is added.
    e.insertLineAfterCurrent(QStringLiteral("d"));
    QCOMPARE(e.toPlainText(), QStringLiteral("A\nb\nC\nd"));
    placeCursor(&e, 1);
    e.insertLineAfterCurrent(QStringLiteral("b2"));
    QCOMPARE(e.toPlainText(), QStringLiteral("A\nb\nb2\nC\nd"));
    placeCursor(&e, 4);
    // Deleting the last line removes its text but leaves an empty line behind the preceding
    // newline.
    e.deleteCurrentLine();
    QCOMPARE(e.toPlainText(), QStringLiteral("A\nb\nb2\nC\n"));
    placeCursor(&e, 0);
    e.deleteCurrentLine();
    QCOMPARE(e.toPlainText(), QStringLiteral("b\nb2\nC\n"));
    placeCursor(&e, 1);
    e.insertLineAbove();
    QCOMPARE(e.toPlainText(), QStringLiteral("b\n\nb2\nC\n"));
    // The cursor moves onto the new empty line, so insertLineBelow() next starts from block 1 and
    // ends on block 2.
    QCOMPARE(e.currentBlockNumber(), 1);
    e.insertLineBelow();
    QCOMPARE(e.toPlainText(), QStringLiteral("b\n\n\nb2\nC\n"));
    QCOMPARE(e.currentBlockNumber(), 2);
    QCOMPARE(e.lineText(3), QStringLiteral("b2"));
    QCOMPARE(e.lineText(-1), QString());
    placeCursor(&e, 3);
    QCOMPARE(e.currentLineText(), QStringLiteral("b2"));
    // currentRow() and currentColumn() count from 1, unlike lineText() and the block number: block
    // 3 is row 4.
    QCOMPARE(e.currentRow(), 4);
    QCOMPARE(e.currentColumn(), 1);
}

void TestWinding::copyLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("clipboard");
    // The maximum is the number of lines from the current one to the end, 10 - 8 + 1 = 3. A block
    // of several lines keeps its final newline if the text has one there; a single line is copied
    // without it.
    QTest::newRow("to the end") << 8 << 3 << 3 << "L8\nL9\nL10";
    QTest::newRow("two in the middle") << 3 << 2 << 8 << "L3\nL4\n";
    QTest::newRow("one line") << 5 << 1 << 6 << "L5";
    QTest::newRow("last line") << 10 << 1 << 1 << "L10";
}

void TestWinding::copyLines()
{
    QFETCH(int, line);
    QFETCH(int, count);
    QFETCH(int, maximum);
    QFETCH(QString, clipboard);
    WGCodeEditer e;
    e.setPlainText(tenLines());
    placeCursor(&e, line - 1);
    int seenMaximum = 0;
    QString current;
    // The handler runs inside e.copy(), which returns only after the dialog closes, so the locals
    // it captures by reference are still alive.
    onNextModal<WCopyDialog>([&](WCopyDialog *d) {
        current = d->currentLineLabel()->text();
        // Twenty steps are more than the largest maximum, 8, so the count ends at the dialog's own
        // limit. The wanted count is then typed over it.
        for (int i = 0; i < 20; ++i)
            d->slot_plus();
        seenMaximum = d->copyCount();
        d->countEdit()->setText(QString::number(count));
        d->accept();
    });
    e.copy();
    QCOMPARE(current, QString::number(line));
    QCOMPARE(seenMaximum, maximum);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestWinding::copyDialogLimits()
{
    RecordingKeypad keypad;
    KeypadSeam::install(&keypad);
    WCopyDialog d;
    d.setRange(1, 3);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.countEdit()->text(), QStringLiteral("1"));
    // The range is 1 to 3: stepping down from 1 stays at 1, and three steps up from 1 stop at 3.
    d.slot_minus();
    QCOMPARE(d.copyCount(), 1);
    d.slot_plus();
    d.slot_plus();
    d.slot_plus();
    QCOMPARE(d.copyCount(), 3);
    USER_CLICK_WITH(d.countEdit(), Qt::RightButton);
    QVERIFY(keypad.shown.isEmpty());
    // Each row starts from the count the row before left. 0 and 4 are out of range and x is no
    // number, so 2 remains; cancelling also keeps it, and only the confirmed 1 changes it.
    const struct
    {
        const char *answer;
        bool confirm;
        int count;
    } cases[] = {{"2", true, 2}, {"0", true, 2}, {"4", true, 2}, {"x", true, 2}, {"1", false, 2}, {"1", true, 1}};
    for (const auto &c : cases) {
        USER_CLICK(d.countEdit());
        QVERIFY(!keypad.shown.isEmpty());
        QVERIFY(keypad.calls.join(QLatin1Char(' ')).contains(QLatin1String(" min:1, max:3")));
        if (c.confirm)
            keypad.confirm(QString::fromLatin1(c.answer));
        else
            keypad.cancel();
        QCOMPARE(d.copyCount(), c.count);
    }
    // Once answered, the keypad no longer reaches the dialog.
    keypad.confirm(QStringLiteral("3"));
    QCOMPARE(d.copyCount(), 1);
    // The keypad lives on this function's stack, so the seam must let go of it before the function
    // returns.
    KeypadSeam::install(nullptr);
}

void TestWinding::findAndReplace()
{
    WGCodeEditer e;
    e.setPlainText(QStringLiteral("G1 X1\ng1 x2\nG1 X3"));
    // This dialog is not modal: the call returns with it open, so no answer has to be queued.
    e.findAndReplace();
    QVERIFY(e.findDialog());
    QVERIFY(e.findDialog()->isVisible());
    e.findNext(QStringLiteral("G1"), Qt::CaseSensitive);
    QVERIFY(e.lastFindOk());
    // The first call replaces the match that findNext() selected. The second has no match to work
    // on and changes nothing, which leaves the G1 in the third line alone.
    e.replaceTxt(QStringLiteral("G0"));
    e.replaceTxt(QStringLiteral("G0"));
    QCOMPARE(e.toPlainText(), QStringLiteral("G0 X1\ng1 x2\nG1 X3"));
    // The search goes on behind the replaced G0 and, ignoring case, meets g1 in the second line.
    // An empty replacement deletes it but keeps the space that followed.
    e.findNext(QStringLiteral("g1"), Qt::CaseInsensitive);
    e.replaceTxt(QString());
    QCOMPARE(e.toPlainText(), QStringLiteral("G0 X1\n x2\nG1 X3"));
    QString box;
    answerNextBox(QMessageBox::Ok, &box);
    e.findNext(QStringLiteral("Z9"), Qt::CaseSensitive);
    QCOMPARE(box, QStringLiteral("Find finished!\n Can't find any information!"));
    QVERIFY(!e.lastFindOk());
    // After a failed search there is no match to replace, so the text must stay as it is.
    e.replaceTxt(QStringLiteral("never"));
    QVERIFY(!e.toPlainText().contains(QLatin1String("never")));
    placeCursor(&e, 2);
    e.findPrevious(QStringLiteral("X1"), Qt::CaseSensitive);
    QVERIFY(e.lastFindOk());
    QCOMPARE(e.textCursor().blockNumber(), 0);
    // The dialog's requests reach the editor.
    e.findDialog()->findEdit()->setText(QStringLiteral("x2"));
    e.findDialog()->replaceEdit()->setText(QStringLiteral("X2"));
    placeCursor(&e, 0);
    QVERIFY(QTest::qWaitForWindowExposed(e.findDialog()));
    USER_CLICK(e.findDialog()->findButton());
    USER_CLICK(e.findDialog()->replaceButton());
    QCOMPARE(e.toPlainText(), QStringLiteral("G0 X1\n X2\nG1 X3"));
}

void TestWinding::findDialogButtons()
{
    // The spies can record the case argument of the signals only if its type is known to the
    // meta-object system.
    qRegisterMetaType<Qt::CaseSensitivity>();
    WFindDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QSignalSpy next(&d, &WFindDialog::findNext);
    QSignalSpy previous(&d, &WFindDialog::findPrevious);
    QSignalSpy replace(&d, &WFindDialog::replaceTxt);
    d.replaceEdit()->setText(QStringLiteral("new"));
    // The search text alone decides whether both buttons are enabled. A replacement text is not
    // enough, and an empty one is valid, since it deletes the match.
    QVERIFY(!d.findButton()->isEnabled());
    QVERIFY(!d.replaceButton()->isEnabled());
    d.findEdit()->setText(QStringLiteral("g1"));
    QVERIFY(d.findButton()->isEnabled());
    QVERIFY(d.replaceButton()->isEnabled());
    USER_CLICK(d.findButton());
    QCOMPARE(next.size(), 1);
    QCOMPARE(next.first().at(1).toInt(), int(Qt::CaseInsensitive));
    d.caseCheckBox()->setChecked(true);
    // The backward box decides which signal a click on Find sends: findPrevious instead of
    // findNext, with the same two arguments.
    d.backwardCheckBox()->setChecked(true);
    USER_CLICK(d.findButton());
    QCOMPARE(previous.size(), 1);
    QCOMPARE(previous.first().at(0).toString(), QStringLiteral("g1"));
    QCOMPARE(previous.first().at(1).toInt(), int(Qt::CaseSensitive));
    d.replaceEdit()->clear();
    USER_CLICK(d.replaceButton());
    QCOMPARE(replace.size(), 1);
    QCOMPARE(replace.first().at(0).toString(), QString());
    d.findEdit()->clear();
    QVERIFY(!d.findButton()->isEnabled());
    QVERIFY(!d.replaceButton()->isEnabled());
}

void TestWinding::windowFiles()
{
    const QString cnc = cncFolderPath();
    WMMainWindow window;
    window.editor()->setPlainText(QStringLiteral("G0 X1\nG1 X2"));
    // setPlainText() leaves the document unmodified, so the flag is set by hand.
    window.editor()->document()->setModified(true);
    onNextModal<WFileDialog>([](WFileDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Save as"));
        d->nameEdit()->setText(QStringLiteral("wind.cnc"));
        // If the click does not reach the button, the dialog is rejected; otherwise exec() would
        // never return and the test would hang instead of failing.
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    QVERIFY(window.save());
    QCOMPARE(window.currentFile(), cnc + QStringLiteral("/wind.cnc"));
    QCOMPARE(readFile(cnc + QStringLiteral("/wind.cnc")), QByteArray("G0 X1\nG1 X2"));
    QCOMPARE(window.windowTitle(), QStringLiteral("wind.cnc[*] - Application"));
    QVERIFY(writeFile(cnc + QStringLiteral("/other.cnc"), "M3\n"));

    // Open: chosen by name, the editor takes the file as it is.
    onNextModal<WFileDialog>([](WFileDialog *d) {
        d->nameEdit()->setText(QStringLiteral("other.cnc"));
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    window.open();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("M3\n"));
    QCOMPARE(window.fileNameLabel()->text(), QStringLiteral("other.cnc"));

    // A download of a modified document asks first; Cancel stops it.
    QSignalSpy downloads(&window, &WMMainWindow::signal_download);
    window.editor()->textCursor().insertText(QStringLiteral("M5"));
    answerNextBox(QMessageBox::Cancel);
    // Cancel makes the call return true as well, so the return value does not tell whether a
    // download was requested; the signal count does.
    QVERIFY(window.download());
    QCOMPARE(downloads.size(), 0);
    answerNextBox(QMessageBox::Discard);
    window.download();
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().first().toString(), cnc + QStringLiteral("/other.cnc"));
    window.setDownloading(true);
    QVERIFY(!window.button(QStringLiteral("D/L"))->isEnabled());
    // An unmodified document raises no question, so the missing signal can come only from the
    // running download.
    window.editor()->document()->setModified(false);
    window.download();
    QCOMPARE(downloads.size(), 1);
    window.setDownloading(false);
    QVERIFY(window.button(QStringLiteral("D/L"))->isEnabled());

    // Removing the current file leaves an untitled editor.
    QStringList boxes;
    onNextModal<WFileDialog>([&boxes](WFileDialog *d) {
        // Both boxes appear once the chooser has been applied, so their answers are queued before
        // the click: first the question, then the notice.
        answerBoxes({QMessageBox::Yes, QMessageBox::Yes}, &boxes);
        d->nameEdit()->setText(QStringLiteral("other.cnc"));
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    window.remove();
    QCOMPARE(boxes, (QStringList{QStringLiteral("Remove other.cnc?"), QStringLiteral("Success to remove file.")}));
    QVERIFY(!QFile::exists(cnc + QStringLiteral("/other.cnc")));
    // The window may clear its current file in a later pass of the event loop, so this waits for
    // it.
    QTRY_VERIFY(window.currentFile().isEmpty());
    QCOMPARE(window.fileNameLabel()->text(), QStringLiteral("Untitled"));
    QVERIFY(window.editor()->toPlainText().isEmpty());
    // The cnc folder is shared, and later tests compare its file list.
    QVERIFY(QFile::remove(cnc + QStringLiteral("/wind.cnc")));
}

void TestWinding::namesOutsideTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("action"); // 0 save as, 1 open, 2 remove
    // Five names with three actions make 15 rows. The backslash form is refused too, even where
    // the file system would take it as an ordinary character.
    for (const char *name : {"../victim.cnc", "sub/victim.cnc", "..\\victim.cnc", ".", ".."}) {
        for (int action = 0; action < 3; ++action)
            QTest::addRow("%s %d", name, action) << QString::fromLatin1(name) << action;
    }
}

void TestWinding::namesOutsideTheFolderAreRefused()
{
    QFETCH(QString, name);
    QFETCH(int, action);
    const QString cnc = cncFolderPath();
    QDir(cnc).mkpath(QStringLiteral("sub"));
    // One file lies beside the cnc folder and one in a folder below it, so each path in the rows
    // except the dot names points at something that could be changed.
    const QString victim = QDir(cnc).filePath(QStringLiteral("../victim.cnc"));
    QVERIFY(writeFile(victim, "keep"));
    QVERIFY(writeFile(cnc + QStringLiteral("/sub/victim.cnc"), "keep"));
    WMMainWindow window;
    window.editor()->setPlainText(QStringLiteral("overwrite"));
    // Unmodified, so that opening does not first ask about unsaved text and use up the queued box.
    window.editor()->document()->setModified(false);
    onNextModal<WFileDialog>([name](WFileDialog *d) {
        d->nameEdit()->setText(name);
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    QString box;
    answerNextBox(QMessageBox::Ok, &box);
    if (action == 0)
        QVERIFY(!window.saveAs());
    else if (action == 1)
        window.open();
    else
        window.remove();
    // Opening reports a read error; saving and removing both report a write error.
    QVERIFY2(box.startsWith(QLatin1String(action == 1 ? "Cannot read file" : "Cannot write file")), qPrintable(box));
    QCOMPARE(readFile(victim), QByteArray("keep"));
    QCOMPARE(readFile(cnc + QStringLiteral("/sub/victim.cnc")), QByteArray("keep"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("overwrite"));
    QVERIFY(QDir(cnc).exists());
}

void TestWinding::fileChooserTakesTheFirstName()
{
    const QString cnc = cncFolderPath();
    // The row count and the first name depend on the folder holding nothing else.
    for (const QString &old : QDir(cnc).entryList(QDir::Files))
        QFile::remove(cnc + QLatin1Char('/') + old);
    WFileDialog empty;
    empty.init();
    onNextModal<WFileDialog>([](WFileDialog *d) {
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    // With no file listed and no name typed, applying still ends with 1 but leaves the file name
    // empty, so a caller has to check the name as well.
    QCOMPARE(empty.exec(), 1);
    QCOMPARE(empty.fileName, QString());

    QVERIFY(writeFile(cnc + QStringLiteral("/only.cnc"), QByteArray(1025, 'x')));
    WFileDialog d;
    d.init();
    QCOMPARE(d.fileList()->rowCount(), 1);
    // Sizes are rounded up to whole KB: 1025 bytes are one more than 1024, so 2 KB.
    QCOMPARE(d.fileList()->item(0, 1)->text(), QStringLiteral("2 KB"));
    QVERIFY(!(d.fileList()->item(0, 0)->flags() & Qt::ItemIsEditable));
    onNextModal<WFileDialog>([](WFileDialog *w) {
        if (!UserSight::clickFromAnywhere(w->applyButton()))
            w->reject();
    });
    QCOMPARE(d.exec(), 1);
    QCOMPARE(d.fileName, QStringLiteral("only.cnc"));
    QVERIFY(QFile::remove(cnc + QStringLiteral("/only.cnc")));
}

void TestWinding::dialogIsCentred()
{
    Dialog d;
    d.resize(201, 100);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is left + width - 1. On a screen 800 wide from 0 that makes cx 399, and a
    // dialog 201 wide starts at 399 - 100 = 299.
    const int cx = (screen.left() + screen.right()) / 2;
    const int cy = (screen.top() + screen.bottom()) / 2;
    QCOMPARE(d.geometry(), QRect(cx - 100, cy - 50, 201, 100));
    d.hide();
    // Moving it while hidden shows that the position is worked out again at each show, not just
    // the first.
    d.move(5, 5);
    d.show();
    QCOMPARE(d.geometry().topLeft(), QPoint(cx - 100, cy - 50));
}

void TestWinding::splitAndFolder()
{
    // 103 = 50 * 2 + 3, so the remainder of 3 goes one each to the first three parts. Zero parts
    // give an empty list instead of a division by zero.
    QVector<int> expected(50, 2);
    expected[0] = expected[1] = expected[2] = 3;
    QCOMPARE(splitEvenly(103, 50), expected);
    QCOMPARE(splitEvenly(0, 50), QVector<int>(50, 0));
    QCOMPARE(splitEvenly(7, 1), QVector<int>{7});
    QVERIFY(splitEvenly(7, 0).isEmpty());
    // rmdir() removes the folder only when it is empty, so its result is not checked;
    // cncFolderPath() must return an existing folder either way.
    QDir(getProjectPath()).rmdir(QStringLiteral("cnc"));
    const QString made = cncFolderPath();
    QCOMPARE(made, getProjectPath() + QStringLiteral("/cnc"));
    QVERIFY(QFileInfo(made).isDir());
    QCOMPARE(cncFolderPath(), made);
    QVERIFY(isPlainFileName(QStringLiteral("a.b.cnc")));
}

void TestWinding::importSpace_data()
{
    QTest::addColumn<qint64>("existing");
    QTest::addColumn<qint64>("incoming");
    QTest::addColumn<bool>("covering");
    QTest::addColumn<int>("result");
    const qint64 cap = ImportManage::Capacity;
    // 1000 + (cap - 1000) is exactly the capacity and still fits, result 0; one byte more gives 2.
    // When covering, the old 1000 bytes are not counted, so the new file alone may take the full
    // capacity.
    QTest::newRow("exactly full") << qint64(1000) << cap - 1000 << false << 0;
    QTest::newRow("one byte more") << qint64(1000) << cap - 999 << false << 2;
    QTest::newRow("cover frees the old file") << qint64(1000) << cap << true << 0;
    QTest::newRow("cover, one byte more") << qint64(1000) << cap + 1 << true << 2;
}

void TestWinding::importSpace()
{
    QFETCH(qint64, existing);
    QFETCH(qint64, incoming);
    QFETCH(bool, covering);
    QFETCH(int, result);
    QTemporaryDir usb;
    const QString cnc = cncFolderPath();
    // The used space is summed over the folder, so a leftover file would shift the exact limit the
    // rows test.
    for (const QString &old : QDir(cnc).entryList(QDir::Files))
        QFile::remove(cnc + QLatin1Char('/') + old);
    QVERIFY(writeFile(cnc + QStringLiteral("/Part.cnc"), QByteArray(int(existing), 'h')));
    QFile big(usb.filePath(QStringLiteral("part.cnc")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // resize() sets the length without writing contents, which is all a size check needs.
    QVERIFY(big.resize(incoming));
    big.close();
    ImportManage dialog(usb.path());
    dialog.refresh();
    QCOMPARE(dialog.checkCopyToHmi(QStringLiteral("part.cnc"), covering), result);
    if (!covering)
        return;
    // A cover asks (the names differ in case only) and replaces the file.
    QVERIFY(dialog.selectFile(false, QStringLiteral("part.cnc")));
    QStringList boxes;
    // Covering is asked about in both cases; only a file that does not fit brings a second box. An
    // answer queued for a box that never comes could be taken by a later one.
    if (result == 0)
        answerBoxes({QMessageBox::Yes}, &boxes);
    else
        answerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &boxes);
    dialog.slot_copyFromUsbToHmi();
    QCOMPARE(boxes.value(0), QStringLiteral("part.cnc existed in Hmi,\n do you want to cover it?"));
    if (result == 0) {
        QCOMPARE(QFileInfo(cnc + QStringLiteral("/Part.cnc")).size(), incoming);
    } else {
        QCOMPARE(boxes.value(1), QStringLiteral("Not enough Space!"));
        QCOMPARE(QFileInfo(cnc + QStringLiteral("/Part.cnc")).size(), existing);
    }
    QVERIFY(QFile::remove(cnc + QStringLiteral("/Part.cnc")));
}

void TestWinding::failedCoverKeepsTheOldFile()
{
    QTemporaryDir usb;
    const QString cnc = cncFolderPath();
    QVERIFY(writeFile(cnc + QStringLiteral("/keep.cnc"), "old program"));
    QVERIFY(writeFile(usb.filePath(QStringLiteral("keep.cnc")), "new program"));
    ImportManage dialog(usb.path());
    dialog.refresh();
    QVERIFY(dialog.selectFile(false, QStringLiteral("keep.cnc")));
    // The source goes away after it was chosen: the copy cannot be made.
    QVERIFY(QFile::remove(usb.filePath(QStringLiteral("keep.cnc"))));
    QStringList boxes;
    answerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &boxes);
    dialog.slot_copyFromUsbToHmi();
    QCOMPARE(boxes.value(1), QStringLiteral("Copy file failed!"));
    QCOMPARE(readFile(cnc + QStringLiteral("/keep.cnc")), QByteArray("old program"));
    // Listing hidden files too shows that the failed copy left no partial file. The comparison
    // needs the folder to be empty apart from keep.cnc.
    QCOMPARE(QDir(cnc).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.cnc")});

    // To the USB side a cover replaces the file once it is complete.
    QVERIFY(writeFile(usb.filePath(QStringLiteral("KEEP.cnc")), "stale"));
    dialog.refresh();
    QVERIFY(dialog.selectFile(true, QStringLiteral("keep.cnc")));
    answerNextBox(QMessageBox::Yes);
    dialog.slot_copyFromHmiToUsb();
    // The names differ only in case, and the contents arrive under the name already present on the
    // USB side.
    QCOMPARE(readFile(usb.filePath(QStringLiteral("KEEP.cnc"))), QByteArray("old program"));
    QVERIFY(QFile::remove(cnc + QStringLiteral("/keep.cnc")));
}

void TestWinding::statusNeverWraps()
{
    QTemporaryDir usb;
    const QString cnc = cncFolderPath();
    for (const QString &old : QDir(cnc).entryList(QDir::Files))
        QFile::remove(cnc + QLatin1Char('/') + old);
    ImportManage dialog(usb.path());
    dialog.refresh();
    QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("Used Space 0M.Left Space 30M. Usb not found!"));
    QFile big(cnc + QStringLiteral("/big.cnc"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 3 << 20 is 3 MB over a capacity of 30 MB: 33M are used, and the space left is shown as 0M
    // instead of a negative or wrapped number.
    QVERIFY(big.resize(ImportManage::Capacity + (3 << 20)));
    big.close();
    dialog.refresh();
    QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("Used Space 33M.Left Space 0M. Usb not found!"));
    QVERIFY(QFile::remove(cnc + QStringLiteral("/big.cnc")));
}

void TestWinding::downloadNumbersACopy_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("numbered");
    QTest::addColumn<bool>("transferred");
    // Each line gets N, its number from 1 and a space, and ends in a newline. The empty second
    // line is numbered as well.
    QTest::newRow("three lines") << QByteArray("G0\n\nX1") << QByteArray("N1 G0\nN2 \nN3 X1\n") << true;
    // Carriage returns are dropped, and the newline at the end does not start a third line.
    QTest::newRow("carriage returns") << QByteArray("G0\r\nG01 X5\r\n") << QByteArray("N1 G0\nN2 G01 X5\n") << true;
    QTest::newRow("empty program") << QByteArray() << QByteArray() << true;
    QTest::newRow("no transfer") << QByteArray("G0") << QByteArray() << false;
}

void TestWinding::downloadNumbersACopy()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, numbered);
    QFETCH(bool, transferred);
    ItemRig rig;
    rig.addTag(NameTag, 10, 0, QString(), 40);
    rig.addTag(TransferTag, 5);
    QVERIFY(rig.start());
    const QString path = cncFolderPath() + QStringLiteral("/part.a.cnc");
    QVERIFY(writeFile(path, program));
    QByteArray seen = "<not sent>";
    int sentTag = 0;
    SendCNCFileThread::setTransfer({});
    if (transferred) {
        SendCNCFileThread::setTransfer([&seen, &sentTag](const QString &copy, int tagId) {
            // The copy is read inside the callback because it is temporary: once the download has
            // ended, no .tmp file remains beside the program.
            seen = readFile(copy);
            sentTag = tagId;
            return true;
        });
    }
    WindingMachine item;
    item.setFileNameTagId(NameTag);
    QVERIFY(setTagValue(NameTag, QStringLiteral("before"), false));
    // Without a transfer tag nothing starts.
    item.slot_download(path);
    QVERIFY(!item.editorWindow()->isDownloading());
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));

    item.setTagId(TransferTag);
    item.slot_download(path);
    QVERIFY(item.editorWindow()->isDownloading());
    // A second request while the first runs changes nothing.
    item.slot_download(cncFolderPath() + QStringLiteral("/other.cnc"));
    // The download ends through the event loop, so the test waits. The path still being the first
    // one shows that the second request was ignored, not queued.
    QTRY_VERIFY(!item.editorWindow()->isDownloading());
    QCOMPARE(item.downloadPath(), path);
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
    if (transferred) {
        QCOMPARE(seen, numbered);
        QCOMPARE(sentTag, int(TransferTag));
        // Only the last suffix is cut, so part.a.cnc becomes part.a. The tag is written after a
        // successful transfer; otherwise it keeps its old text.
        QCOMPARE(getTagValue(NameTag).toString(), QStringLiteral("part.a"));
    } else {
        QCOMPARE(seen, QByteArray("<not sent>"));
        QCOMPARE(getTagValue(NameTag).toString(), QStringLiteral("before"));
    }
    // The callback holds references to this function's locals, so it must be removed before they
    // go out of scope.
    SendCNCFileThread::setTransfer({});
    // A missing file ends at once.
    item.slot_download(cncFolderPath() + QStringLiteral("/missing.cnc"));
    QVERIFY(!item.editorWindow()->isDownloading());
    QVERIFY(QFile::remove(path));

    // An item that goes while its download runs waits for the step.
    QVERIFY(writeFile(path, "G0"));
    auto *leaving = new WindingMachine;
    leaving->setTagId(TransferTag);
    leaving->slot_download(path);
    delete leaving;
    QVERIFY(QFile::remove(path));
    // The result is not checked, since a copy may or may not be left when the item is deleted
    // during the download.
    QFile::remove(path + QStringLiteral(".tmp"));
}

void TestWinding::copyFromTag()
{
    ItemRig rig;
    rig.addTag(CopyTag, 10, 0, QString(), 40);
    QVERIFY(rig.start());
    // On a shown screen, held as the runtime holds a widget item.
    auto *machine = new WindingMachine;
    WindingMachine &item = *machine;
    auto *holder = new GraphicsProxyWidget;
    rig.scene.addItem(holder);
    // The proxy takes over the widget and the scene owns the proxy, so machine is not deleted
    // here.
    holder->setWidget(machine);
    holder->setGeometry(QRectF(0, 0, 800, 480));
    WGCodeEditer *editor = item.editorWindow()->editor();
    editor->setPlainText(QStringLiteral("G01 X10 Y20"));
    placeCursor(editor, 0);
    QVERIFY(setTagValue(CopyTag, QStringLiteral("G01 X10 Y25 F300"), false));
    // No copy tag is set yet, so the filled tag must not change the editor.
    item.slot_copyFromTag();
    QCOMPARE(editor->toPlainText(), QStringLiteral("G01 X10 Y20"));
    item.setCopyTagId(CopyTag);
    item.slot_copyFromTag();
    QCOMPARE(editor->toPlainText(), QStringLiteral("G01 X10 Y20\nG01 Y25 F300"));
    // The window's Tag button asks the item the same way.
    QVERIFY(setTagValue(CopyTag, QStringLiteral("G01 X10 Y25 F300 S5"), false));
    QVERIFY(QTest::qWaitForWindowExposed(rig.view));
    USER_CLICK(item.editorWindow()->button(QStringLiteral("Tag")));
    // Only S5 is new, because the cursor now stands on the inserted line, where Y25 and F300 are
    // found. From the first line they would have counted as changes again.
    QCOMPARE(editor->toPlainText(), QStringLiteral("G01 X10 Y20\nG01 Y25 F300\nG01 S5"));
    // No tag has this id, so no fourth line is added.
    item.setCopyTagId(9999);
    item.slot_copyFromTag();
    QCOMPARE(editor->blockCount(), 3);
}

void TestWinding::importAsksUntilAFolderIsChosen()
{
    QTemporaryDir usb;
    WMMainWindow window;
    QStringList starts;
    QStringList notices;
    // Cancel the chooser once, then choose the folder; the manager then
    // opens on it and is quit.
    onNextModal<QFileDialog>([&](QFileDialog *first) {
        starts << first->directory().absolutePath();
        answerBoxes({QMessageBox::Ok}, &notices);
        first->reject();
        onNextModal<QFileDialog>([&](QFileDialog *second) {
            starts << second->directory().absolutePath();
            onNextModal<ImportManage>([&](ImportManage *m) {
                QCOMPARE(m->usbDir(), usb.path());
                m->slot_quit();
            });
            second->setDirectory(usb.path());
            second->selectFile(usb.path());
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(second, "accept");
        });
    });
    QVERIFY(!window.importExport());
    QCOMPARE(notices, QStringList{QStringLiteral("You must select a valid directory")});
    // The second chooser starts in the home folder again; cancelling the first does not change the
    // start.
    QCOMPARE(starts, (QStringList{QDir::homePath(), QDir::homePath()}));
}

void TestWinding::copyToARemovedUsbFolder()
{
    const QString cnc = cncFolderPath();
    QVERIFY(writeFile(cnc + QStringLiteral("/send.cnc"), "G0"));
    // Held by pointer so that the folder can be deleted in the middle of the test, after the
    // dialog has listed it.
    auto usb = std::make_unique<QTemporaryDir>();
    ImportManage dialog(usb->path());
    dialog.refresh();
    // true selects in the HMI list and false in the USB list; each side keeps its own selection.
    QVERIFY(dialog.selectFile(true, QStringLiteral("send.cnc")));
    usb.reset();
    QStringList boxes;
    answerBoxes({QMessageBox::Ok}, &boxes);
    dialog.slot_copyFromHmiToUsb();
    QCOMPARE(boxes, QStringList{QStringLiteral("Usb not found!")});
    // Nothing chosen on a side: said so, nothing touched.
    answerBoxes({QMessageBox::Ok}, &boxes);
    dialog.slot_deleteFromUsb();
    // answerBoxes() adds to the same list at each call, so the newest text is the last one.
    QCOMPARE(boxes.last(), QStringLiteral("No file Selected."));
    QVERIFY(QFile::exists(cnc + QStringLiteral("/send.cnc")));
    QVERIFY(dialog.selectFile(true, QStringLiteral("send.cnc")));
    answerBoxes({QMessageBox::Yes}, &boxes);
    dialog.slot_deleteFromHmi();
    QCOMPARE(boxes.last(), QStringLiteral("Are you sure to delete send.cnc?"));
    QVERIFY(!QFile::exists(cnc + QStringLiteral("/send.cnc")));
}

void TestWinding::fileChooserKeypad()
{
    RecordingKeypad keypad;
    KeypadSeam::install(&keypad);
    GCodeFileDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.nameEdit()->setText(QStringLiteral("start"));
    USER_CLICK_WITH(d.nameEdit(), Qt::RightButton);
    QVERIFY(keypad.shown.isEmpty());
    USER_CLICK(d.nameEdit());
    QCOMPARE(keypad.shown.size(), 1);
    keypad.cancel();
    QCOMPARE(d.nameEdit()->text(), QStringLiteral("start"));
    USER_CLICK(d.nameEdit());
    // Confirming an empty text is an answer and clears the name, unlike cancelling, which keeps
    // it.
    keypad.confirm(QString());
    QCOMPARE(d.nameEdit()->text(), QString());
    USER_CLICK(d.nameEdit());
    keypad.confirm(QStringLiteral("typed.nc"));
    QCOMPARE(d.nameEdit()->text(), QStringLiteral("typed.nc"));
    // Off a touch panel the winding chooser leaves the keypad shut.
    WFileDialog w;
    w.init();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    USER_CLICK(w.nameEdit());
    // Still the three from the first dialog, so the click on this one has opened none.
    QCOMPARE(keypad.shown.size(), 3);
    KeypadSeam::install(nullptr);
}

void TestWinding::keypadEditsTheCurrentLine()
{
    WMMainWindow window;
    window.editor()->setPlainText(QStringLiteral("G0 X1\nG1 X2\nM3"));
    placeCursor(window.editor(), 1);
    // Off a touch panel the button opens no keypad.
    window.softEditGcode();
    // The keypad is one shared instance, so text and Return reach it even when no window has asked
    // for an answer.
    GCodeKeypad *pad = GCodeKeypad::instance();
    pad->setText(QStringLiteral("never"));
    QTest::keyClick(pad, Qt::Key_Return);
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("G0 X1\nG1 X2\nM3"));
    setHMIDeviceType(4); // a touch panel
    window.softEditGcode();
    pad->setText(QStringLiteral("G1 X5 Y5"));
    QTest::keyClick(pad, Qt::Key_Return);
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("G0 X1\nG1 X5 Y5\nM3"));
    // Answered once, the keypad no longer edits this window.
    window.editor()->setPlainText(QStringLiteral("A"));
    // Shown directly, not through softEditGcode(), so no window is waiting for this answer.
    pad->showKeypad();
    pad->setText(QStringLiteral("B"));
    QTest::keyClick(pad, Qt::Key_Return);
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("A"));
    // The device type is global, so it is put back for whatever runs afterwards.
    setHMIDeviceType(0);
}

QTEST_MAIN(TestWinding)
#include "tst_winding.moc"
