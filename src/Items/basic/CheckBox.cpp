#include "CheckBox.h"

#include "ReturnAsSpace.h"

#include <QKeyEvent>

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent) {}
CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void CheckBox::keyPressEvent(QKeyEvent *event)
{
    ReturnAsSpace::routeButtonKey(event, [this](QKeyEvent *e) { QCheckBox::keyPressEvent(e); });
}

void CheckBox::keyReleaseEvent(QKeyEvent *event)
{
    ReturnAsSpace::routeButtonKey(event, [this](QKeyEvent *e) { QCheckBox::keyReleaseEvent(e); });
}
