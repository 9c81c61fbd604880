/*
 * Keeps one pointer to the installed keypad layer; destroying another layer leaves it alone.
 */
#include "KeypadSeam.h"

namespace {
KeypadSeam *installedSeam = nullptr;
}

KeypadSeam::~KeypadSeam()
{
    if (installedSeam == this)
        installedSeam = nullptr;
}

KeypadSeam *KeypadSeam::current()
{
    return installedSeam;
}

void KeypadSeam::install(KeypadSeam *seam)
{
    installedSeam = seam;
}
