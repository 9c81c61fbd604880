#pragma once

#include <QString>

class QImage;

// Writes a page image as a one-bit greyscale PNG (black 0, white 1), the
// form printer tools expect of page prints; Qt's own writer stores one-bit
// images with a palette.
class MonoPngWriter
{
public:
    // Pixels darker than mid-grey become black. False when the file cannot be written.
    static bool save(const QImage &image, const QString &path);
};
