/*
 * Hands width and painting over to the editor, so the column holds no numbers or layout of its
 * own.
 */
#include "WGLineNubmerArea.h"

#include "GCodeEditorBase.h"

WGLineNubmerArea::WGLineNubmerArea(GCodeEditorBase *editor) : QWidget(editor), m_editor(editor) {}

QSize WGLineNubmerArea::sizeHint() const
{
    return QSize(m_editor->lineNumberAreaWidth(), 0);
}

void WGLineNubmerArea::paintEvent(QPaintEvent *event)
{
    m_editor->lineNumberAreaPaintEvent(event);
}
