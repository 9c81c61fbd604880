// The install journal of any bytes: one that reads names only plain
// relative paths, and written again it reads as the same plan.
#include "UpdateJournal.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
bool plain(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    UpdateJournal::Plan plan;
    if (!UpdateJournal::decode(QByteArray(reinterpret_cast<const char*>(data), int(size)), &plan))
        return 0;
    for (const QString& p : plan.files + plan.folders) {
        if (!plain(p))
            std::abort();
    }
    UpdateJournal::Plan again;
    if (!UpdateJournal::decode(UpdateJournal::encode(plan), &again) || again.state != plan.state
        || again.files != plan.files || again.folders != plan.folders)
        std::abort();
    return 0;
}
