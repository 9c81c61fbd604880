/*
 * Picks a keypad singleton by the Keypad value and forwards the call to it. The setters branch on
 * Numeric and DateTime, and both character values go through character(), which chooses between
 * the two character keypads. The layer itself holds no state.
 */
#include "KeypadLayer.h"

#include "CharacterKeypad.h"
#include "CharacterKeypad_2.h"
#include "DateTimeKeypad.h"
#include "NumericKeypad.h"

namespace {
// Any value but TopLevelCharacter ends at the plain character keypad, and the else branches below
// inherit that.
CharacterKeypad *character(KeypadSeam::Keypad keypad)
{
    return keypad == KeypadSeam::TopLevelCharacter ? CharacterKeypad_2::instance() : CharacterKeypad::instance();
}
} // namespace

// The layer is a static object, so callers must not delete the pointer.
KeypadLayer *KeypadLayer::shared()
{
    static KeypadLayer layer;
    return &layer;
}

// Gives the common dialog base for calls that need no keypad-specific method. Null is left for a
// value outside the enum; setStayOnTop and showKeypad check for it.
My_Dialog *KeypadLayer::pad(Keypad keypad)
{
    switch (keypad) {
    case Numeric:
        return NumericKeypad::instance();
    case DateTime:
        return DateTimeKeypad::instance();
    case Character:
    case TopLevelCharacter:
        return character(keypad);
    }
    return nullptr;
}

QObject *KeypadLayer::instance(Keypad keypad)
{
    return pad(keypad);
}

void KeypadLayer::attachInputField(Keypad keypad, QObject *field)
{
    if (keypad == Numeric)
        NumericKeypad::instance()->attachInputField(field);
    else if (keypad == DateTime)
        DateTimeKeypad::instance()->attachInputField(field);
    else
        character(keypad)->attachInputField(field);
}

void KeypadLayer::setValidator(Keypad keypad, const QValidator *validator)
{
    if (keypad == Numeric)
        NumericKeypad::instance()->setValidator(validator);
    else if (keypad == DateTime)
        DateTimeKeypad::instance()->setValidator(validator);
    else
        character(keypad)->setValidator(validator);
}

// A length for DateTime is ignored here; setInputLength is the call that reaches that keypad.
void KeypadLayer::setMaxLength(Keypad keypad, int length)
{
    if (keypad == Numeric)
        NumericKeypad::instance()->setMaxLength(length);
    else if (keypad != DateTime)
        character(keypad)->setMaxLength(length);
}

void KeypadLayer::setText(Keypad keypad, const QString &text)
{
    if (keypad == Numeric)
        NumericKeypad::instance()->setText(text);
    else if (keypad == DateTime)
        DateTimeKeypad::instance()->setText(text);
    else
        character(keypad)->setText(text);
}

void KeypadLayer::setPasswordMode(Keypad keypad, bool on)
{
    if (keypad == Numeric)
        NumericKeypad::instance()->setPasswordMode(on);
    else if (keypad == DateTime)
        DateTimeKeypad::instance()->setPasswordMode(on);
    else
        character(keypad)->setPasswordMode(on);
}

// This and the next two setters take no Keypad because they go to the numeric keypad alone.
void KeypadLayer::setNumberBase(int base)
{
    NumericKeypad::instance()->setNumberBase(base);
}

void KeypadLayer::setDecimalPointEnabled(bool on)
{
    NumericKeypad::instance()->setDecimalPointEnabled(on);
}

void KeypadLayer::setHintText(const QString &text)
{
    NumericKeypad::instance()->setHintText(text);
}

void KeypadLayer::setInputLength(int length)
{
    DateTimeKeypad::instance()->setInputLength(length);
}

// Raises the window once; no window flag is changed.
void KeypadLayer::setStayOnTop(Keypad keypad)
{
    if (My_Dialog *p = pad(keypad))
        p->raise();
}

int KeypadLayer::showKeypad(Keypad keypad)
{
    My_Dialog *p = pad(keypad);
    return p ? p->showKeypad() : 0;
}
