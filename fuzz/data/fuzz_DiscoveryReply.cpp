// The server discovery reply as the account requests read it: a 0x1206
// frame, its payload (result byte first) deciphered under the request's
// key, then the server list. Random bytes almost never pass the cipher's
// pad and check bytes, so a first byte of 1 has the target encipher the
// rest under the key itself: then the list reading behind the decipher runs.
#include "InputPacket.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "UserLoginProcessor.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A key as the request draws it: bytes 0 to 254.
const QByteArray kKey("\x10\x21\x32\x43\x54\x65\x76\x87\x98\xa9\xba\xcb\xdc\xed\xfe\x0f", 16);

void readAsFrame(const QByteArray& payload)
{
    OutputPacket out(0x0102030405060708ull, 0x1206, 0);
    if (out.pack(payload.constData(), payload.size(), nullptr) <= 0)
        return;
    const QByteArray& f = out.frame();
    std::unique_ptr<char[]> frame(new char[f.size()]);
    std::memcpy(frame.get(), f.constData(), size_t(f.size()));
    InputPacket in(frame.get(), f.size(), true);
    if (in.getCmd() != 0x1206)
        return;
    const char* raw = in.getRawData();
    QStringList servers;
    const quint8 result =
        UserLoginProcessor::readDiscoveryReply(QByteArray(raw, in.getRawDataSize()), kKey, &servers);
    // Servers are listed only for result 1.
    if (result != 1 && !servers.isEmpty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    static const bool pinned = [] {
        // The same cipher text for the same input.
        setPadByteSource([]() { return quint8(0x5A); });
        return true;
    }();
    (void)pinned;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const int n = int(size - 1);
    if (data[0] == 1) {
        if (n <= 0)
            return 0;
        const KeyObject key(kKey.constData());
        QByteArray sealed(n + 17, 0);
        const int c = encryptPayload(rest, n, &key, sealed.data());
        if (c <= 0)
            return 0;
        sealed.resize(c);
        readAsFrame(sealed);
        return 0;
    }
    readAsFrame(QByteArray(rest, n));
    return 0;
}
