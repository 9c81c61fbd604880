// The per-language font maps of screens and items of any bytes. A map the
// reader gives took whole entries from the bytes: written again it reads
// back the same, each language key is one the bytes spelt, and each font
// has a size to lay text out in.
#include "../OffscreenGui.h"
#include "FontMap.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startOffscreenGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QMap<QString, QFont> map = FontMap::decode(bytes);
    // A key takes at least its length, a font far more.
    if (size_t(map.size()) * 8 > size)
        std::abort();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The key's characters, big-endian as the stream holds them.
        QByteArray spelt;
        for (QChar c : it.key())
            spelt.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        if (!bytes.contains(spelt))
            std::abort();
    }
    if (map.isEmpty())
        return 0;
    // Every font has a size a painter can lay out, in points or pixels, and
// none larger than a screen.
    for (const QFont& f : map) {
        const bool points = f.pointSizeF() > 0 && f.pointSizeF() <= 16384;
        const bool pixels = f.pixelSize() > 0 && f.pixelSize() <= 16384;
        if (!points && !pixels)
            std::abort();
    }
    const QMap<QString, QFont> again = FontMap::decode(FontMap::encode(map));
    if (again.keys() != map.keys())
        std::abort();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QFont& a = it.value();
        const QFont& b = again.value(it.key());
        if (a.family() != b.family() || a.pointSizeF() != b.pointSizeF() || a.pixelSize() != b.pixelSize()
            || a.weight() != b.weight() || a.italic() != b.italic() || a.underline() != b.underline())
            std::abort();
    }
    return 0;
}
