#pragma once

#include <QRect>

class QPainter;
class QPen;

// The focus frame of transparent picture buttons and switches: shown only
// on the panel types that move the focus with keys.
class ButtonFocusFrame
{
public:
    static bool shownOnDevice();
    // A dotted frame 3 pixels inside `rect`, then `outline` on `rect`.
    static void draw(QPainter *painter, const QRect &rect, const QPen &outline);
};
