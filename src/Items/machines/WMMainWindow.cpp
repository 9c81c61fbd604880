/*
 * Runs the winding-program window: a status row, the editor and a tool bar whose buttons lead to
 * the slots below. New and open first pass maybeSave, which guards unsaved text; a name from
 * WFileDialog becomes a path through programPath, and setCurrentFile records the open file and
 * clears the modified marks. m_currentFile is empty for an untitled document, which sends save on
 * to saveAs. filterTagLine reduces a tag line to the words that change something, and the current
 * line can be edited with an on-screen keypad.
 */
#include "WMMainWindow.h"

#include "GCodeKeypad.h"
#include "GCodeUtils.h"
#include "ImportManage.h"
#include "My_Dialog.h"
#include "RuntimeGlobals.h"
#include "WFileDialog.h"
#include "WGCodeEditer.h"
#include "SettingsWriter.h"
#include "WholeFileWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTextBlock>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

namespace {

// The number is for comparing and the text for output: X10 gives the letter X, the value 10 and
// the text X10, so X10 and X10.0 compare equal yet keep their spelling.
struct Word
{
    QChar letter;
    double value;
    QString text;
};

// The address words of a line: two characters at least, the letter first.
QList<Word> addressWords(const QStringList &words)
{
    QList<Word> out;
    for (const QString &w : words) {
        if (w.size() < 2)
            continue;
        out.append(Word{w.at(0), w.mid(1).toDouble(), w});
    }
    return out;
}

QStringList splitWords(const QString &line)
{
    // Runs of spaces give no empty words, so first() is a real word whenever the list is not
    // empty.
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The button texts are stored untranslated and go through tr at each use, which lets retranslateUi
// set them again and button search by the source text. A tip is translated only where
// tipTranslated is set. Neighbours with the same group number stand together; a change of number
// puts a separator in the tool bar.
const WMMainWindow::ToolEntry *WMMainWindow::toolEntries(int *count)
{
    static const ToolEntry table[] = {
        {QT_TR_NOOP("New"), "New G File!", false, ":/images/new.png", 1},
        {QT_TR_NOOP("Open"), "Open G File!", false, ":/images/open.png", 1},
        {QT_TR_NOOP("RM"), QT_TR_NOOP("Remove G File!"), true, ":/images/remove.png", 1},
        {QT_TR_NOOP("Save"), "Save G File!", false, ":/images/save.png", 1},
        {QT_TR_NOOP("SaveAs"), "Save As G File!", false, ":/images/saveAs.png", 1},
        {QT_TR_NOOP("I/E"), QT_TR_NOOP("Import/Export G File."), true, ":/images/importExport.png", 1},
        {QT_TR_NOOP("D/L"), "Download G File To PLC!", false, ":/images/downloads.png", 2},
        {QT_TR_NOOP("Up"), "move up the arrow!", false, ":/images/upArrow.png", 3},
        {QT_TR_NOOP("Down"), "move down the arrow!", false, ":/images/downArrow.png", 3},
        {QT_TR_NOOP("Ins"), "insert a null line!", false, ":/images/insert.png", 4},
        {QT_TR_NOOP("Ins"), "insert a null line!", false, ":/images/insertBefore.png", 4},
        {QT_TR_NOOP("Del"), "delete the current line!", false, ":/images/delete.png", 4},
        {QT_TR_NOOP("Copy"), "copy G code to clipboard!", false, ":/images/copy.png", 5},
        {QT_TR_NOOP("Paste"), "paste G code from clipboard!", false, ":/images/paste.png", 5},
        {QT_TR_NOOP("Tag"), "Copy from tag.", false, ":/images/copyFromTag.png", 5},
        {QT_TR_NOOP("Edit"), "edit G code by softKey!", false, ":/images/edit.png", 5},
    };
    *count = int(sizeof(table) / sizeof(table[0]));
    return table;
}

// Indexes into both the table and m_buttons, so its order must match the rows: a row added in one
// place only would connect the following buttons to the wrong slots.
enum ToolIndex { NewTool, OpenTool, RemoveTool, SaveTool, SaveAsTool, ImportTool, DownloadTool, UpTool, DownTool,
                 InsertTool, InsertBeforeTool, DeleteTool, CopyTool, PasteTool, TagTool, EditTool };

WMMainWindow::WMMainWindow(QWidget *parent) : QSplitter(Qt::Vertical, parent)
{
    setContentsMargins(0, 0, 0, 0);
    const QFont font = makeFont(QStringLiteral("Arial"), 10, true);

    // A QSplitter takes in its children in the order they are created, so status row, editor and
    // bottom bar must be built in this order.
    auto *status = new QWidget(this);
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    m_fileNameLabel = new QLabel(QStringLiteral("Untitled"), status);
    m_fileNameLabel->setIndent(10);
    m_rowCaption = new QLabel(tr("Row:"), status);
    m_rowValue = new QLabel(status);
    m_columnCaption = new QLabel(tr("Col:"), status);
    m_columnValue = new QLabel(status);
    m_countCaption = new QLabel(tr("Count:"), status);
    m_countValue = new QLabel(status);
    for (QLabel *l : {m_fileNameLabel, m_rowCaption, m_rowValue, m_columnCaption, m_columnValue, m_countCaption,
                      m_countValue})
        l->setFont(font);
    row->addWidget(m_fileNameLabel);
    row->addWidget(m_rowCaption);
    row->addWidget(m_rowValue);
    row->addSpacing(16);
    row->addWidget(m_columnCaption);
    row->addWidget(m_columnValue);
    row->addSpacing(16);
    row->addWidget(m_countCaption);
    row->addWidget(m_countValue);
    row->addSpacing(16);
    row->setStretch(0, 1);

    m_editor = new WGCodeEditer(this);
    connect(m_editor, &QPlainTextEdit::cursorPositionChanged, this, &WMMainWindow::slot_updateTips);
    // No cursor signal has come yet, so the labels are filled once by hand; they and the editor
    // must exist by now.
    slot_updateTips();

    int count = 0;
    const ToolEntry *entries = toolEntries(&count);
    for (int i = 0; i < count; ++i) {
        auto *b = new QToolButton;
        b->setText(tr(entries[i].text));
        b->setToolTip(entries[i].tipTranslated ? tr(entries[i].tip) : QString::fromLatin1(entries[i].tip));
        b->setIcon(QIcon(QString::fromLatin1(entries[i].icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_buttons.append(b);
    }
    connect(m_buttons[NewTool], &QToolButton::clicked, this, &WMMainWindow::newFile);
    connect(m_buttons[OpenTool], &QToolButton::clicked, this, &WMMainWindow::open);
    connect(m_buttons[RemoveTool], &QToolButton::clicked, this, &WMMainWindow::remove);
    connect(m_buttons[SaveTool], &QToolButton::clicked, this, &WMMainWindow::save);
    connect(m_buttons[SaveAsTool], &QToolButton::clicked, this, &WMMainWindow::saveAs);
    connect(m_buttons[ImportTool], &QToolButton::clicked, this, &WMMainWindow::importExport);
    connect(m_buttons[DownloadTool], &QToolButton::clicked, this, &WMMainWindow::download);
    connect(m_buttons[UpTool], &QToolButton::clicked, this, &WMMainWindow::moveEvent);
    connect(m_buttons[DownTool], &QToolButton::clicked, this, &WMMainWindow::moveEvent);
    connect(m_buttons[InsertTool], &QToolButton::clicked, this, &WMMainWindow::insertRow);
    connect(m_buttons[InsertBeforeTool], &QToolButton::clicked, this, &WMMainWindow::insertBefore);
    connect(m_buttons[DeleteTool], &QToolButton::clicked, this, &WMMainWindow::deleteRow);
    connect(m_buttons[CopyTool], &QToolButton::clicked, m_editor, &WGCodeEditer::copy);
    connect(m_buttons[PasteTool], &QToolButton::clicked, m_editor, &WGCodeEditer::paste);
    connect(m_buttons[TagTool], &QToolButton::clicked, this, &WMMainWindow::copyFromTag);
    connect(m_buttons[EditTool], &QToolButton::clicked, this, &WMMainWindow::softEditGcode);

    auto *bottom = new QSplitter(Qt::Horizontal, this);
    m_toolBar = new QToolBar(bottom);
    m_toolBar->setFont(font);
    m_toolBar->setFixedHeight(72);
    m_toolBar->setIconSize(QSize(36, 36));
    // Starts with the first row's group so that no separator precedes the first button; groups 1
    // to 5 give four separators.
    int group = entries[0].group;
    for (int i = 0; i < count; ++i) {
        if (entries[i].group != group) {
            m_toolBar->addSeparator();
            group = entries[i].group;
        }
        m_toolBar->addWidget(m_buttons[i]);
    }

    // The names and keys must match those the destructor writes, or the size and place are lost;
    // the defaults serve when nothing is stored.
    QSettings settings(QStringLiteral("Dunmarsh Soft"), QStringLiteral("G Code"));
    settings.beginGroup(QStringLiteral("MainWindow"));
    resize(settings.value(QStringLiteral("size"), QSize(1000, 600)).toSize());
    move(settings.value(QStringLiteral("pos"), QPoint(200, 200)).toPoint());
    settings.endGroup();
}

WMMainWindow::~WMMainWindow()
{
    // The window's place is all this file holds of it; a disk that refuses
    // it keeps the old file (SettingsWriter warns).
    QSettings settings(QStringLiteral("Dunmarsh Soft"), QStringLiteral("G Code"));
    // The slash stands for the group, so these are the entries the constructor reads after
    // beginGroup.
    SettingsWriter::change(settings, {{QStringLiteral("MainWindow/size"), size()}, {QStringLiteral("MainWindow/pos"), pos()}});
}

QToolButton *WMMainWindow::button(const QString &sourceText, int nth) const
{
    int count = 0;
    const ToolEntry *entries = toolEntries(&count);
    for (int i = 0; i < count; ++i) {
        // nth is counted down only on a matching text, as && stops earlier: for Ins, 0 gives the
        // button that inserts below and 1 the one that inserts above.
        if (QLatin1String(entries[i].text) == sourceText && nth-- == 0)
            return m_buttons[i];
    }
    return nullptr;
}

void WMMainWindow::repaintIfSender(int index)
{
    // save can also run from maybeSave, where the sender is another button or none; comparing with
    // the sender keeps the Save button from being repainted then. The null test stops a missing
    // sender from matching a missing button.
    if (sender() && sender() == m_buttons.value(index))
        m_buttons[index]->repaint();
}

void WMMainWindow::retranslateUi()
{
    int count = 0;
    const ToolEntry *entries = toolEntries(&count);
    for (int i = 0; i < count; ++i)
        m_buttons[i]->setText(tr(entries[i].text));
    m_rowCaption->setText(tr("Row:"));
    m_columnCaption->setText(tr("Col:"));
    m_countCaption->setText(tr("Count:"));
}

void WMMainWindow::setDownloading(bool on)
{
    if (on == m_downloading)
        return;
    m_downloading = on;
    m_buttons[DownloadTool]->setEnabled(!on);
}

void WMMainWindow::slot_updateTips()
{
    m_rowValue->setText(QString::number(m_editor->currentRow()));
    m_columnValue->setText(QString::number(m_editor->currentColumn()));
    m_countValue->setText(QString::number(m_editor->document()->lineCount()));
}

void WMMainWindow::documentWasModified()
{
    // Qt shows the change at the [*] that setCurrentFile puts in the title.
    setWindowModified(m_editor->document()->isModified());
}

void WMMainWindow::moveEvent()
{
    // One slot serves both arrows and tells them apart by the sender, so a call from anything else
    // moves nothing.
    if (sender() == m_buttons[UpTool]) {
        m_editor->moveCursorLine(0);
        m_buttons[UpTool]->repaint();
    } else if (sender() == m_buttons[DownTool]) {
        m_editor->moveCursorLine(1);
        m_buttons[DownTool]->repaint();
    }
}

void WMMainWindow::insertRow()
{
    repaintIfSender(InsertTool);
    m_editor->insertLineBelow();
}

void WMMainWindow::insertBefore()
{
    repaintIfSender(InsertBeforeTool);
    m_editor->insertLineAbove();
}

void WMMainWindow::deleteRow()
{
    repaintIfSender(DeleteTool);
    m_editor->deleteCurrentLine();
}

void WMMainWindow::copyFromTag()
{
    repaintIfSender(TagTool);
    emit signal_copyFromTag();
}

void WMMainWindow::softEditGcode()
{
    repaintIfSender(EditTool);
    // Stored even when no keypad follows; without a touch device or a keypad instance the rest is
    // skipped and nothing is edited.
    m_currentLineText = m_editor->currentLineText();
    if (!isTouchDevice())
        return;
    GCodeKeypad *pad = GCodeKeypad::instance();
    if (!pad)
        return;
    pad->attachInputField(this);
    pad->setValidator(nullptr);
    pad->setText(m_currentLineText);
    pad->setHintText(m_currentLineText);
    // The keypad is a shared instance, so the link lasts for one edit; UniqueConnection keeps a
    // repeated call from linking it twice.
    connect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &WMMainWindow::dealKeyPadDiaCode, Qt::UniqueConnection);
    pad->showKeypad();
}

void WMMainWindow::dealKeyPadDiaCode(QDialog::DialogCode code)
{
    // Undone for any code, so a keypad opened later for another field cannot change the line here.
    if (GCodeKeypad *pad = GCodeKeypad::instance())
        disconnect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &WMMainWindow::dealKeyPadDiaCode);
    if (code == QDialog::Accepted)
        m_editor->replaceCurrentLine(m_text);
}

// Keeps of a tag line only the words whose value differs from the one in force at the cursor. With
// G01 X10 Y5 in the tag and G01 X10 Y4 on the cursor line, X10 is dropped and G01 Y5 remains. If
// every compared word is already in force, the result is empty, G word included.
QString WMMainWindow::filterTagLine(const QString &tagText) const
{
    const QStringList words = splitWords(tagText);
    QString result;
    bool hasG = false;
    if (!words.isEmpty() && words.first().contains(QLatin1Char('G'), Qt::CaseInsensitive)) {
        hasG = true;
        result = words.first();
    }
    const QList<Word> all = addressWords(words);
    // Empty when no word has two characters; a first word of G alone is then returned as it is.
    if (all.isEmpty())
        return hasG ? result : QString();
    // The G word, when there is one, is the first word and never compared.
    const QList<Word> candidates = addressWords(hasG ? QStringList(words.mid(1)) : words);
    // A tag of G01 alone ends here and gives nothing.
    if (candidates.isEmpty())
        return QString();

    const int startLine = m_editor->textCursor().blockNumber();
    bool appended = false;
    for (const Word &candidate : candidates) {
        bool same = false;
        for (int line = startLine; line >= 0; --line) {
            const QList<Word> lineWords = addressWords(splitWords(m_editor->document()->findBlockByNumber(line).text()));
            auto it = std::find_if(lineWords.cbegin(), lineWords.cend(),
                                   [&candidate](const Word &w) { return w.letter == candidate.letter; });
            if (it == lineWords.cend())
                continue;
            same = it->value == candidate.value;
            break;
        }
        if (!same) {
            result += QLatin1Char(' ') + candidate.text;
            appended = true;
        }
    }
    return appended ? result : QString();
}

void WMMainWindow::insertTagLine(const QString &line)
{
    m_editor->insertLineAfterCurrent(line);
}

QString WMMainWindow::programPath(const QString &name) const
{
    // Empty tells the caller that the name was refused; open, saveAs and remove test for it before
    // they touch the disk.
    if (!isPlainFileName(name))
        return QString();
    return cncFolderPath() + QLatin1Char('/') + name;
}

void WMMainWindow::setCurrentFile(const QString &path)
{
    m_currentFile = path;
    // Must follow the loading or clearing of the text, as later edits mark the document modified
    // again.
    m_editor->document()->setModified(false);
    setWindowModified(false);
    const QString shown = path.isEmpty() ? QStringLiteral("untitled.cnc") : QFileInfo(path).fileName();
    setWindowTitle(tr("%1[*] - %2").arg(shown, tr("Application")));
}

// True means the caller may go on. An unmodified text and Discard allow it, Cancel does not, and
// Save allows it only if the file was written, so a cancelled or refused save keeps the text in
// the editor.
bool WMMainWindow::maybeSave()
{
    if (!m_editor->document()->isModified())
        return true;
    const auto answer = QMessageBox::warning(
        nullptr, tr("Application"), tr("The document has been modified.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void WMMainWindow::newFile()
{
    repaintIfSender(NewTool);
    if (!maybeSave())
        return;
    m_editor->clear();
    setCurrentFile(QString());
    m_fileNameLabel->setText(QStringLiteral("Untitled"));
}

void WMMainWindow::open()
{
    repaintIfSender(OpenTool);
    if (!maybeSave())
        return;
    WFileDialog dialog;
    dialog.init();
    dialog.setWindowTitle(tr("Open file"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.fileName;
    if (!name.isEmpty()) {
        const QString path = programPath(name);
        if (path.isEmpty()) {
            QMessageBox::warning(nullptr, tr("Application"),
                                 tr("Cannot read file %1:\n%2.").arg(name, tr("The name is not a file of the cnc folder")));
            return;
        }
        // maybeSave may have changed m_currentFile through saveAs, so the comparison comes after
        // it.
        if (path == m_currentFile) {
            const auto answer = QMessageBox::warning(
                nullptr, tr("Application"), tr("The document has been existed.\nDo you want to open it again?"),
                QMessageBox::Yes | QMessageBox::Cancel);
            if (answer == QMessageBox::Yes) {
                m_editor->clear();
                loadFile(path);
            }
            return;
        }
        m_editor->clear();
        loadFile(path);
    }
    m_fileNameLabel->setText(name);
}

void WMMainWindow::loadFile(const QString &path)
{
    QFile file(path);
    // Text mode reads a carriage return and line feed as one line break, the character loadText
    // splits on.
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        QMessageBox::warning(nullptr, tr("Application"), tr("Cannot read file %1:\n%2.").arg(path, file.errorString()),
                             QMessageBox::Ok);
        return;
    }
    QTextStream in(&file);
    m_editor->loadText(in.readAll());
    setCurrentFile(path);
}

bool WMMainWindow::save()
{
    repaintIfSender(SaveTool);
    if (!m_currentFile.isEmpty())
        return saveFile(m_currentFile);
    return saveAs();
}

bool WMMainWindow::saveAs()
{
    repaintIfSender(SaveAsTool);
    WFileDialog dialog;
    dialog.init();
    dialog.setWindowTitle(tr("Save as"));
    // Giving up counts as not saved, which makes maybeSave stop the action that asked.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.fileName;
    if (name.isEmpty())
        return false;
    const QString path = programPath(name);
    if (path.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Application"),
                             tr("Cannot write file %1:\n%2.").arg(name, tr("The name is not a file of the cnc folder")),
                             QMessageBox::Ok);
        return false;
    }
    m_fileNameLabel->setText(name);
    return saveFile(path);
}

bool WMMainWindow::saveFile(const QString &path)
{
    // The new text replaces the old file only once all of it is on disk; a
    // refused write keeps the old file and is reported like a refused open.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = WholeFileWriter::writeText(path, m_editor->toPlainText(), &error);
    // Restored before the warning, so the wait cursor does not lie over the message box.
    QApplication::restoreOverrideCursor();
    if (!written) {
        QMessageBox::warning(nullptr, tr("Application"),
                             tr("Cannot write file %1:\n%2.").arg(path, error), QMessageBox::Ok);
        return false;
    }
    // Reached only after a full write; on failure the path and the modified mark stay as they
    // were.
    setCurrentFile(path);
    return true;
}

void WMMainWindow::remove()
{
    repaintIfSender(RemoveTool);
    WFileDialog dialog;
    dialog.init();
    dialog.setWindowTitle(tr("Remove file"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.fileName;
    const QString path = programPath(name);
    if (path.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Remove file"),
                             tr("Cannot write file %1:\n%2.").arg(name, tr("The name is not a file of the cnc folder")),
                             QMessageBox::Ok);
        return;
    }
    // The folder is the one programPath builds on, so exists and remove take the plain name while
    // path serves the comparison with m_currentFile.
    QDir folder(cncFolderPath());
    if (!folder.exists(name)) {
        QMessageBox::warning(nullptr, tr("Remove file"), tr("The file does not exist!"), QMessageBox::Yes);
        return;
    }
    const auto answer = QMessageBox::question(nullptr, tr("Remove file"), tr("Remove %1?").arg(name),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (folder.remove(name))
        QMessageBox::information(nullptr, tr("Remove file"), tr("Success to remove file."), QMessageBox::Yes);
    if (path == m_currentFile) {
        m_editor->clear();
        setCurrentFile(QString());
        m_fileNameLabel->setText(QStringLiteral("Untitled"));
    }
}

bool WMMainWindow::importExport()
{
    repaintIfSender(ImportTool);
    QString folder;
    for (;;) {
        folder = QFileDialog::getExistingDirectory(this, tr("Select Import Directory"), QDir::homePath(),
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        if (!folder.isEmpty())
            break;
        QMessageBox::warning(nullptr, tr("Notice"), tr("You must select a valid directory"), QMessageBox::Ok);
    }
    ImportManage dialog(folder);
    dialog.refresh();
    dialog.exec();
    // The result is false however the dialog ends and says nothing about success.
    return false;
}

bool WMMainWindow::download()
{
    repaintIfSender(DownloadTool);
    // The signal carries a path, not the text, so unsaved changes are settled first; m_currentFile
    // is read afterwards because saving may have set it. It is empty for an untitled document
    // without changes.
    if (maybeSave() && !m_downloading)
        emit signal_download(m_currentFile);
    return true;
}
