#include "FontMap.h"

#include <QDataStream>

#include <cmath>

namespace {
// No screen holds text larger than this, in points or pixels.
const double LargestSize = 16384;

// Qt streams a font's sizes as they are, -1 for the one not used: a size
// that is no number, not above zero or beyond any screen makes no font a
// painter can lay out.
bool soundSize(const QFont &font)
{
    const double points = font.pointSizeF();
    const int pixels = font.pixelSize();
    const bool pointsSound = points == -1 || (std::isfinite(points) && points > 0 && points <= LargestSize);
    const bool pixelsSound = pixels == -1 || (pixels > 0 && pixels <= LargestSize);
    return pointsSound && pixelsSound && (points > 0 || pixels > 0);
}
} // namespace

QMap<QString, QFont> FontMap::decode(const QByteArray &data)
{
    QMap<QString, QFont> map;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_4_5);
    in >> map;
    if (in.status() != QDataStream::Ok)
        return {};
    for (const QFont &font : qAsConst(map)) {
        if (!soundSize(font))
            return {};
    }
    // Qt reads a map as a multi-map: a language the bytes name twice would
    // hold two fonts and be written back twice. Keep the font a look-up of
    // that language gave, the one read last.
    if (map.uniqueKeys().size() != map.size()) {
        QMap<QString, QFont> unique;
        for (const QString &key : map.uniqueKeys())
            unique.insert(key, map.value(key));
        return unique;
    }
    return map;
}

QByteArray FontMap::encode(const QMap<QString, QFont> &fonts)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_5);
    out << fonts;
    return data;
}
