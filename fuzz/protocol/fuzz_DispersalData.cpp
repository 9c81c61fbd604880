// The reply-body reader walking a body field by field, as the record
// parsers do, never past the bytes available.
#include "DispersalData.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    std::unique_ptr<char[]> body(new char[size ? size : 1]);
    std::memcpy(body.get(), data, size);
    const int total = int(size);
    int pos = 0;
    char dest[DispersalData::MaxStringField];
    char bytes[256];
    int step = 0;
    while (pos < total) {
        const int available = total - pos;
        int used = 0;
        switch (step++ % 3) {
        case 0: {
            QString text;
            used = DispersalData::readString(text, body.get() + pos, available);
            break;
        }
        case 1:
            used = DispersalData::stringLength(dest, body.get() + pos, available);
            break;
        default: {
            const quint16 n = quint16(qMin(available, int(quint8(body[pos])) % int(sizeof bytes)));
            used = DispersalData::readBytes(bytes, body.get() + pos, n);
            break;
        }
        }
        pos += used > 0 ? used : 1;
    }
    return 0;
}
