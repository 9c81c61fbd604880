// A scene server's response of any bytes, its connection cut at a place the
// first two bytes choose: the reader gives the same answer and the same
// body however the bytes are cut, and never more body than bytes.
#include "HttpResponseReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
struct Result {
    bool read = false;
    bool whole = false;
    QByteArray body;
};

Result readCut(const QByteArray& bytes, int cut)
{
    HttpResponseReader reader;
    Result r;
    const auto head = [] { return true; };
    const auto body = [&r](const char* data, qint64 size) {
        r.body.append(data, int(size));
        return true;
    };
    r.read = reader.feed(bytes.constData(), cut, head, body)
        && reader.feed(bytes.constData() + cut, bytes.size() - cut, head, body);
    r.whole = r.read && reader.closed() && reader.isComplete();
    return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 256 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, int(size - 2));
    const int cut = bytes.isEmpty() ? 0 : int((data[0] << 8 | data[1]) % (bytes.size() + 1));
    const Result whole = readCut(bytes, 0);
    const Result pieces = readCut(bytes, cut);
    if (whole.read != pieces.read || whole.whole != pieces.whole || whole.body != pieces.body)
        std::abort();
    if (whole.body.size() > bytes.size())
        std::abort();
    return 0;
}
