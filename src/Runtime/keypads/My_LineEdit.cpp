#include "My_LineEdit.h"

#include <QMouseEvent>

void My_LineEdit::mousePressEvent(QMouseEvent *event)
{
    setCursorPosition(cursorPositionAt(event->pos()));
    event->accept();
}

void My_LineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
