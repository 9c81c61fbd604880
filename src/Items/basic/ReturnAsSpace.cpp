/*
 * Translates Return and Enter into Space, the key Qt buttons react to, and decides which keys a
 * button's base handler gets to see.
 */
#include "ReturnAsSpace.h"

#include <QKeyEvent>

bool ReturnAsSpace::isReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QKeyEvent ReturnAsSpace::spaceFor(const QKeyEvent *event)
{
    return QKeyEvent(event->type(), Qt::Key_Space, Qt::KeypadModifier, QString(), false, 1);
}

void ReturnAsSpace::routeButtonKey(QKeyEvent *event, const std::function<void(QKeyEvent *)> &base)
{
    const int key = event->key();
    // Printable keys as well as Escape, Tab and Backspace have codes below Key_Return.
    if (key < Qt::Key_Return) {
        base(event);
    } else if (isReturn(event)) {
        if (!event->isAutoRepeat()) {
            // Lives on the stack, so base must not keep the pointer.
            QKeyEvent space = spaceFor(event);
            base(&space);
        }
    } else if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        event->accept();
    } else {
        base(event);
    }
}
