/*
 * Handles a press as an ordinary line edit first, then on a touch device prepares a soft keypad
 * for this field and shows it.
 */
#include "LineEdit.h"

#include "KeypadSeam.h"
#include "RuntimeGlobals.h"

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent) {}

void LineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (!isTouchDevice())
        return;
    KeypadSeam *seam = KeypadSeam::current();
    const KeypadSeam::Keypad pad = topLevelKeypad ? KeypadSeam::TopLevelCharacter : KeypadSeam::Character;
    // Without a seam or a keypad the field stays an ordinary line edit.
    if (!seam || !seam->instance(pad))
        return;
    seam->attachInputField(pad, this);
    seam->setValidator(pad, validator());
    seam->setText(pad, text());
    if (echoMode() == QLineEdit::Password)
        seam->setPasswordMode(pad, true);
    if (topLevelKeypad)
        seam->setStayOnTop(pad);
    seam->showKeypad(pad);
}
