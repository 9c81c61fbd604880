/*
 * Turns a tag's variant into a double, leaving *out untouched when it returns false.
 */
#include "ItemRange.h"

bool ItemRange::number(const QVariant &v, double *out)
{
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return false;
    if (out)
        *out = d;
    return true;
}
