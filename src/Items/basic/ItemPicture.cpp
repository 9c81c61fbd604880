/*
 * Clamps each side, then cuts the height: 16384 by 16384 becomes 16384 by 1024.
 */
#include "ItemPicture.h"

QSize ItemPicture::bounded(const QSize &wanted)
{
    const int width = qBound(0, wanted.width(), MaxSide);
    int height = qBound(0, wanted.height(), MaxSide);
    if (width > 0 && qint64(width) * height > MaxPixels)
        height = int(MaxPixels / width);
    return QSize(width, height);
}
