// The scan that cuts the service's TCP byte stream into frames, fed in
// chunks of the sizes the input's first bytes give, as reads of a socket
// split it. Frames, false starts and noise in any mix: the frames found
// are those of the same stream scanned in one piece, each a whole frame
// behind the one before, and the scan never keeps more than one frame
// that may still come whole.
#include "FrameScanner.h"

#include <QtEndian>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
using Found = std::vector<std::pair<qint64, int>>;

// A frame as the wire has it: start byte, a header of 25 bytes whose last
// two give the payload's length, the payload, the end byte. Written out, so
// the check does not follow the scan's own constants.
constexpr int kHeader = 25;
constexpr int kLongest = kHeader + 0xFFFF + 1;

void drain(FrameScanner& scan, Found& found)
{
    FrameScanner::Frame f;
    while (scan.next(&f)) {
        const bool whole = quint8(f.data[0]) == 0xF0 && quint8(f.data[f.size - 1]) == 0xF1
                           && f.size == kHeader + 1 + qFromLittleEndian<quint16>(f.data + 23);
        const qint64 after = found.empty() ? 0 : found.back().first + found.back().second;
        if (!whole || f.offset < after)
            std::abort();
        found.emplace_back(f.offset, f.size);
    }
    if (scan.bufferedBytes() > kLongest - 1)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One resync line per run of junk is the scan's; the fuzzer has no use for them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg)
            std::abort();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 256 * 1024)
        return 0;
    // Chunk sizes from 1 to 4081 bytes, repeating over the four plan bytes.
    int plan[4];
    for (int i = 0; i < 4; ++i)
        plan[i] = 1 + data[i] * 16;
    const char* stream = reinterpret_cast<const char*>(data + 4);
    const int length = int(size - 4);

    FrameScanner cut;
    Found inPieces;
    int step = 0;
    for (int at = 0; at < length;) {
        const int n = qMin(plan[step++ % 4], length - at);
        cut.append(stream + at, n);
        drain(cut, inPieces);
        at += n;
    }
    FrameScanner whole;
    Found inOne;
    whole.append(stream, length);
    drain(whole, inOne);

    // Noise without a start byte, past the longest length a start may
    // announce, decides every start still waiting.
    static const std::vector<char> flush(kLongest, 'z');
    if (cut.bufferedBytes() > 0 || whole.bufferedBytes() > 0) {
        cut.append(flush.data(), int(flush.size()));
        drain(cut, inPieces);
        whole.append(flush.data(), int(flush.size()));
        drain(whole, inOne);
    }
    if (inPieces != inOne || cut.bufferedBytes() != 0 || whole.bufferedBytes() != 0)
        std::abort();
    return 0;
}
