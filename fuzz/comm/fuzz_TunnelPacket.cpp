// A tunnel packet from the remote box: its header, and the Modbus record
// that follows when the payload holds one.
#include "TcpModbusTunnelMessage.h"
#include "TunnelPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    // An exact-size copy: any read past the packet trips the sanitizer.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    TunnelPacket p;
    if (!TunnelPacket::readHeader(bytes.get(), qint64(size), &p))
        return 0;
    volatile quint32 sink = p.payloadLength() + p.function + p.seq;
    const qint64 rest = qint64(size) - TunnelPacket::HeaderSize;
    if (rest >= TcpModbusTunnelMessage::Size && qint64(p.payloadLength()) >= TcpModbusTunnelMessage::Size) {
        const TcpModbusTunnelMessage m =
            TcpModbusTunnelMessage::fromBytes(bytes.get() + TunnelPacket::HeaderSize);
        sink = sink + quint32(m.address.size()) + m.count + m.result;
    }
    // Header written back: same bytes for the fields it has.
    char again[TunnelPacket::HeaderSize];
    p.writeHeader(again);
    (void)sink;
    return 0;
}
