/*
 * Picks an item's font by the current language's font family. Release version 401 uses the single
 * font; otherwise the map filled by setI18nFonts and setFont is searched, with the scene's font
 * and then the default font as fallbacks.
 */
#include "ItemFonts.h"

#include "FontMap.h"
#include "KitFonts.h"
#include "RuntimeGlobals.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>

ItemFonts::ItemFonts()
{
    installSubstitutes();
}

void ItemFonts::installSubstitutes()
{
    // Font substitutions hold for the whole process, so the flag keeps later constructions from
    // adding them again.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList cjk = KitFonts::substitutes();
    for (const QString &name : {QStringLiteral("simsun"), QStringLiteral("SimSun"), QStringLiteral("fangsong"),
                                QStringLiteral("FangSong"), QString::fromUtf8("\xe5\xae\x8b\xe4\xbd\x93")})
        QFont::insertSubstitutions(name, cjk);
}

QFont ItemFonts::font(const QGraphicsItem *item) const
{
    if (getReleaseVersion() == 401)
        return singleFont;
    const QString family = getLanguageFontFamily();
    const auto it = i18nFontMap.constFind(family);
    if (it == i18nFontMap.constEnd()) {
        if (item && item->scene())
            return item->scene()->font();
        return QFont();
    }
    return it.value();
}

void ItemFonts::setFont(const QFont &f)
{
    if (getReleaseVersion() == 401)
        singleFont = f;
    else
        i18nFontMap[getLanguageFontFamily()] = f;
}

void ItemFonts::setI18nFonts(const QByteArray &data)
{
    // The raw bytes are kept for i18nFonts(); a later setFont changes the map but not these bytes.
    i18nFontsData = data;
    i18nFontMap = FontMap::decode(data);
}
