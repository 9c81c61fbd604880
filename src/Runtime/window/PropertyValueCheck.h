#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Whether a value read from a screen file can be given to an object's
// property at all: an enum takes only values its type names, and places
// and sizes are numbers no screen is larger than. A damaged file can hold
// anything, and items turn these into ints while they lay out and paint.
class PropertyValueCheck
{
public:
    // Larger than any screen or scale a panel shows, small enough that
    // sums of a few of them still fit an int.
    static constexpr double Limit = 1 << 24;

    // Empty when the value may be set; otherwise what is wrong with it.
    static QString problem(const QObject *object, const char *name, const QVariant &value);
};
