// The records of the cloud's list replies, read as the reply slots read
// them: one after another from the page body until one does not fit. The
// first byte picks the record kind.
#include "DGroupAuthDevInfo.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupInfo.h"
#include "DGroupUserInfo.h"
#include "MyDeviceInfo.h"

#include <cstddef>
#include <cstdint>

namespace {

template <typename Record, typename Parse>
void walk(const char* data, int size, Parse parse)
{
    int off = 0;
    // A record that uses nothing or more than it was given would loop or
    // over-read in the reply slots.
    while (off < size) {
        Record r;
        const int used = parse(r, data + off, size - off);
        if (used <= 0)
            return;
        if (used > size - off)
            __builtin_trap();
        off += used;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const char* data = reinterpret_cast<const char*>(bytes + 1);
    const int n = int(size - 1);
    switch (bytes[0] % 8) {
    case 0:
        walk<DGroupInfo>(data, n, [](DGroupInfo& r, const char* d, int a) { return r.parse(d, a, 0x1A11); });
        break;
    case 1:
        walk<DGroupInfo>(data, n, [](DGroupInfo& r, const char* d, int a) { return r.parse(d, a, 0x1A03); });
        break;
    case 2:
        walk<DGroupInfo>(data, n, [](DGroupInfo& r, const char* d, int a) { return r.parse(d, a, 0x1A10); });
        break;
    case 3:
        walk<MyDeviceInfo>(data, n, [](MyDeviceInfo& r, const char* d, int a) { return r.parse(d, a); });
        break;
    case 4:
        walk<DGroupDevInfo>(data, n, [](DGroupDevInfo& r, const char* d, int a) { return r.parse(d, a); });
        break;
    case 5:
        walk<DGroupUserInfo>(data, n, [](DGroupUserInfo& r, const char* d, int a) { return r.parse(d, a); });
        break;
    case 6:
        walk<DGroupAuthDevInfo>(data, n, [](DGroupAuthDevInfo& r, const char* d, int a) { return r.parse(d, a); });
        break;
    default:
        walk<DGroupAuthUserInfo>(data, n, [](DGroupAuthUserInfo& r, const char* d, int a) { return r.parse(d, a); });
        break;
    }
    return 0;
}
