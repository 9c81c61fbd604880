#pragma once

#include <QVariant>

// The range rule the scale items share: one end changes per write, a new
// end that would empty or invert the range pushes the other end one unit
// away, and writing an unchanged end does nothing.
class ItemRange
{
public:
    // Applies (newMin, newMax) to (min, max); false when nothing changed.
    template<typename T>
    static bool apply(T &min, T &max, T newMin, T newMax)
    {
        if (newMin != min) {
            if (newMin >= newMax)
                max = newMin + 1;
            min = newMin;
            return true;
        }
        if (newMax == max)
            return false;
        if (newMin >= newMax)
            min = newMax - 1;
        max = newMax;
        return true;
    }

    // The number a tag update carries; false for the invalid-value text
    // and anything else that is not a number.
    static bool number(const QVariant &v, double *out);
};
