#pragma once

#include "KoWmfRead.h"

class QPaintDevice;

// Plays a loaded metafile onto a paint device with QPainter: pens, brushes,
// fonts, lines, shapes, polygons, text and device-independent bitmaps.
class KoWmfPaint : public KoWmfRead
{
public:
    // Draws the whole metafile scaled onto the device. With `relativeCoord`
    // the picture keeps the coordinates of the file instead.
    bool play(QPaintDevice *target, bool relativeCoord = false);
};
