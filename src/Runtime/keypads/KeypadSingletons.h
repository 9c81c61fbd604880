#pragma once

#include <QPointer>

class My_Dialog;
class QStyle;
class QWidget;

// The one instance of each keypad class per runtime window, and what the
// runtime window does to all of them. GUI thread only.
namespace KeypadSingletons {
enum Kind { Numeric, Character, Character2, AxisLetter, GCode, DateTime, KindCount };
// The slot of one class's instance; null until made or after a reset.
QPointer<My_Dialog> &slot(Kind kind);
} // namespace KeypadSingletons

// The shared style of every keypad widget (the landed "windows" style).
QStyle *keypadStyle();
// Gives every widget below `content` the keypads' style.
void applyKeypadStyle(QWidget *content);
// The device keys of device type 13 that close a keypad and reach the screen.
bool isKeypadDeviceKey(int key);

// Whether the numeric, character or date and time keypad is shown (none is
// created to find out).
bool entryKeypadVisible();
// Whether any of the six is shown (none is created to find out).
bool anyKeypadVisible();

// Forgets all six instances. The five with a parent die with the runtime
// window; the parentless character keypad is deleted later, so none of an
// old window stays behind.
void resetKeypadSingletons();
// Cancels every keypad (code 0, no keypadClosed), creating missing ones.
void closeAllKeypads();
// The layout of a W x H runtime screen area: one rotation for all six
// (90 degrees when W < H and `rotate`), 0.8 of the area at 0.1 of it for
// five, the whole area unmoved for the parentless character keypad.
void placeKeypads(int width, int height, bool rotate);
