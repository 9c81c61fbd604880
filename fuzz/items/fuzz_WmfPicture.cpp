// A ".wmf" picture of a screen item as the metafile reader loads it and the
// painter plays it onto the item's pixmap.
#include "../OffscreenGui.h"
#include "KoWmfPaint.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QGuiApplication* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    app = startOffscreenGui(argc, argv);
    // Painting sets up Qt's font and screen caches on first use; once here,
    // so no run counts them as its own leak.
    QImage warm(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&warm);
    painter.drawText(0, 8, QStringLiteral("x"));
    painter.end();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KoWmfPaint paint;
    if (!paint.load(bytes))
        return 0;
    QImage target(64, 32, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    paint.play(&target, false);
    return 0;
}
