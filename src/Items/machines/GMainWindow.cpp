/*
 * Builds the G-code window and runs its file commands, line checks and compilation on the editor's
 * text. Opening and saving go through GCodeFileDialog and refusal(), and setCurrentFile() then
 * records the path and clears the modified flag. compile() takes its slices from a cached list of
 * lines that each change of the document marks stale, while the checks split the text afresh. The
 * compiler reports through a progress object that this window owns, so the two must be parted
 * before the window's members are destroyed.
 */
#include "GMainWindow.h"

#include "GCodeCompiler.h"
#include "GCodeEditer.h"
#include "GCodeFileDialog.h"
#include "GCodeProgressDialog.h"
#include "GCodeUtils.h"
#include "MessageOut.h"
#include "MsgHandlerWapper.h"
#include "SettingsWriter.h"
#include "WholeFileWriter.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The frame is returned without a parent and takes over the content through its layout; the caller
// must add it to a splitter or other owner.
QGroupBox *titledFrame(const QString &title, QWidget *content)
{
    auto *frame = new QGroupBox(title);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return frame;
}

// A chosen name outside the scene folder, or no running scene, gives the
// reason it is refused; empty when the name is fine.
QString refusal(const QString &name)
{
    // Tested first, because with no scene folder the callers' path would shrink to "/" plus the
    // name, at the file system's root.
    if (currentSceneLocalDir().isEmpty())
        return QObject::tr("No scene is running");
    if (!isPlainFileName(name))
        return QObject::tr("The name is not a file of the scene folder");
    return QString();
}

} // namespace

GMainWindow::GMainWindow(QWidget *parent) : QSplitter(Qt::Vertical, parent)
{
    m_fileNameLabel = new QLabel(QStringLiteral("Untitled"));
    m_fileNameLabel->setIndent(10);
    m_fileNameLabel->setFont(makeFont(QStringLiteral("Arial"), 10, true));
    addWidget(m_fileNameLabel);
    m_fileNameLabel->hide();

    // Must come before createToolBar(), which places the buttons made here.
    createButtons();
    createToolBar();
    addWidget(m_toolBar);
    m_toolBar->hide();

    auto *row = new QSplitter(Qt::Horizontal);
    m_editor = new GCodeEditer;
    row->addWidget(titledFrame(QStringLiteral("G Code Editer"), m_editor));
    m_sidePanel = new QWidget;
    row->addWidget(m_sidePanel);
    m_sidePanel->hide();
    row->setSizes({width() / 2, width() / 2});
    addWidget(row);

    m_messagePane = new MessageOut;
    QWidget *messageFrame = titledFrame(QStringLiteral("Message Output"), m_messagePane);
    addWidget(messageFrame);
    connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::message, m_messagePane, &MessageOut::outputMessage);

    createStatusBar();
    addWidget(m_statusBar);
    // The hidden label and buttons are parts of the splitter too: size the
    // shown parts by their places, or the message pane and status bar get
    // no height at all.
    QList<int> sizes;
    for (int i = 0; i < count(); ++i)
        sizes << 0;
    sizes[indexOf(m_toolBar)] = 30;
    sizes[indexOf(row)] = 600;
    sizes[indexOf(messageFrame)] = 200;
    sizes[indexOf(m_statusBar)] = 30;
    setSizes(sizes);

    m_compiler = new GCodeCompiler(this);
    m_progress.reset(new GCodeProgressDialog);
    // The compiler gets a bare pointer; ownership stays with m_progress.
    m_compiler->setProgress(m_progress.get());
    connect(m_messagePane, &MessageOut::lineNumIsDoubleClicked, m_editor, &GCodeEditer::gotoLine);
    // Only marks the cached lines as stale. They are split again on the next programLines() call,
    // so typing does not cost a split per key.
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, [this] { m_linesValid = false; });
    m_playing = true;
    readSettings();
}

GMainWindow::~GMainWindow()
{
    writeSettings();
    // The compiler is a child object and is deleted after this class's members, m_progress among
    // them. Clearing the pointer keeps it from holding a destroyed progress object in between.
    m_compiler->setProgress(nullptr);
}

void GMainWindow::createButtons()
{
    // One row per button: where to store it, its text, tip and icon, and the slot for its click. A
    // null icon or slot is skipped in the loop below, so Compile and Download get no click handler
    // here.
    struct Entry
    {
        QToolButton **button;
        const char *text;
        const char *tip;
        const char *icon;
        void (GMainWindow::*slot)();
    };
    const Entry table[] = {
        {&newButton, "new", "New G File!", nullptr, &GMainWindow::newFile},
        {&openButton, "Open", "Open G File!", nullptr, &GMainWindow::open},
        {&saveButton, "Save", "Save G File!", nullptr, nullptr},
        {&preproccessButton, "Preproccess", "Preproccess G File,Remove comment!", nullptr, &GMainWindow::preproccess},
        {&morphologyButton, "Morphology", "Morphology Analysis!", nullptr, &GMainWindow::morphology},
        {&syntaxButton, "Syntax", "Syntax Analysis!", nullptr, &GMainWindow::syntax},
        {&compileButton, "Compile", "Compile G code!", nullptr, nullptr},
        {&downloadButton, "Download", "Download G File To PLC!", nullptr, nullptr},
        {&fullPathButton, "FullPath", "Monitoring G Path!", ":/images/simulation.png", &GMainWindow::showFullPath},
        {&playOrPauseButton, "PlayOrPause", "Play/Pause The Animation!", ":/images/play.png", &GMainWindow::playOrPause},
        {&stopButton, "Stop", "Stop The Animation!", ":/images/stop.png", &GMainWindow::stop},
    };
    for (const Entry &e : table) {
        auto *b = new QToolButton;
        b->setText(QString::fromLatin1(e.text));
        b->setToolTip(QString::fromLatin1(e.tip));
        if (e.icon)
            b->setIcon(QIcon(QString::fromLatin1(e.icon)));
        if (e.slot)
            connect(b, &QToolButton::clicked, this, e.slot);
        *e.button = b;
    }
    // save() returns bool and does not fit the table's void slot type, so it is connected on its
    // own.
    connect(saveButton, &QToolButton::clicked, this, &GMainWindow::save);
}

void GMainWindow::createToolBar()
{
    m_toolBar = new QToolBar;
    m_toolBar->setMaximumHeight(30);
    for (QToolButton *b : {newButton, openButton, saveButton})
        m_toolBar->addWidget(b);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(downloadButton);
    m_toolBar->addSeparator();
    for (QToolButton *b : {fullPathButton, playOrPauseButton, stopButton})
        m_toolBar->addWidget(b);
    // The buttons the tool bar does not hold still die with the window.
    for (QToolButton *b : {preproccessButton, morphologyButton, syntaxButton, compileButton}) {
        // Being a child of a splitter also makes the button one of its parts, which is why the
        // constructor looks up each size by widget and not by a fixed index.
        b->setParent(this);
        b->hide();
    }
}

void GMainWindow::createStatusBar()
{
    m_statusBar = new QStatusBar;
    m_statusBar->showMessage(QStringLiteral("Ready"));
}

void GMainWindow::readSettings()
{
    QSettings settings(QStringLiteral("Dunmarsh Soft"), QStringLiteral("G Code"));
    settings.beginGroup(QStringLiteral("MainWindow"));
    // Without stored settings the window starts at 1000 by 600, placed at 200, 200.
    resize(settings.value(QStringLiteral("size"), QSize(1000, 600)).toSize());
    move(settings.value(QStringLiteral("pos"), QPoint(200, 200)).toPoint());
    settings.endGroup();
}

void GMainWindow::writeSettings()
{
    // The window's place is all this file holds of it; a disk that refuses
    // it keeps the old file (SettingsWriter warns).
    QSettings settings(QStringLiteral("Dunmarsh Soft"), QStringLiteral("G Code"));
    // The "MainWindow/" prefix names the same keys that readSettings() reaches through
    // beginGroup(), so both sides must change together.
    SettingsWriter::change(settings, {{QStringLiteral("MainWindow/size"), size()}, {QStringLiteral("MainWindow/pos"), pos()}});
}

const QStringList &GMainWindow::programLines()
{
    // The reference returned stays tied to m_lines, whose content is replaced by the next split.
    // An empty document gives one empty line, not an empty list.
    if (!m_linesValid) {
        m_lines = m_editor->toPlainText().split(QLatin1Char('\n'));
        m_linesValid = true;
    }
    return m_lines;
}

// Compiles slice number compileCount, counted from 0, of lineCounts lines each; a negative
// lineCounts compiles the whole program. An empty result can mean a failure or a slice without
// text, and lastCompileFailed() tells them apart.
QByteArray GMainWindow::compile(int compileCount, int lineCounts)
{
    // Only slice 0 counts as the first segment, also when the whole program is compiled in one go.
    m_compiler->firstSegment = compileCount == 0;
    m_messagePane->clear();
    qDebug() << "Compiler:";
    QElapsedTimer watch;
    watch.start();

    const QStringList &lines = programLines();
    QString text;
    if (lineCounts < 0) {
        text = lines.join(QLatin1Char('\n'));
    } else {
        // With 250 lines and slices of 100, slice 2 starts at 200 and takes the last 50 lines,
        // while slice 3 would start at 300 and leaves the text empty. The product is formed in 64
        // bits because it could overflow an int; once it is below lines.size() the cast back fits.
        const qint64 from = qint64(compileCount) * lineCounts;
        if (from < lines.size())
            text = lines.mid(int(from), lineCounts).join(QLatin1Char('\n'));
    }

    m_lastCompileFailed = false;
    if (!m_compiler->compile(text)) {
        // A failed call on empty text, such as a slice past the end, is not recorded as a failure.
        m_lastCompileFailed = !text.isEmpty();
        qDebug() << "Elapsed:" << watch.elapsed();
        return QByteArray();
    }
    qDebug() << "Elapsed:" << watch.elapsed();
    qDebug() << QStringLiteral("%1 Finish!").arg(compileCount);
    for (const MotionRecord &r : m_compiler->records)
        qDebug() << r.z;
    return m_compiler->output;
}

// Runs one check over every line, the syntax check or the morphology check as syntaxPass says.
// Afterwards it jumps to the first recorded error line and clears the list.
void GMainWindow::runLineCheck(const QString &label, int progressEvery, bool syntaxPass)
{
    QElapsedTimer watch;
    watch.start();
    // A list of its own: processEvents() below lets the operator edit the text during the run, and
    // the loop must keep its indexes and line count.
    const QStringList lines = m_editor->toPlainText().split(QLatin1Char('\n'));
    QProgressDialog progress(label, QStringLiteral("Abort check"), 0, lines.size());
    // Override cursors stack up, so each way out of this method has to restore this one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QCoreApplication::processEvents();
        // The check gets a copy of the line, so the list stays as it was split.
        QString copy = lines.at(i);
        if (syntaxPass)
            m_compiler->checkSyntax(i, copy);
        else
            m_compiler->checkMorphology(i, copy);
        ++count;
        // Redraws the bar at intervals and not per line: with 500 and 1200 lines it is set at 500
        // and 1000.
        if (count % progressEvery == 0)
            progress.setValue(count);
        if (progress.wasCanceled()) {
            qDebug() << "Abort check!";
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    QApplication::restoreOverrideCursor();
    if (!m_compiler->errorLines.isEmpty()) {
        m_editor->gotoLine(m_compiler->errorLines.first());
        qDebug() << "Error Counts:" << m_compiler->errorLines.size();
    }
    qDebug() << "Done!"
             << "\n"
             << "Elapsed:" << watch.elapsed() << "ms";
    m_compiler->errorLines.clear();
}

void GMainWindow::morphology()
{
    // Error lines left by an earlier run would otherwise be counted again, and the jump would go
    // to an old one.
    m_compiler->errorLines.clear();
    m_messagePane->clear();
    qDebug() << "Morphology: ";
    runLineCheck(QStringLiteral("Morphology checking:"), 500, false);
}

void GMainWindow::syntax()
{
    qCritical() << "Syntax: ";
    if (!m_compiler->errorLines.isEmpty()) {
        qDebug() << "Please Morphology Check First!";
        return;
    }
    m_messagePane->clear();
    qCritical() << "Syntax: ";
    // Starts the pass without groups left over from an earlier one.
    m_compiler->syntaxGroups.clear();
    runLineCheck(QStringLiteral("Syntax checking:"), 800, true);
}

void GMainWindow::preproccess()
{
    m_messagePane->clear();
    qDebug() << "Remove commentes."
             << "Preproccess Done.";
}

void GMainWindow::showFullPath() {}

void GMainWindow::playOrPause()
{
    // m_playing is true while the play icon shows. From the initial state the first click shows
    // the pause icon and sets it to false; the next click turns both back.
    if (m_playing) {
        playOrPauseButton->setIcon(QIcon(QStringLiteral(":/images/pause.png")));
        m_playing = false;
    } else {
        playOrPauseButton->setIcon(QIcon(QStringLiteral(":/images/play.png")));
        m_playing = true;
    }
}

void GMainWindow::stop()
{
    // Returns the icon and the flag to their initial state, whichever of the two states was
    // active.
    playOrPauseButton->setIcon(QIcon(QStringLiteral(":/images/play.png")));
    m_playing = true;
}

void GMainWindow::documentWasModified()
{
    setWindowModified(m_editor->document()->isModified());
}

void GMainWindow::newFile()
{
    // A false answer means the operator cancelled or the save did not succeed, so the text must
    // stay.
    if (!maybeSave())
        return;
    m_editor->clear();
    // With an empty path the next save() asks for a name through saveAs().
    setCurrentFile(QString());
}

void GMainWindow::open()
{
    if (!maybeSave())
        return;
    GCodeFileDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.fileName;
    if (name.isEmpty()) {
        m_fileNameLabel->setText(name);
        return;
    }
    const QString path = currentSceneLocalDir() + QLatin1Char('/') + name;
    const QString refused = refusal(name);
    // Refused before the editor is cleared, so a bad name leaves the open document in place.
    if (!refused.isEmpty()) {
        QMessageBox::warning(nullptr, QStringLiteral("Application"),
                             QStringLiteral("Cannot read file %1:\n%2.").arg(path, refused));
        return;
    }
    // Choosing the file that is already open asks first, since reading it again replaces the text
    // in the editor. Cancel leaves everything as it is.
    if (path == m_currentFile) {
        const auto answer = QMessageBox::warning(
            nullptr, QStringLiteral("Application"),
            QStringLiteral("The document has been existed.\nDo you want to open it again?"),
            QMessageBox::Yes | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            m_editor->clear();
            loadFile(path);
        }
        return;
    }
    // loadText() appends, so without this the new program would follow the old one.
    m_editor->clear();
    loadFile(path);
    m_fileNameLabel->setText(name);
}

bool GMainWindow::save()
{
    if (m_currentFile.isEmpty())
        return saveAs();
    // The result matters to maybeSave(), which lets the pending new or open go on only when it is
    // true.
    return saveFile(m_currentFile);
}

bool GMainWindow::saveAs()
{
    GCodeFileDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Save as"));
    // A cancelled dialog and an empty name both count as not saved, which also stops a newFile()
    // or open() waiting in maybeSave().
    if (dialog.exec() != QDialog::Accepted || dialog.fileName.isEmpty())
        return false;
    const QString name = dialog.fileName;
    const QString path = currentSceneLocalDir() + QLatin1Char('/') + name;
    const QString refused = refusal(name);
    if (!refused.isEmpty()) {
        QMessageBox::warning(nullptr, QStringLiteral("Application"),
                             QStringLiteral("Cannot write file %1:\n%2.").arg(path, refused));
        return false;
    }
    m_fileNameLabel->setText(name);
    return saveFile(path);
}

bool GMainWindow::saveFile(const QString &path)
{
    // The new text replaces the old file only once all of it is on disk; a
    // refused write keeps the old file and is reported like a refused open.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = WholeFileWriter::writeText(path, m_editor->toPlainText(), &error);
    // Restored before the warning below, so the message box does not show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!written) {
        QMessageBox::warning(nullptr, QStringLiteral("Application"),
                             QStringLiteral("Cannot write file %1:\n%2.").arg(path, error));
        return false;
    }
    // Reached only after a successful write: a refused one keeps the earlier path and leaves the
    // document marked as modified, so the operator is asked again.
    setCurrentFile(path);
    m_statusBar->showMessage(QStringLiteral("File saved"), 2000);
    // Must follow setCurrentFile(), which puts the bare file name in the label; after a save the
    // label shows the full path.
    m_fileNameLabel->setText(path);
    return true;
}

void GMainWindow::loadFile(const QString &path)
{
    QFile file(path);
    // Text mode turns "\r\n" into "\n", so the split in loadText() leaves no carriage returns at
    // the line ends.
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        QMessageBox::warning(nullptr, QStringLiteral("Application"),
                             QStringLiteral("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return;
    }
    QTextStream in(&file);
    m_editor->loadText(in.readAll());
    // The editor measures the extents inside loadText(), so they can be copied only after it.
    extentX = m_editor->extentX;
    extentY = m_editor->extentY;
    extentZ = m_editor->extentZ;
    // Comes after loading, because appending the text marks the document as modified and this call
    // resets that.
    setCurrentFile(path);
    m_statusBar->showMessage(QStringLiteral("File loaded"), 2000);
}

// Makes the path the target of the next save() and takes the present text as unmodified, so
// callers must fill, clear or write the document first.
void GMainWindow::setCurrentFile(const QString &path)
{
    m_currentFile = path;
    m_editor->document()->setModified(false);
    setWindowModified(false);
    // The label drops the folder: "/scene/part.nc" shows as "part.nc". An empty path shows a
    // placeholder name while m_currentFile stays empty.
    m_fileNameLabel->setText(path.isEmpty() ? QStringLiteral("untitled.cnc") : QFileInfo(path).fileName());
}

// Returns true when the caller may discard the editor's text: nothing was changed, the changes
// were saved, or the operator chose to drop them.
bool GMainWindow::maybeSave()
{
    if (!m_editor->document()->isModified())
        return true;
    const auto answer = QMessageBox::warning(
        nullptr, QStringLiteral("Application"),
        QStringLiteral("The document has been modified.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // A save that fails or is cancelled in the file dialog returns false here, so the unsaved text
    // is not cleared.
    if (answer == QMessageBox::Save)
        return save();
    // Cancel, which is also the result of closing the box, gives false.
    return answer == QMessageBox::Discard;
}
