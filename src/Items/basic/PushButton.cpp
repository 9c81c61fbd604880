/*
 * Paints the button through the style with a forced focus hint and sends both key handlers through
 * ReturnAsSpace, so press and release are translated alike.
 */
#include "PushButton.h"

#include "ReturnAsSpace.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

PushButton::PushButton(QWidget *parent) : QPushButton(parent) {}
PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}
PushButton::PushButton(const QIcon &icon, const QString &text, QWidget *parent) : QPushButton(icon, text, parent) {}

void PushButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Many styles draw the focus frame only after keyboard navigation; this flag makes them draw
    // it after a click too.
    if (option.state & QStyle::State_HasFocus)
        option.state |= QStyle::State_KeyboardFocusChange;
    p.drawControl(QStyle::CE_PushButton, option);
}


void PushButton::keyPressEvent(QKeyEvent *event)
{
    ReturnAsSpace::routeButtonKey(event, [this](QKeyEvent *e) { QPushButton::keyPressEvent(e); });
}

void PushButton::keyReleaseEvent(QKeyEvent *event)
{
    ReturnAsSpace::routeButtonKey(event, [this](QKeyEvent *e) { QPushButton::keyReleaseEvent(e); });
}
