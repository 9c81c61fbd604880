/*
 * Forwards size and painting to the editor, its parent, which knows the font, the blocks and the
 * scroll offset.
 */
#include "GLineNubmerArea.h"

#include "GCodeEditorBase.h"

GLineNubmerArea::GLineNubmerArea(GCodeEditorBase *editor) : QWidget(editor), m_editor(editor) {}

QSize GLineNubmerArea::sizeHint() const
{
    return QSize(m_editor->lineNumberAreaWidth(), 0);
}

void GLineNubmerArea::paintEvent(QPaintEvent *event)
{
    m_editor->lineNumberAreaPaintEvent(event);
}
