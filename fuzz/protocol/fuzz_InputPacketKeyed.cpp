// Received frames deciphered: with an explicit channel key, and with the
// process-wide session and login keys chosen by command. Random bytes
// almost never pass the cipher's pad and check bytes, so a first byte of
// 1 or 2 has the target encipher the rest itself (command, payload) under
// those keys: then the payload and reply parsing behind the decipher run.
#include "InputPacket.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const KeyObject& channelKey()
{
    static const KeyObject key("0123456789abcdef");
    return key;
}

void installKeys()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setSessionKey("fedcba9876543210", 16);
    setLoginChallenge("challenge-bytes!", 16);
    setLoginKey("password", 8);
    // The same frame for the same input.
    setPadByteSource([]() { return quint8(0x5A); });
}

// Command (2 bytes) and payload enciphered into a frame, then parsed back.
void enciphered(const uint8_t* data, size_t size, bool channel)
{
    if (size < 2)
        return;
    const quint16 command = quint16((data[0] << 8) | data[1]);
    OutputPacket out(0x0102030405060708ull, command, 0x1112131415161718ull);
    const char* payload = reinterpret_cast<const char*>(data + 2);
    const int n = int(size - 2);
    if (out.pack(payload, n, channel ? &channelKey() : nullptr) <= 0)
        return;
    const QByteArray& f = out.frame();
    std::unique_ptr<char[]> frame(new char[f.size()]);
    std::memcpy(frame.get(), f.constData(), size_t(f.size()));
    if (channel) {
        InputPacket in(frame.get(), f.size(), false);
        in.parse(frame.get(), f.size(), &channelKey());
        volatile int sink = in.getDataSize() + in.decodeStatus();
        (void)sink;
        (void)in.getRawData();
    } else {
        InputPacket in(frame.get(), f.size(), true);
        volatile int sink = in.getDataSize() + in.idList.size() + in.decodeStatus();
        (void)sink;
        (void)in.getRawData();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    installKeys();
    if (size >= 1 && (data[0] == 1 || data[0] == 2)) {
        enciphered(data + 1, size - 1, data[0] == 1);
        return 0;
    }
    std::unique_ptr<char[]> frame(new char[size ? size : 1]);
    std::memcpy(frame.get(), data, size);

    InputPacket byCommand(frame.get(), int(size), true);
    (void)byCommand.getRawData();

    InputPacket channel(frame.get(), int(size), false);
    channel.parse(frame.get(), int(size), &channelKey());
    (void)channel.getRawData();
    volatile int sink = channel.getDataSize() + byCommand.idList.size();
    (void)sink;

    // Raw cipher texts straight into the decipher.
    std::unique_ptr<char[]> out(new char[size ? size : 1]);
    decryptPayload(frame.get(), int(size), &channelKey(), out.get());
    return 0;
}
