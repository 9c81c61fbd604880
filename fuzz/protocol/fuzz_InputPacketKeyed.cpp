// Received frames deciphered: with an explicit channel key, and with the
// process-wide session and login keys chosen by command.
#include "InputPacket.h"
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    installKeys();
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
