// The client's reassembly of the service's TCP byte stream into frames,
// fed in chunks of the sizes the input's first bytes give, as reads of a
// socket split it. Frames, false start bytes and noise in any mix: the
// buffer never holds more than one frame that may still come whole.
#include "InputPacket.h"
#include "TcpL2Processor.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qRegisterMetaType<InputPacket>("InputPacket&");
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
    static TcpL2Processor* l2 = new TcpL2Processor;
    int step = 0;
    for (int at = 0; at < length;) {
        const int n = qMin(plan[step++ % 4], length - at);
        QByteArray chunk(stream + at, n);
        l2->on_readyRead(chunk);
        at += n;
        // One frame of the largest length, less a byte, plus the last chunk.
        if (l2->bufferedBytes() > 0xFFFF + 26 + 4096)
            std::abort();
    }
    // The next input starts on a clean stream: a frame start with a
    // length past everything the input could still bring is flushed by
    // noise that holds no start byte.
    QByteArray flush(0xFFFF + 64, 'z');
    l2->on_readyRead(flush);
    if (l2->bufferedBytes() != 0)
        std::abort();
    return 0;
}
