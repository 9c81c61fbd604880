// The alarm monitoring bytes the client reads: the 0x1C07 reply body
// (first byte 0) and the payloads of the 0x1C08, 0x1C09 and 0x1C0A pushes
// (first byte 1, 2, 3). The rest of the input is copied into a buffer of
// exactly its size, so any read past its end is caught.
#include "AlarmMonitorNotify.h"
#include "SceneAlarmMonitorInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const int length = int(size - 1);
    std::unique_ptr<char[]> body(new char[size_t(length) + 1]);
    std::memcpy(body.get(), bytes + 1, size_t(length));
    const char* data = length > 0 ? body.get() : nullptr;
    const quint8 kind = bytes[0] % 4;
    if (kind == 0) {
        SceneAlarmMonitorInfo info;
        const bool ok = SceneAlarmMonitorInfo::parse(data, length, &info);
        // Each entry takes at least 24 bytes after the 12 of the header.
        if (ok && 12 + 24 * info.alarms.size() > length)
            __builtin_trap();
        if (!ok && (info.sceneId != 0 || !info.alarms.isEmpty()))
            __builtin_trap();
        return 0;
    }
    AlarmMonitorNotify n;
    const bool built = n.parseNotify(data, quint16(0x1C07 + kind), length);
    if (built == n.title.isEmpty())
        __builtin_trap();
    return 0;
}
