/*
 * Provides one shared keypad under the runtime view, created hidden on first use and reused while
 * it lives. Two keys do something other than enter their label: one types a space, the other flips
 * the sign. The rest are reported as unhandled.
 */
#include "tikaKeypad.h"

#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "RuntimeGlobals.h"

namespace {
const QList<KeypadFrame::KeySpec> axisKeys = {
    {"F", 0, 1, 1, 1},   {"G", 0, 2, 1, 1},   {"7", 0, 3, 1, 1},   {"8", 0, 4, 1, 1},   {"9", 0, 5, 1, 1},
    {"U", 1, 0, 1, 1},   {"A", 1, 1, 1, 1},   {"X", 1, 2, 1, 1},   {"4", 1, 3, 1, 1},   {"5", 1, 4, 1, 1},
    {"6", 1, 5, 1, 1},   {"V", 2, 0, 1, 1},   {"B", 2, 1, 1, 1},   {"Y", 2, 2, 1, 1},   {"1", 2, 3, 1, 1},
    {"2", 2, 4, 1, 1},   {"3", 2, 5, 1, 1},   {"W", 3, 0, 1, 1},   {"C", 3, 1, 1, 1},   {"Z", 3, 2, 1, 1},
    {"0", 3, 3, 1, 1},   {".", 3, 4, 1, 1},   {"-", 3, 5, 1, 1},   {"←", 4, 0, 1, 1}, {"→", 4, 1, 1, 1},
    {"ESC", 4, 2, 1, 1}, {"BSP", 4, 3, 1, 1}, {"+-+", 4, 4, 1, 1}, {"Enter", 4, 5, 1, 1}};
}

tikaKeypad::tikaKeypad(QWidget *parent) : KeypadFrame(parent, axisKeys) {}

tikaKeypad *tikaKeypad::instance()
{
    QPointer<My_Dialog> &slot = KeypadSingletons::slot(KeypadSingletons::AxisLetter);
    // The QPointer turns null when the pad is destroyed, so the next call builds a new one.
    if (!slot) {
        auto *pad = new tikaKeypad(getRuntimeView());
        pad->hide();
        slot = pad;
    }
    // The cast relies on this slot holding nothing but a tikaKeypad.
    return static_cast<tikaKeypad *>(slot.data());
}

bool tikaKeypad::handleClassKey(const QString &key)
{
    if (key == QLatin1String("+-+")) {
        inputLine()->insert(QStringLiteral(" "));
        return true;
    }
    if (key == QLatin1String("-")) {
        toggleSign();
        return true;
    }
    return false;
}
