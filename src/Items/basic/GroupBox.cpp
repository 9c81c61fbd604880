#include "GroupBox.h"

#include "ReturnAsSpace.h"

#include <QKeyEvent>

GroupBox::GroupBox(QWidget *parent) : QGroupBox(parent) {}
GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

bool GroupBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ReturnAsSpace::isReturn(key)) {
            QKeyEvent space = ReturnAsSpace::spaceFor(key);
            return QGroupBox::event(&space);
        }
    }
    return QGroupBox::event(event);
}
