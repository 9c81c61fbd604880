#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Whether a value read from a screen file can be given to an object's
// property at all: an enum takes only values its type names, places and
// sizes are numbers no screen is larger than, and a font's size is unset
// or one that a glyph no taller than the largest screen has. A damaged file
// can hold anything (QFont takes a negative pixel size from the stream as
// it stands), and items turn these into ints while they lay out and paint.
class PropertyValueCheck
{
public:
    // Larger than any screen or scale a panel shows, small enough that
    // sums of a few of them still fit an int.
    static constexpr double Limit = 1 << 24;
    // The largest panel screen's side, as pixels and as points at 96 dpi.
    static constexpr int MaxFontPixels = 16384;
    static constexpr double MaxFontPoints = 12288;

    // Empty when the value may be set; otherwise what is wrong with it.
    static QString problem(const QObject *object, const char *name, const QVariant &value);
};
