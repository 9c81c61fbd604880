#include "ComboBox.h"

#include "ReturnAsSpace.h"

#include <QKeyEvent>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent) {}

void ComboBox::showPopup()
{
    QComboBox::showPopup();
    emit showPop();
}

void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    setFocus(Qt::OtherFocusReason);
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    if (ReturnAsSpace::isReturn(event)) {
        if (event->isAutoRepeat()) {
            QComboBox::keyPressEvent(event);
            return;
        }
        returnToggle = !returnToggle;
        if (returnToggle) {
            QKeyEvent space = ReturnAsSpace::spaceFor(event);
            QComboBox::keyPressEvent(&space);
        }
        return;
    }
    if (event->key() == Qt::Key_F4)
        return;
    QComboBox::keyPressEvent(event);
}

void ComboBox::keyReleaseEvent(QKeyEvent *event)
{
    if (ReturnAsSpace::isReturn(event) && !event->isAutoRepeat()) {
        QKeyEvent space = ReturnAsSpace::spaceFor(event);
        QComboBox::keyReleaseEvent(&space);
        return;
    }
    QComboBox::keyReleaseEvent(event);
}
