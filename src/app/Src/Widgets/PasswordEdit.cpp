/*
 * Drops a set of editing shortcuts before QLineEdit sees them and lets all other keys through.
 */
#include "PasswordEdit.h"

#include <QKeyEvent>

PasswordEdit::PasswordEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void PasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::MoveToNextLine)) {
        // Leaves the text untouched and lets the event go on to the parent widget.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
