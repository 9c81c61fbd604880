// A shape's appearance list (value ranges and their colours) of any bytes.
// Every entry takes its 31 bytes from the start of the input, so the list
// holds as many entries as whole ones fit up to the first colour of a
// spec no scene writes (invalid, RGB, HSV, CMYK and HSL are), and written again they read back the same.
#include "../OffscreenGui.h"
#include "ShapeAppearance.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Two bounds, two colours (spec, alpha, three components, padding), a flag.
constexpr size_t kEntryBytes = 4 + 4 + 11 + 11 + 1;
}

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
    const QList<ShapeAppearance::Entry> entries = ShapeAppearance::read(bytes);
    // Whole entries until one holds a colour of no spec Qt has.
    const size_t whole = size / kEntryBytes;
    if (size_t(entries.size()) > whole)
        std::abort();
    if (size_t(entries.size()) < whole) {
        const size_t at = entries.size() * kEntryBytes;
        const auto known = [](uint8_t spec) { return spec <= 4; };
        if (known(data[at + 8]) && known(data[at + 19]))
            std::abort();
    }
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        for (const ShapeAppearance::Entry& e : entries)
            out << e.lower << e.upper << e.foreground << e.background << e.flash;
    }
    const QList<ShapeAppearance::Entry> back = ShapeAppearance::read(again);
    if (back.size() != entries.size())
        std::abort();
    for (int i = 0; i < entries.size(); ++i) {
        const ShapeAppearance::Entry& a = entries.at(i);
        const ShapeAppearance::Entry& b = back.at(i);
        if (a.lower != b.lower || a.upper != b.upper || a.foreground != b.foreground || a.background != b.background
            || a.flash != b.flash)
            std::abort();
        // The bounds are the input's own words.
        const QByteArray at = bytes.mid(int(i * kEntryBytes), 8);
        QDataStream in(at);
        qint32 lower = 0, upper = 0;
        in >> lower >> upper;
        if (lower != a.lower || upper != a.upper)
            std::abort();
    }
    return 0;
}
