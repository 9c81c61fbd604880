// The font a scene brings (":/images/DroidSansFallback.ttf") of any bytes,
// added to the font database as the runtime adds it, then used as an
// item uses a font: measured and drawn in a few sizes. A font that is
// taken can be taken out again.
#include "../OffscreenGui.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startOffscreenGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        return 0;
    const QString text = QStringLiteral("Orvo 0123 \u4e2d\u6587 \u00e9\u00df");
    QImage image(160, 48, QImage::Format_ARGB32_Premultiplied);
    for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
        for (const int pixels : {1, 12, 48}) {
            QFont font(family);
            font.setPixelSize(pixels);
            QFontMetricsF(font).horizontalAdvance(text);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(font);
            p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }
    // The raw font reads the same bytes on its own.
    QRawFont raw(bytes, 12);
    if (raw.isValid())
        raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text));
    if (!QFontDatabase::removeApplicationFont(id))
        std::abort();
    return 0;
}
