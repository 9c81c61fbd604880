/*
 * Picks by device type whether a focus frame appears, and draws it with the caller's painter state
 * restored afterwards.
 */
#include "ButtonFocusFrame.h"

#include "RuntimeGlobals.h"

#include <QPainter>
#include <QPen>

bool ButtonFocusFrame::shownOnDevice()
{
    switch (getHMIDeviceType()) {
    case 1: case 2: case 3: case 8: case 13: case 14: case 15: case 21:
        return true;
    default:
        return false;
    }
}

void ButtonFocusFrame::draw(QPainter *painter, const QRect &rect, const QPen &outline)
{
    painter->save();
    QPen dotted;
    dotted.setDashPattern({1, 1});
    dotted.setDashOffset(1);
    painter->setPen(dotted);
    // Moves all four edges inward: 100 by 40 becomes 94 by 34.
    painter->drawRect(rect.adjusted(3, 3, -3, -3));
    painter->setPen(outline);
    painter->drawRect(rect);
    painter->restore();
}
