/*
 * Draws single characters in the style of a seven-segment display. segmentsOf() maps a character
 * to a bit mask, and drawChar() paints one polygon for each bar in the mask, then the square dots.
 * A character cell is s wide and 2s high with its top left corner at the given point, and the
 * caller handles the spacing between cells.
 */
#include "SevenSegment.h"

#include <QPainter>
#include <QPolygon>

namespace SevenSegment {
namespace {
// One bit for each part, so a character is the OR of its parts. The last three are dots and not
// bars, and drawChar() paints them separately.
enum : int {
    Top = 1 << 0, UpperLeft = 1 << 1, UpperRight = 1 << 2, Middle = 1 << 3,
    LowerLeft = 1 << 4, LowerRight = 1 << 5, Bottom = 1 << 6, Point = 1 << 7, Colon = 1 << 8, Apostrophe = 1 << 9
};
} // namespace

int segmentsOf(QChar c)
{
    // toLatin1() can't represent characters above 255, so they are sorted out first and count as
    // blank.
    if (c.unicode() > 255)
        return 0;
    switch (c.toLatin1()) {
    // Some characters share a shape, such as 0 with O and 5 with S; a few letters differ by case,
    // such as C and c.
    case '0': case 'O': return Top | UpperLeft | UpperRight | LowerLeft | LowerRight | Bottom;
    case '1': return UpperRight | LowerRight;
    case '2': return Top | UpperRight | Middle | LowerLeft | Bottom;
    case '3': return Top | UpperRight | Middle | LowerRight | Bottom;
    case '4': return UpperLeft | UpperRight | Middle | LowerRight;
    case '5': case 'S': case 's': return Top | UpperLeft | Middle | LowerRight | Bottom;
    case '6': return Top | UpperLeft | Middle | LowerLeft | LowerRight | Bottom;
    case '7': return Top | UpperRight | LowerRight;
    case '8': return Top | UpperLeft | UpperRight | Middle | LowerLeft | LowerRight | Bottom;
    case '9': return Top | UpperLeft | UpperRight | Middle | LowerRight | Bottom;
    case 'A': case 'a': return Top | UpperLeft | UpperRight | Middle | LowerLeft | LowerRight;
    case 'B': case 'b': return UpperLeft | Middle | LowerLeft | LowerRight | Bottom;
    case 'C': return Top | UpperLeft | LowerLeft | Bottom;
    case 'c': return Middle | LowerLeft | Bottom;
    case 'D': case 'd': return UpperRight | Middle | LowerLeft | LowerRight | Bottom;
    case 'E': case 'e': return Top | UpperLeft | Middle | LowerLeft | Bottom;
    case 'F': case 'f': return Top | UpperLeft | Middle | LowerLeft;
    case 'H': return UpperLeft | UpperRight | Middle | LowerLeft | LowerRight;
    case 'h': return UpperLeft | Middle | LowerLeft | LowerRight;
    case 'L': case 'l': return UpperLeft | LowerLeft | Bottom;
    case 'o': return Middle | LowerLeft | LowerRight | Bottom;
    case 'P': case 'p': return Top | UpperLeft | UpperRight | Middle | LowerLeft;
    case 'r': case 'R': return Middle | LowerLeft;
    case 'U': return UpperLeft | UpperRight | LowerLeft | LowerRight | Bottom;
    case 'u': return LowerLeft | LowerRight | Bottom;
    case 'Y': case 'y': return UpperLeft | UpperRight | Middle | LowerRight | Bottom;
    case '-': return Middle;
    case '.': return Point;
    case ':': return Colon;
    case '\'': return Apostrophe;
    default: return 0;
    }
}

void drawChar(QPainter *painter, QPoint at, int s, QChar c, const QColor &fill, const QColor &light,
              const QColor &dark)
{
    const int segs = segmentsOf(c);
    // Blanks and unknown characters leave the background untouched, and a size of zero or less
    // draws nothing.
    if (!segs || s <= 0)
        return;
    // Bars are a fifth of the size thick, but at least one pixel so that tiny digits stay visible.
    const int w = qMax(1, s / 5);
    const int x = at.x();
    const int y = at.y();
    // The ends stop one pixel short of the cell edge and are slanted, which leaves a thin gap to
    // the neighbouring vertical bars.
    auto horizontal = [&](int yy, int shape) {
        // shape: 0 top (flat on top), 1 middle (pointed), 2 bottom (flat below)
        QPolygon p;
        if (shape == 0)
            p << QPoint(x + 1, yy) << QPoint(x + s - 1, yy) << QPoint(x + s - 1 - w, yy + w)
              << QPoint(x + 1 + w, yy + w);
        else if (shape == 2)
            p << QPoint(x + 1 + w, yy - w) << QPoint(x + s - 1 - w, yy - w) << QPoint(x + s - 1, yy)
              << QPoint(x + 1, yy);
        else
            p << QPoint(x + 1, yy) << QPoint(x + 1 + w / 2, yy - w / 2) << QPoint(x + s - 1 - w / 2, yy - w / 2)
              << QPoint(x + s - 1, yy) << QPoint(x + s - 1 - w / 2, yy + w / 2) << QPoint(x + 1 + w / 2, yy + w / 2);
        return p;
    };
    // The bar's outer edge lies on xx and its thickness grows into the cell, to the right for a
    // left bar and to the left for a right one.
    auto vertical = [&](int xx, int top, bool left) {
        QPolygon p;
        if (left)
            p << QPoint(xx, top + 1) << QPoint(xx + w, top + 1 + w) << QPoint(xx + w, top + s - 1 - w)
              << QPoint(xx, top + s - 1);
        else
            p << QPoint(xx, top + 1) << QPoint(xx, top + s - 1) << QPoint(xx - w, top + s - 1 - w)
              << QPoint(xx - w, top + 1 + w);
        return p;
    };
    // The order of points matters here: the first two form the light edge and the last two the
    // dark one. For the top bar these are its upper and lower sides.
    auto draw = [&](const QPolygon &p) {
        painter->setPen(fill);
        painter->setBrush(fill);
        painter->drawPolygon(p);
        painter->setPen(light);
        painter->drawLine(p.point(0), p.point(1));
        painter->setPen(dark);
        painter->drawLine(p.point(p.size() - 2), p.point(p.size() - 1));
    };
    painter->save();
    if (segs & Top) draw(horizontal(y, 0));
    if (segs & UpperLeft) draw(vertical(x, y, true));
    if (segs & UpperRight) draw(vertical(x + s, y, false));
    // The middle bar is centred on y + s, where the upper and lower halves of the cell meet.
    if (segs & Middle) draw(horizontal(y + s, 1));
    if (segs & LowerLeft) draw(vertical(x, y + s, true));
    if (segs & LowerRight) draw(vertical(x + s, y + s, false));
    if (segs & Bottom) draw(horizontal(y + 2 * s, 2));
    // draw() leaves the dark pen set, so the fill colour must be restored before the dots are
    // painted.
    painter->setPen(fill);
    painter->setBrush(fill);
    // Centred on the baseline: for s = 25 and w = 5 the dot starts 12 - 2 = 10 right and 50 - 5 =
    // 45 down.
    if (segs & Point) painter->drawRect(x + s / 2 - w / 2, y + 2 * s - w, w, w);
    if (segs & Colon) {
        // The two dots start at a quarter and three quarters of the cell height.
        painter->drawRect(x + s / 2 - w / 2, y + s / 2, w, w);
        painter->drawRect(x + s / 2 - w / 2, y + 3 * s / 2, w, w);
    }
    if (segs & Apostrophe) painter->drawRect(x + s / 2 - w / 2, y, w, w * 2);
    painter->restore();
}
} // namespace SevenSegment
