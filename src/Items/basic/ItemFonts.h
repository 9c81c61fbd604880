#pragma once

#include <QByteArray>
#include <QFont>
#include <QMap>
#include <QString>

class QGraphicsItem;

// The per-language fonts of an item: one font per language font key, or
// the single font of projects in the oldest layout.
class ItemFonts
{
public:
    ItemFonts();
    QFont font(const QGraphicsItem *item) const;
    void setFont(const QFont &f);
    void setI18nFonts(const QByteArray &data);
    QByteArray i18nFonts() const { return i18nFontsData; }

    // Project font names that need a CJK stand-in on this system.
    static void installSubstitutes();

    QByteArray i18nFontsData;
    QMap<QString, QFont> i18nFontMap;
    QFont singleFont;
};
