/*
 * Builds a keypad of hexadecimal digits, sign and point, then narrows it to a number base by
 * disabling keys. One pad is shared through a slot and created hidden on first use. Sign presses
 * are handled here; other keys are reported as unhandled.
 */
#include "NumericKeypad.h"

#include "KeypadSingletons.h"
#include "RuntimeGlobals.h"

#include <QToolButton>

namespace {
// Labels double as lookup names in setNumberBase and handleClassKey, so a renamed one must change
// there too.
const QList<KeypadFrame::KeySpec> numericKeys = {
    {"A", 0, 0, 1, 1},   {"1", 0, 1, 1, 1},   {"2", 0, 2, 1, 1}, {"3", 0, 3, 1, 1}, {"ESC", 0, 4, 1, 1},
    {"B", 1, 0, 1, 1},   {"4", 1, 1, 1, 1},   {"5", 1, 2, 1, 1}, {"6", 1, 3, 1, 1}, {"BSP", 1, 4, 1, 1},
    {"C", 2, 0, 1, 1},   {"7", 2, 1, 1, 1},   {"8", 2, 2, 1, 1}, {"9", 2, 3, 1, 1}, {"+/-", 2, 4, 1, 1},
    {"D", 3, 0, 1, 1},   {"E", 3, 1, 1, 1},   {"F", 3, 2, 1, 1}, {"0", 3, 3, 1, 1}, {".", 3, 4, 1, 1},
    {"←", 4, 0, 1, 1}, {"→", 4, 1, 1, 1}, {"Enter", 4, 3, 1, 2}};
}

NumericKeypad::NumericKeypad(QWidget *parent) : KeypadFrame(parent, numericKeys)
{
    setNumberBase(10);
}

NumericKeypad *NumericKeypad::instance()
{
    QPointer<My_Dialog> &slot = KeypadSingletons::slot(KeypadSingletons::Numeric);
    if (!slot) {
        auto *pad = new NumericKeypad(getMainWinWidget());
        pad->hide();
        slot = pad;
    }
    return static_cast<NumericKeypad *>(slot.data());
}

// Base 2 leaves 0 and 1 as the only digits; an unlisted base such as 8 disables nothing.
void NumericKeypad::setNumberBase(int base)
{
    QStringList off;
    if (base == 2)
        off = QStringList{"A", "B", "C", "D", "E", "F", "2", "3", "4", "5", "6", "7", "8", "9", "+/-", "."};
    else if (base == 10)
        off = QStringList{"A", "B", "C", "D", "E", "F"};
    else if (base == 16)
        off = QStringList{"+/-", "."};
    for (const QString &k : off)
        key(k)->setEnabled(false);
}

// Call after setNumberBase, which disables the point again in base 2 or 16.
void NumericKeypad::setDecimalPointEnabled(bool on)
{
    key(QStringLiteral("."))->setEnabled(on);
}

bool NumericKeypad::handleClassKey(const QString &key)
{
    if (key != QLatin1String("+/-"))
        return false;
    toggleSign();
    return true;
}
