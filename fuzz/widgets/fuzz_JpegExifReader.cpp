// A JPEG file's head as the portrait page reads it, straight from a FILE.
#include "JpegExifReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    JpegExifInfo info;
    JpegExifReader reader(&info);
    const bool ok = reader.readSections(file);
    std::fclose(file);
    if (reader.sectionCount() < 0 || reader.sectionCount() > JpegExifReader::MaxSections)
        __builtin_trap();
    volatile int keep = ok ? info.orientation : -1;
    (void)keep;
    return 0;
}
