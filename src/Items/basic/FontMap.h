#pragma once

#include <QByteArray>
#include <QFont>
#include <QMap>
#include <QString>

// The per-language fonts a screen or an item carries in its properties: a
// map of language font key to font, streamed in the Qt 4.5 layout.
class FontMap
{
public:
    // The map, or an empty one where the bytes do not read whole or hold a
    // font of no sound size: a map cut short would give some languages the
    // scene's font silently.
    static QMap<QString, QFont> decode(const QByteArray &data);
    static QByteArray encode(const QMap<QString, QFont> &fonts);
};
