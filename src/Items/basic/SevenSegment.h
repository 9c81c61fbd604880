#pragma once

#include <QColor>
#include <QPoint>

class QPainter;

// Seven-segment characters as LCD displays draw them: filled segments with
// light and dark shadow lines.
namespace SevenSegment {
// Draws one character with its top-left at `at`, segments `s` long.
void drawChar(QPainter *painter, QPoint at, int s, QChar c, const QColor &fill, const QColor &light,
              const QColor &dark);
// The segments lit for a character (bit 0 top, 1 upper left, 2 upper
// right, 3 middle, 4 lower left, 5 lower right, 6 bottom, 7 point, 8 colon,
// 9 apostrophe); 0 for a blank.
int segmentsOf(QChar c);
} // namespace SevenSegment
