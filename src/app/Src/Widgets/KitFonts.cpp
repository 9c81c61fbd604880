/*
 * Registers a fixed list of CJK families with QFont as substitutes for one family name, in list
 * order.
 */
#include "KitFonts.h"

#include <QFont>

QStringList KitFonts::substitutes()
{
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

void KitFonts::installAlias()
{
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), substitutes());
}
