// Received frames parsed with no key material at all (plain path), as the
// UDP link does for every datagram.
#include "InputPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    // An exact-size copy: any read past the datagram trips the sanitizer.
    std::unique_ptr<char[]> frame(new char[size ? size : 1]);
    std::memcpy(frame.get(), data, size);
    InputPacket packet(frame.get(), int(size), true);
    volatile int sink = packet.getDataSize() + packet.getRawDataSize();
    (void)sink;
    if (packet.getData())
        sink = packet.getData()[0];
    (void)packet.getRawData();
    return 0;
}
