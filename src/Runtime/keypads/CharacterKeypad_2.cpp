#include "CharacterKeypad_2.h"

#include "KeypadSingletons.h"

CharacterKeypad_2::CharacterKeypad_2() : CharacterKeypad(nullptr, QStringLiteral("orvo-keypad-pinyin-2")) {}

CharacterKeypad_2 *CharacterKeypad_2::instance()
{
    QPointer<My_Dialog> &slot = KeypadSingletons::slot(KeypadSingletons::Character2);
    if (!slot) {
        auto *pad = new CharacterKeypad_2;
        pad->hide();
        slot = pad;
    }
    return static_cast<CharacterKeypad_2 *>(slot.data());
}
