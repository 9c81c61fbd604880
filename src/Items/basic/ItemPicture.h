#pragma once

#include <QSize>
#include <QtGlobal>

// The size of a picture an item keeps of itself (a cached face, scale or
// layer). Items are sized by the screen file, and a place or size check
// lets each side be many times larger than any screen, so a picture sized
// from the geometry alone could take gigabytes: each is bounded here, and
// an item larger than the bound is drawn from the smaller picture, cut off
// or stretched.
class ItemPicture
{
public:
    // The longest side a scene's screen may have.
    static constexpr int MaxSide = 16384;
    // 64 MiB at four bytes a pixel: a few times the largest panel's screen.
    static constexpr qint64 MaxPixels = qint64(4096) * 4096;
    // The side of the largest square within both.
    static constexpr int MaxSquareSide = 4096;

    // `wanted` within both bounds: no side negative or past MaxSide, and
    // the height cut until the picture holds no more than MaxPixels.
    static QSize bounded(const QSize &wanted);
    static QSize bounded(int width, int height) { return bounded(QSize(width, height)); }
};
