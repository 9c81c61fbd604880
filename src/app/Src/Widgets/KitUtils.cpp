/*
 * Prints ids as decimal text after masking off their top bits, and defines the language flag.
 */
#include "KitUtils.h"

int clientLanguage = 1;

QString u64ToString(quint64 id)
{
    return QString::number(id & Q_UINT64_C(0xFFFFFFFFFFFF));
}

QString idToString(quint64 id)
{
    return u64ToString(id);
}
