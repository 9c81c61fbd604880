/*
 * Provides the line-number column, line highlights and chunked loading that G-code editors build
 * on. A subclass hands over its column widget through setLineNumberArea(), which ties it to the
 * editor's signals; until then the resize and update handlers leave the column alone. The column's
 * paint event comes back to lineNumberAreaPaintEvent(), as the block geometry is known here. Both
 * highlights share the editor's one list of extra selections, so the last one set replaces the
 * other.
 */
#include "GCodeEditorBase.h"

#include "GCodeUtils.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProgressDialog>
#include <QTextBlock>

GCodeEditorBase::GCodeEditorBase(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
}

void GCodeEditorBase::setLineNumberArea(QWidget *area)
{
    // Stored before the slots are connected, as updateLineNumberArea() returns early while the
    // pointer is null.
    m_lineNumberArea = area;
    connect(this, &QPlainTextEdit::blockCountChanged, this, &GCodeEditorBase::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &GCodeEditorBase::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &GCodeEditorBase::highlightCurrentLine);
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
}

int GCodeEditorBase::lineNumberAreaWidth() const
{
    int digits = 1;
    int count = qMax(1, blockCount());
    // One digit is added per division by ten: 250 blocks go 250, 25, 2 and give three digits.
    while (count >= 10) {
        count /= 10;
        ++digits;
    }
    return 3 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void GCodeEditorBase::updateLineNumberAreaWidth(int)
{
    // The left margin keeps the text clear of the column, which resizeEvent() places in that
    // space.
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void GCodeEditorBase::updateLineNumberArea(const QRect &rect, int dy)
{
    if (!m_lineNumberArea)
        return;
    // A non-zero dy means the text scrolled, so the column's pixels move with it; otherwise just
    // the changed strip is repainted.
    if (dy)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void GCodeEditorBase::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    if (!m_lineNumberArea)
        return;
    const QRect cr = contentsRect();
    m_lineNumberArea->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void GCodeEditorBase::lineNumberAreaPaintEvent(QPaintEvent *event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), Qt::lightGray);
    QTextBlock block = firstVisibleBlock();
    int blockNumber = block.blockNumber();
    // Block geometry is in document coordinates; contentOffset() shifts it to the viewport's,
    // which the column shares vertically.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        // Blocks above the repainted strip are not drawn, but they still advance the position and
        // the number below.
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(Qt::black);
            painter.drawText(0, top, m_lineNumberArea->width(), fontMetrics().height(), Qt::AlignRight,
                             QString::number(blockNumber + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++blockNumber;
    }
}

void GCodeEditorBase::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(palette().color(QPalette::AlternateBase));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = textCursor();
        // Without a selected range, the full-width format marks just the cursor's line.
        selection.cursor.clearSelection();
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void GCodeEditorBase::gotoLine(int lineNum)
{
    setFocus();
    QTextBlock block = document()->findBlockByNumber(lineNum - 1);
    if (!block.isValid())
        block = document()->firstBlock();
    QTextCursor cursor(block);
    setTextCursor(cursor);
    QTextEdit::ExtraSelection selection;
    selection.format.setForeground(Qt::red);
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = cursor;
    // Must follow setTextCursor(): moving the cursor runs highlightCurrentLine(), which would
    // replace the red mark.
    setExtraSelections({selection});
}

QString GCodeEditorBase::preprocessLines(const QStringList &lines, bool removeTabs)
{
    QString result;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        // Without a ";" indexOf() gives -1, and left(-1) returns the whole line. "G1 X5 ; move"
        // becomes "G1 X5 ", and "; note" becomes empty and is dropped.
        QString code = line.left(line.indexOf(QLatin1Char(';')));
        if (code.isEmpty())
            continue;
        if (removeTabs)
            code.remove(QLatin1Char('\t'));
        result += code;
        result += QLatin1Char('\n');
    }
    // appendPlainText() starts a new paragraph itself, so a trailing newline would leave a blank
    // line between chunks.
    if (result.endsWith(QLatin1Char('\n')))
        result.chop(1);
    return result;
}

bool GCodeEditorBase::appendInChunks(const QStringList &lines, bool removeTabs)
{
    QProgressDialog progress(QStringLiteral("Load Files:"), QStringLiteral("Abort check"), 0, lines.size());
    const QVector<int> chunks = splitEvenly(lines.size(), 50);
    int from = 0;
    for (const int size : chunks) {
        const QString text = preprocessLines(lines.mid(from, size), removeTabs);
        from += size;
        if (!text.isEmpty())
            appendPlainText(text);
        progress.setValue(from);
        // Lets a click on the abort button arrive before it is tested. Chunks appended before a
        // cancel stay in the editor.
        QCoreApplication::processEvents();
        if (progress.wasCanceled())
            return false;
    }
    return true;
}
