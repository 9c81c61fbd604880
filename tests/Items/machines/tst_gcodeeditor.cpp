/*
 * Exercises the G-code editors, their highlighters, the compiler window and the file dialog
 * through Qt Test. Text goes into an editor by loadText, setPlainText or a file. The tests then
 * read back the document, the extents, the compiled records or the message pane. initTestCase must
 * come first, because it points HOME at a temporary directory and writes the rule files there.
 * Tests that open a modal dialog or message box arm its answer before the call that opens it, as
 * that call does not return until the dialog closes.
 */
#include "GCodeCompiler.h"
#include "GCodeEditer.h"
#include "GCodeFileDialog.h"
#include "GMainWindow.h"
#include "Highlighter.h"
#include "MessageOut.h"
#include "ModalAnswer.h"
#include "RuleFiles.h"
#include "UserSight.h"
#include "WGCodeEditer.h"
#include "WHighlighter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>
#include <QtTest>

// Qt Test runs the private slots in the order they are declared, initTestCase first. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row.
class TestGCodeEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void highlights_data();
    void highlights();
    void loadDropsCommentsAndTakesExtents();
    void extentsNeedAllThreeAxes();
    void windingEditorKeepsShortFiles();
    void longFilesLoadInChunks();
    void numberColumnWidth();
    void gotoLine();
    void compileSlices();
    void morphologyFindsLinesAndClears();
    void paneLineNumbers_data();
    void paneLineNumbers();
    void doubleClickGoesToFinding();
    void chooserListsFiles();
    void saveAndOpenInSceneFolder();
    void namesOutsideTheFolderAreRefused_data();
    void namesOutsideTheFolderAreRefused();

private:
    // Lives as long as the test object, so the directory HOME points at exists for all the tests
    // and is removed afterwards.
    QTemporaryDir home;
};

namespace {

// The text colour the highlighter gave each character of the first line.
QList<QColor> colours(const QString &line, bool winding)
{
    QTextDocument doc;
    // The document is the highlighter's parent and deletes it when this function returns.
    QSyntaxHighlighter *h = winding ? static_cast<QSyntaxHighlighter *>(new WHighlighter(&doc))
                                    : static_cast<QSyntaxHighlighter *>(new Highlighter(&doc));
    doc.setPlainText(line);
    // A new highlighter schedules its first pass for the event loop, which does not run here. This
    // call formats the block at once, so the layout can be read below.
    h->rehighlight();
    QList<QColor> out;
    const QTextBlock block = doc.firstBlock();
    // QSyntaxHighlighter keeps its colours as extra formats on the block's layout, not in the
    // document's character formats. Where ranges overlap the later one wins, and a character in no
    // coloured range keeps an invalid QColor.
    for (int i = 0; i < line.size(); ++i) {
        QColor c;
        for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
            if (i >= r.start && i < r.start + r.length && r.format.hasProperty(QTextFormat::ForegroundBrush))
                c = r.format.foreground().color();
        }
        out << c;
    }
    return out;
}

QString program(int lines)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << QStringLiteral("G1 X%1 Y%2 Z%3").arg(i).arg(i * 2).arg(i % 7);
    return out.join(QLatin1Char('\n'));
}

} // namespace

void TestGCodeEditor::initTestCase()
{
    QVERIFY(home.isValid());
    // HOME is changed before the rule files are written, so that they land in the temporary
    // directory and not in the user's own.
    qputenv("HOME", home.path().toLocal8Bit());
    QVERIFY(RuleFiles::writeAll());
}

void TestGCodeEditor::highlights_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("winding");
    QTest::addColumn<QString>("expected"); // one letter per character
    // g green, c cyan, m magenta, b blue, y yellow, . none
    QTest::newRow("G01 whole") << "G01" << false << "ggg";
    // Two digits at most belong to the G word, so the last 0 of G100 stays plain.
    QTest::newRow("G100 first three") << "G100" << false << "ggg.";
    QTest::newRow("lower case") << "g1 x5" << false << ".....";
    QTest::newRow("comma is an axis") << ",5" << false << "mm";
    QTest::newRow("negative decimal") << "X-5.25" << false << "mmmmmm";
    // An axis letter counts only with a number behind it; a lone point does not colour the letter.
    QTest::newRow("axis without digits") << "X." << false << "..";
    QTest::newRow("all kinds") << "G1 M3 S200 T12 F5" << false << "gg.cc.bbbb.yyy.gg";
    // F is the word whose colour depends on the editor: green in the plain highlighter, as in the
    // row above, and blue in the winding one.
    QTest::newRow("winding feed is blue") << "F5 F-2.5" << true << "bb.bbbbb";
    // The semicolon does not end the highlighting: X1 behind it is still coloured as an axis.
    QTest::newRow("inside a comment") << "G0 ;X1" << false << "gg..mm";
}

void TestGCodeEditor::highlights()
{
    QFETCH(QString, line);
    QFETCH(bool, winding);
    QFETCH(QString, expected);
    // Used backwards through key(), from colour to letter. The invalid QColor stands for plain
    // text, and a colour missing from the table shows up as '?' in the comparison.
    const QHash<QChar, QColor> names{{'g', QColor(0, 128, 0)}, {'c', QColor(0, 128, 128)},
                                     {'m', QColor(128, 0, 128)}, {'b', QColor(0, 0, 255)},
                                     {'y', QColor(128, 128, 0)}, {'.', QColor()}};
    const QList<QColor> got = colours(line, winding);
    QString seen;
    for (const QColor &c : got)
        seen += names.key(c, QLatin1Char('?'));
    QCOMPARE(seen, expected);
}

void TestGCodeEditor::loadDropsCommentsAndTakesExtents()
{
    GCodeEditer editor;
    // The text is cut at the semicolon, which leaves the space before it. The line holding just a
    // comment disappears altogether, and the tab is taken out, giving "G1X4".
    editor.loadText(QStringLiteral("G0 X1 Y2 Z3 ;start\n;only a comment\nG1\tX4 Y6 Z3"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("G0 X1 Y2 Z3 \nG1X4 Y6 Z3"));
    // Each extent is largest minus smallest: X 4 - 1 = 3, Y 6 - 2 = 4, Z 3 - 3 = 0.
    QCOMPARE(editor.extentX, 3.0f);
    QCOMPARE(editor.extentY, 4.0f);
    QCOMPARE(editor.extentZ, 0.0f);
}

void TestGCodeEditor::extentsNeedAllThreeAxes()
{
    GCodeEditer editor;
    // Extents accept lower-case letters and also take in words behind a semicolon: X runs from -1
    // to 2, Y from 0 to 5 and Z from -4 to 0, which gives 3, 5 and 4.
    editor.loadText(QStringLiteral("x-1 Y0 Z0\nG1 X2 ;Y5 z-4"));
    QCOMPARE(editor.extentX, 3.0f);
    QCOMPARE(editor.extentY, 5.0f);
    QCOMPARE(editor.extentZ, 4.0f);
    // Without a Z in the text no new extents are taken, and the three values of the previous load
    // stay.
    editor.loadText(QStringLiteral("X100 Y100"));
    QCOMPARE(editor.extentX, 3.0f);
    QCOMPARE(editor.extentY, 5.0f);
    QCOMPARE(editor.extentZ, 4.0f);
}

void TestGCodeEditor::windingEditorKeepsShortFiles()
{
    WGCodeEditer editor;
    // The same text as in the plain editor's test, but here a short file keeps its comments, its
    // comment line and its tab.
    const QString text = QStringLiteral("G0 X1 Y2 Z3 ;start\n;only a comment\nG1\tX4 Y6 Z3");
    editor.loadText(text);
    QCOMPARE(editor.toPlainText(), text);
}

void TestGCodeEditor::longFilesLoadInChunks()
{
    QStringList lines;
    for (int i = 0; i < 503; ++i)
        lines << (i % 100 == 0 ? QStringLiteral(";note") : QStringLiteral("G1\tX%1 ;c").arg(i));
    const QString text = lines.join(QLatin1Char('\n'));
    GCodeEditer g;
    g.loadText(text);
    WGCodeEditer w;
    w.loadText(text);
    QCOMPARE(g.blockCount(), 503 - 6);
    QCOMPARE(w.blockCount(), 503 - 6);
    QCOMPARE(g.document()->findBlockByNumber(0).text(), QStringLiteral("G1X1 "));
    // At this length the winding editor drops comments too, but unlike the plain editor it keeps
    // the tab.
    QCOMPARE(w.document()->findBlockByNumber(0).text(), QStringLiteral("G1\tX1 "));
    QCOMPARE(g.document()->lastBlock().text(), QStringLiteral("G1X502 "));
}

void TestGCodeEditor::numberColumnWidth()
{
    GCodeEditer editor;
    const int digit = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // An empty editor still has one block, so room for one digit is reserved besides the fixed 3
    // pixels.
    QCOMPARE(editor.lineNumberAreaWidth(), 3 + digit);
    // Eight newlines make nine blocks, the last count with one digit. The nine newlines further
    // down make ten blocks and so need a second digit.
    editor.setPlainText(QString(8, QLatin1Char('\n')));
    QCOMPARE(editor.blockCount(), 9);
    QCOMPARE(editor.lineNumberAreaWidth(), 3 + digit);
    editor.setPlainText(QString(9, QLatin1Char('\n')));
    QCOMPARE(editor.lineNumberAreaWidth(), 3 + 2 * digit);
}

void TestGCodeEditor::gotoLine()
{
    GCodeEditer editor;
    editor.setPlainText(QStringLiteral("a\nb\nc\nd"));
    for (const auto &c : {qMakePair(3, 2), qMakePair(0, 0), qMakePair(9, 0), qMakePair(1, 0), qMakePair(4, 3)}) {
        editor.gotoLine(c.first);
        QCOMPARE(editor.textCursor().blockNumber(), c.second);
        // The red mark replaces the one from the previous jump; marks do not pile up over the five
        // rounds.
        QCOMPARE(editor.extraSelections().size(), 1);
        QCOMPARE(editor.extraSelections().first().format.foreground().color(), QColor(Qt::red));
    }
}

void TestGCodeEditor::compileSlices()
{
    GMainWindow window;
    window.editor()->setPlainText(program(100));
    const QByteArray first = window.compile(0, 69);
    QCOMPARE(first.size(), 69 * 88);
    QVERIFY(window.compiler()->firstSegment);
    QCOMPARE(MotionRecord::readFrom(first, 0).x, 1.0f);
    const QByteArray second = window.compile(1, 69);
    QCOMPARE(second.size(), 31 * 88);
    QVERIFY(!window.compiler()->firstSegment);
    const MotionRecord r = MotionRecord::readFrom(second, 0);
    // Sequence numbers start again at 1 in each slice, while the position carries on from the
    // slice before.
    QCOMPARE(r.sequence, 1);
    QCOMPARE(r.x, 70.0f);
    // The distance runs on from line 69 of the first slice.
    QCOMPARE(r.distance, float(std::sqrt(1.0 + 4.0)));
    // A slice beyond the end is empty without being a failure, so a caller needs
    // lastCompileFailed() to tell the two apart.
    QVERIFY(window.compile(2, 69).isEmpty());
    QVERIFY(!window.lastCompileFailed());
    // A slice size of -1 compiles the whole program, whatever the index.
    QCOMPARE(window.compile(5, -1).size(), 100 * 88);
    // An edit is seen by the next slice.
    window.editor()->appendPlainText(QStringLiteral("G1"));
    QVERIFY(window.compile(1, 69).isEmpty());
    QVERIFY(window.lastCompileFailed());
    QVERIFY(window.messagePane()->toPlainText().contains(QLatin1String("> 32 >")));
}

void TestGCodeEditor::morphologyFindsLinesAndClears()
{
    GMainWindow window;
    QStringList lines = program(12).split(QLatin1Char('\n'));
    lines[4] = QStringLiteral("G1 X1 ?");
    lines[8] = QStringLiteral("#");
    window.editor()->setPlainText(lines.join(QLatin1Char('\n')));
    window.morphology();
    // The cursor goes to the first finding, not the last.
    QCOMPARE(window.editor()->textCursor().blockNumber(), 4);
    const QString pane = window.messagePane()->toPlainText();
    QVERIFY2(pane.contains(QLatin1String("Error Counts: 2")), qPrintable(pane));
    // The pane repeats the line with its six accepted characters, "G1 X1 ", blanked out, so the
    // question mark keeps its column.
    QVERIFY(pane.contains(QLatin1String("> 5 > \"      ?\"")));
    // The list of error lines is already empty again when the check returns; the findings remain
    // in the pane.
    QVERIFY(window.compiler()->errorLines.isEmpty());
    window.syntax();
    QVERIFY(!window.messagePane()->toPlainText().contains(QLatin1String("Please Morphology Check First!")));
    // One group for each of the 12 lines, the two bad ones included.
    QCOMPARE(window.compiler()->syntaxGroups.size(), 12);
}

void TestGCodeEditor::paneLineNumbers_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("line");
    QTest::newRow("finding") << "> 12 > \"  ?\"" << 12;
    // The number is taken from between the first two marks, so the 02 of the error code cannot be
    // mistaken for it.
    QTest::newRow("no spaces") << ">12>ERROR02:" << 12;
    // 0 means that the paragraph names no line, which is unambiguous because lines count from 1.
    QTest::newRow("no marks") << "Elapsed: 5" << 0;
    QTest::newRow("one mark") << "> 7" << 7;
    QTest::newRow("not a number") << "> x > y" << 0;
}

void TestGCodeEditor::paneLineNumbers()
{
    QFETCH(QString, paragraph);
    QFETCH(int, line);
    QCOMPARE(MessageOut::lineNumberOf(paragraph), line);
}

void TestGCodeEditor::doubleClickGoesToFinding()
{
    GMainWindow window;
    window.resize(800, 600);
    window.show();
    // The click position comes from the pane's layout and is sent to its viewport, so the window
    // has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.editor()->setPlainText(program(20));
    window.messagePane()->setPlainText(QStringLiteral("Compiler:\n> 12 > ERROR02: G0/1 should be followed by X/Y/Z!"));
    QPlainTextEdit *pane = window.messagePane();
    QTextCursor c(pane->document()->findBlockByNumber(1));
    // The cursor rectangle sits at the very start of the second paragraph; four pixels to the
    // right the point lies on its text.
    const QPoint at = pane->cursorRect(c).center() + QPoint(4, 0);
    QVERIFY_USER_SEES_AT(pane->viewport(), at);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(window.editor()->textCursor().blockNumber(), 11);
}

void TestGCodeEditor::chooserListsFiles()
{
    MachinesScene scene;
    QDir dir(scene.folder());
    QVERIFY(dir.mkpath(QStringLiteral("sub")));
    // The sizes lie on both sides of the rounding step: sizes are rounded up to whole KB, so 1 and
    // 1024 bytes both show 1 KB and 1025 bytes show 2 KB.
    const QList<QPair<QString, int>> files{{"empty.nc", 0}, {"one.nc", 1}, {"kb.nc", 1024}, {"more.nc", 1025}};
    for (const auto &f : files) {
        QFile file(dir.filePath(f.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(f.second, 'x'));
    }
    // Neither the link nor the sub folder may appear: the whole table is compared with the four
    // plain files.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("kb.nc")), dir.filePath(QStringLiteral("link.nc"))));
    GCodeFileDialog dialog;
    QHash<QString, QString> sizes;
    for (int i = 0; i < dialog.fileList()->topLevelItemCount(); ++i)
        sizes.insert(dialog.fileList()->topLevelItem(i)->text(0), dialog.fileList()->topLevelItem(i)->text(1));
    const QHash<QString, QString> expected{
        {"empty.nc", "0 KB"}, {"one.nc", "1 KB"}, {"kb.nc", "1 KB"}, {"more.nc", "2 KB"}};
    QCOMPARE(sizes, expected);
    // Selecting a row has to copy its name into the name field.
    dialog.fileList()->setCurrentItem(dialog.fileList()->topLevelItem(1));
    QCOMPARE(dialog.nameEdit()->text(), dialog.fileList()->topLevelItem(1)->text(0));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select File"));
    for (const auto &f : files)
        QVERIFY(dir.remove(f.first));
    QVERIFY(dir.remove(QStringLiteral("link.nc")));
}

void TestGCodeEditor::saveAndOpenInSceneFolder()
{
    MachinesScene scene;
    GMainWindow window;
    window.editor()->setPlainText(QStringLiteral("G0 X1 Y2 Z3\nG1 X5 Y2 Z9"));
    // Armed before save(), which blocks while the dialog is open. If the button cannot be clicked,
    // the dialog is rejected, so that save() returns and the test fails instead of hanging.
    onNextModal<GCodeFileDialog>([](GCodeFileDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Save as"));
        d->nameEdit()->setText(QStringLiteral("part.nc"));
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    // The window has no file yet, so save() has to ask for a name, as the dialog title checked
    // above shows.
    QVERIFY(window.save());
    const QString path = scene.folder() + QStringLiteral("/part.nc");
    QCOMPARE(window.currentFile(), path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("G0 X1 Y2 Z3\nG1 X5 Y2 Z9"));

    window.newFile();
    QCOMPARE(window.fileNameLabel()->text(), QStringLiteral("untitled.cnc"));
    onNextModal<GCodeFileDialog>([](GCodeFileDialog *d) {
        d->nameEdit()->setText(QStringLiteral("part.nc"));
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    window.open();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("G0 X1 Y2 Z3\nG1 X5 Y2 Z9"));
    // The extents reach the window as well: X 5 - 1 = 4 and Z 9 - 3 = 6.
    QCOMPARE(window.extentX, 4.0f);
    QCOMPARE(window.extentZ, 6.0f);
    QCOMPARE(window.currentFile(), path);

    // The file already shown: Cancel keeps the edited text.
    window.editor()->textCursor().insertText(QStringLiteral("\nM3"));
    QVERIFY(window.editor()->document()->isModified());
    QString asked;
    // Two boxes appear around one dialog. Discard answers the question about unsaved text before
    // the dialog; the handler below then arms Cancel for the question asked once the name is
    // applied.
    answerNextBox(QMessageBox::Discard);
    onNextModal<GCodeFileDialog>([&asked](GCodeFileDialog *d) {
        answerNextBox(QMessageBox::Cancel, &asked);
        d->nameEdit()->setText(QStringLiteral("part.nc"));
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    window.open();
    QCOMPARE(asked, QStringLiteral("The document has been existed.\nDo you want to open it again?"));
    QVERIFY(window.editor()->toPlainText().endsWith(QLatin1String("\nM3")));
    QVERIFY(QFile::remove(path));
}

void TestGCodeEditor::namesOutsideTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    // Each name either contains a separator or is one of the two directory names, so none is a
    // plain file name in the scene folder.
    QTest::newRow("parent") << "../escape.nc";
    QTest::newRow("sub folder") << "sub/x.nc";
    QTest::newRow("backslash") << "..\\escape.nc";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

void TestGCodeEditor::namesOutsideTheFolderAreRefused()
{
    QFETCH(QString, name);
    MachinesScene scene;
    // The sub folder exists, so "sub/x.nc" is refused for its name and not for want of a folder.
    QDir(scene.folder()).mkpath(QStringLiteral("sub"));
    GMainWindow window;
    window.editor()->setPlainText(QStringLiteral("G0 X1"));
    onNextModal<GCodeFileDialog>([name](GCodeFileDialog *d) {
        d->nameEdit()->setText(name);
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    QString text;
    // Answers the error box that follows the dialog; the handler for the dialog itself is already
    // armed above.
    answerNextBox(QMessageBox::Ok, &text);
    QVERIFY(!window.saveAs());
    QVERIFY2(text.startsWith(QLatin1String("Cannot write file")), qPrintable(text));
    QVERIFY(!QFile::exists(scene.folder() + QStringLiteral("/../escape.nc")));
    QVERIFY(!QFile::exists(scene.folder() + QStringLiteral("/sub/x.nc")));
    // A refused name must not become the current file, or the next save() would go there without
    // asking.
    QVERIFY(window.currentFile().isEmpty());

    text.clear();
    onNextModal<GCodeFileDialog>([name](GCodeFileDialog *d) {
        d->nameEdit()->setText(name);
        if (!UserSight::clickFromAnywhere(d->applyButton()))
            d->reject();
    });
    answerNextBox(QMessageBox::Ok, &text);
    // Clearing the flag keeps open() from asking about unsaved text first. That question would use
    // up the answer armed for the error box.
    window.editor()->document()->setModified(false);
    window.open();
    QVERIFY2(text.startsWith(QLatin1String("Cannot read file")), qPrintable(text));
    // A failed open leaves the text in the editor as it was.
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("G0 X1"));
}

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestGCodeEditor)
#include "tst_gcodeeditor.moc"
