#pragma once

#include "CharacterKeypad.h"

// The same keyboard as a top-level window of its own (no parent), which
// the runtime window gives the whole screen area.
class CharacterKeypad_2 : public CharacterKeypad
{
    Q_OBJECT
public:
    static CharacterKeypad_2 *instance();

private:
    CharacterKeypad_2();
};
