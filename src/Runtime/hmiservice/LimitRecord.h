#pragma once

#include <QtGlobal>

// Limits of one tag: kind 0 none, 1 constant, 2 the double is a tag id.
struct LimitRecord
{
    quint8 highKind = 0;
    quint8 secondKind = 0;
    quint8 thirdKind = 0;
    quint8 lowKind = 0;
    double highLimit = 0;
    double secondValue = 0;
    double thirdValue = 0;
    double lowLimit = 0;
};
