/*
 * Edits winding programs line by line on top of QPlainTextEdit. The operations that insert, delete
 * or replace a line work on the copy that textCursor returns and hand it back with setTextCursor.
 * Searching keeps its outcome in m_lastFindOk, which decides whether a later replace may act. The
 * find dialog is made on first use and reaches the editor through signals.
 */
#include "WGCodeEditer.h"

#include "GCodeUtils.h"
#include "WCopyDialog.h"
#include "WFindDialog.h"
#include "WGLineNubmerArea.h"
#include "WHighlighter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTextBlock>

WGCodeEditer::WGCodeEditer(QWidget *parent) : GCodeEditorBase(parent)
{
    setFont(makeFont(QStringLiteral("Arial"), 15, true));
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(Qt::cyan));
    setPalette(p);
    setLineNumberArea(new WGLineNubmerArea(this));
    m_highlighter = new WHighlighter(document());
}

WGCodeEditer::~WGCodeEditer()
{
    // The dialog has no parent, so nothing else frees it; deleting null is harmless when it was
    // never opened.
    delete m_findDialog;
}

void WGCodeEditer::loadText(const QString &text)
{
    QElapsedTimer watch;
    watch.start();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A text with 499 line breaks splits into 500 parts and already takes the chunked way.
    if (lines.size() < 500)
        setPlainText(text);
    else
        appendInChunks(lines, false);
    qDebug() << "Elapsed:" << watch.elapsed();
}

void WGCodeEditer::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, so the cursor is placed by hand; ignoring the event passes
    // the press on to the parent widget.
    setTextCursor(cursorForPosition(event->pos()));
    highlightCurrentLine();
    event->ignore();
}

void WGCodeEditer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

void WGCodeEditer::insertLineAfterCurrent(const QString &text)
{
    setFocus();
    QTextCursor cursor = textCursor();
    if (!cursor.block().text().isEmpty()) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock();
    }
    cursor.insertText(text);
    setTextCursor(cursor);
}

void WGCodeEditer::insertLineBelow()
{
    setFocus();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock();
    setTextCursor(cursor);
}

void WGCodeEditer::insertLineAbove()
{
    setFocus();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertBlock();
    // The break pushed the old text down together with the cursor, so one step back reaches the
    // new empty line.
    cursor.movePosition(QTextCursor::PreviousBlock);
    setTextCursor(cursor);
}

void WGCodeEditer::deleteCurrentLine()
{
    setFocus();
    QTextCursor cursor = textCursor();
    // One edit block makes the removal of the text and of its line break a single undo step.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (cursor.block().next().isValid())
        cursor.deleteChar();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void WGCodeEditer::moveCursorLine(int direction)
{
    if (direction == 0)
        moveCursor(QTextCursor::Up);
    else if (direction == 1)
        moveCursor(QTextCursor::Down);
}

QString WGCodeEditer::currentLineText() const
{
    return textCursor().block().text();
}

QString WGCodeEditer::lineText(int line) const
{
    if (line < 0)
        return QString();
    // A number past the end gives an invalid block, whose text is empty.
    return document()->findBlockByLineNumber(line).text();
}

int WGCodeEditer::currentBlockNumber()
{
    m_currentParagraph = textCursor().blockNumber();
    return m_currentParagraph;
}

void WGCodeEditer::replaceCurrentLine(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    // Replacing the last line adds an empty one after it, and the cursor ends there.
    if (!cursor.block().next().isValid())
        cursor.insertBlock();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

int WGCodeEditer::currentRow() const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QTextLine line = block.layout() ? block.layout()->lineForTextPosition(cursor.positionInBlock()) : QTextLine();
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0) + 1;
}

int WGCodeEditer::currentColumn() const
{
    return textCursor().positionInBlock() + 1;
}

void WGCodeEditer::copy()
{
    WCopyDialog dialog;
    const int row = currentRow();
    dialog.setCurrentLine(row);
    // At row 4 of 10 lines the range is 1 to 7, the current line included.
    dialog.setRange(1, document()->lineCount() - row + 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int n = dialog.copyCount();
    QTextCursor cursor = textCursor();
    if (n == 1) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else {
        const int paragraph = cursor.blockNumber();
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, n);
        // With 5 blocks, paragraph 2 and n 3, the moves stop at the start of block 4; as 2 + 3 =
        // 5, the selection is extended over that last line.
        if (!cursor.block().next().isValid() && paragraph + n == document()->blockCount())
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    QPlainTextEdit::copy();
}

void WGCodeEditer::paste()
{
    QPlainTextEdit::paste();
}

void WGCodeEditer::findAndReplace()
{
    if (!m_findDialog) {
        m_findDialog = new WFindDialog;
        connect(m_findDialog, &WFindDialog::findNext, this, &WGCodeEditer::findNext);
        connect(m_findDialog, &WFindDialog::findPrevious, this, &WGCodeEditer::findPrevious);
        connect(m_findDialog, &WFindDialog::replaceTxt, this, &WGCodeEditer::replaceTxt);
    }
    m_findDialog->show();
}

void WGCodeEditer::find(const QString &str, Qt::CaseSensitivity cs, bool backward)
{
    QTextDocument::FindFlags flags;
    if (cs == Qt::CaseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    if (backward)
        flags |= QTextDocument::FindBackward;
    // The qualified name is needed because the private find hides Qt's; a hit is left selected for
    // replaceTxt.
    m_lastFindOk = QPlainTextEdit::find(str, flags);
    if (!m_lastFindOk) {
        QMessageBox::information(m_findDialog, QStringLiteral("Find"),
                                 QStringLiteral("Find finished!\n Can't find any information!"), QMessageBox::Ok);
    }
}

void WGCodeEditer::findNext(const QString &str, Qt::CaseSensitivity cs)
{
    find(str, cs, false);
}

void WGCodeEditer::findPrevious(const QString &str, Qt::CaseSensitivity cs)
{
    find(str, cs, true);
}

void WGCodeEditer::replaceTxt(const QString &str)
{
    if (m_lastFindOk)
        textCursor().insertText(str);
    // Cleared so that one hit is replaced at most once; the next replace needs a new search.
    m_lastFindOk = false;
}
