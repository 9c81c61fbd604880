// A PLC's bytes for a tag as the tag service turns them into a value: the
// data type code and length come from the scene, the bytes from the PLC.
#include "TagValueCodec.h"

#include <QByteArray>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int code = data[0];
    qint32 length = 0;
    std::memcpy(&length, data + 1, 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 5), int(size - 5));
    QVariant value;
    if (TagValueCodec::decode(code, length, bytes, value)) {
        QByteArray again;
        TagValueCodec::encode(code, length, value, again);
    }
    // Array elements of the same bytes, as an array tag splits them.
    const int element = int(data[1] % 9);
    if (element > 0) {
        for (int at = 0; at + element <= bytes.size(); at += element) {
            double out = 0;
            TagValueCodec::decodeElement(code, element, bytes.constData() + at, out);
        }
    }
    return 0;
}
