#pragma once

#include <functional>

class QKeyEvent;

// Operator panels press buttons with Return or Enter: the widgets pass such
// a key on as the Space key of the same kind (press or release).
class ReturnAsSpace
{
public:
    static bool isReturn(const QKeyEvent *event);
    // A Space key event of the same type as `event`, keypad modifier, no text.
    static QKeyEvent spaceFor(const QKeyEvent *event);
    // Key routing of buttons and check boxes: Return and Enter as Space
    // (repeats dropped), arrow keys consumed, everything else to `base`.
    static void routeButtonKey(QKeyEvent *event, const std::function<void(QKeyEvent *)> &base);
};
