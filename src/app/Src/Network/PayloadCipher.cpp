#include "PayloadCipher.h"

#include "MD5.h"

#include <QRandomGenerator>

#include <cstring>
#include <memory>

namespace {

constexpr quint32 kDelta = 0x9E3779B9u;
constexpr quint32 kDecryptSum = 0xE3779B90u; // kDelta * 16
constexpr int kRounds = 16;

std::function<quint8()>& padSource()
{
    static std::function<quint8()> source;
    return source;
}

quint8 nextPadByte()
{
    const auto& source = padSource();
    if (source)
        return source();
    // Per-thread generator seeded from the system one: no lock per byte.
    thread_local QRandomGenerator generator(QRandomGenerator::global()->generate());
    return quint8(generator.generate() & 0xFF);
}

inline quint32 readBE(const quint8* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

inline void writeBE(quint8* p, quint32 v)
{
    p[0] = quint8(v >> 24);
    p[1] = quint8(v >> 16);
    p[2] = quint8(v >> 8);
    p[3] = quint8(v);
}

inline quint64 load64(const quint8* p) { return (quint64(readBE(p)) << 32) | readBE(p + 4); }

inline void store64(quint8* p, quint64 v)
{
    writeBE(p, quint32(v >> 32));
    writeBE(p + 4, quint32(v));
}

inline quint64 encryptBlock(quint64 block, const quint32* k)
{
    quint32 l = quint32(block >> 32), r = quint32(block);
    quint32 sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        l += ((r << 4) + k[0]) ^ (r + sum) ^ ((r >> 5) + k[1]);
        r += ((l << 4) + k[2]) ^ (l + sum) ^ ((l >> 5) + k[3]);
    }
    return (quint64(l) << 32) | r;
}

inline quint64 decryptBlock(quint64 block, const quint32* k)
{
    quint32 l = quint32(block >> 32), r = quint32(block);
    quint32 sum = kDecryptSum;
    for (int i = 0; i < kRounds; ++i) {
        r -= ((l << 4) + k[2]) ^ (l + sum) ^ ((l >> 5) + k[3]);
        l -= ((r << 4) + k[0]) ^ (r + sum) ^ ((r >> 5) + k[1]);
        sum -= kDelta;
    }
    return (quint64(l) << 32) | r;
}

std::unique_ptr<KeyObject> g_sessionKey;
std::unique_ptr<KeyObject> g_loginChallenge;
std::unique_ptr<KeyObject> g_loginKey;
std::unique_ptr<KeyObject> g_resetKey;
std::unique_ptr<KeyObject> g_verifyKey;

// MD5(bytes) XOR challenge; false when there is no challenge to mix in.
bool passwordKey(const void* password, int length, quint8* out)
{
    if (!g_loginChallenge)
        return false;
    MD5().calculate(password, std::size_t(length), out);
    const quint8* c = g_loginChallenge->bytes();
    for (int i = 0; i < KeyObject::Size; ++i)
        out[i] ^= c[i];
    return true;
}

} // namespace

KeyObject::KeyObject()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
    setBytes(m_bytes);
}

KeyObject::KeyObject(const void* bytes)
{
    std::memset(m_bytes, 0, sizeof m_bytes);
    setBytes(bytes ? bytes : m_bytes);
}

void KeyObject::setBytes(const void* bytes)
{
    if (!bytes)
        return;
    std::memmove(m_bytes, bytes, Size);
    quint8 d[MD5::DigestSize];
    MD5().calculate(m_bytes, Size, d);
    for (int i = 0; i < 4; ++i)
        m_tea[i] = readBE(d + 4 * i);
}

bool KeyObject::operator==(const KeyObject& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, Size) == 0;
}

int cipherLengthFor(int plainLength)
{
    const int pad = (8 - ((plainLength + 10) % 8)) % 8;
    return plainLength + pad + 10;
}

unsigned teaEncrypt(const void* plain, int length, const KeyObject* key, void* out)
{
    if (!plain || !key || !out || length < 0 || length > MaxEncipherablePayload)
        return 0;
    const int pad = (8 - ((length + 10) % 8)) % 8;
    const int total = length + pad + 10;
    quint8* o = static_cast<quint8*>(out);

    // Lay out the plain block in the output first; memmove copes with in == out.
    std::memmove(o + pad + 3, plain, std::size_t(length));
    for (int i = 0; i < pad + 3; ++i)
        o[i] = nextPadByte();
    std::memset(o + pad + 3 + length, 0, 6);
    o[total - 1] = quint8(pad);

    const quint32* k = key->teaKey();
    quint64 prevX = 0, prevC = 0;
    for (int off = 0; off < total; off += 8) {
        const quint64 p = load64(o + off);
        quint64 x, c;
        if (off == 0) {
            x = p;
            c = encryptBlock(x, k);
        } else {
            x = p ^ prevC;
            c = encryptBlock(x, k) ^ prevX;
        }
        store64(o + off, c);
        prevX = x;
        prevC = c;
    }
    return unsigned(total);
}

int teaDecrypt(const void* cipher, int length, const KeyObject* key, void* out)
{
    if (!cipher || !key || !out || length < 16 || length % 8 != 0)
        return -1;
    const quint8* in = static_cast<const quint8*>(cipher);
    quint8* o = static_cast<quint8*>(out);
    const quint32* k = key->teaKey();
    quint64 prevX = 0, prevC = 0;
    for (int off = 0; off < length; off += 8) {
        const quint64 c = load64(in + off); // read before a possible in-place write
        quint64 x, p;
        if (off == 0) {
            x = decryptBlock(c, k);
            p = x;
        } else {
            x = decryptBlock(c ^ prevX, k);
            p = x ^ prevC;
        }
        store64(o + off, p);
        prevX = x;
        prevC = c;
    }
    const int pad = o[length - 1];
    if (pad > 7)
        return -1;
    for (int i = length - 7; i < length - 1; ++i)
        if (o[i] != 0)
            return -1;
    const int n = length - pad - 10;
    if (n < 0)
        return -1;
    std::memmove(o, o + pad + 3, std::size_t(n));
    return n;
}

int encryptPayload(const void* plain, int length, const KeyObject* key, void* out)
{
    // Longer payloads would need a cipher length beyond the u16 field.
    if (!plain || !key || !out || length <= 0 || length > MaxEncipherablePayload)
        return -1;
    return int(teaEncrypt(plain, length, key, out));
}

int decryptPayload(const void* cipher, int length, const KeyObject* key, void* out)
{
    if (!cipher || !key || !out || length <= 0)
        return -1;
    return teaDecrypt(cipher, length, key, out);
}

void setPadByteSource(std::function<quint8()> source) { padSource() = std::move(source); }

// Key material is always 16 bytes; shorter input is refused rather than read
// past its end.
void setSessionKey(const void* bytes, int length)
{
    if (!bytes || length < KeyObject::Size)
        return;
    g_sessionKey = std::make_unique<KeyObject>(bytes);
}

void setLoginChallenge(const void* bytes, int length)
{
    if (!bytes || length < KeyObject::Size)
        return;
    g_loginChallenge = std::make_unique<KeyObject>(bytes);
}

void setLoginKey(const void* password, int length)
{
    if (!password || length <= 0)
        return;
    quint8 k[KeyObject::Size];
    // Without a challenge no valid login key exists; drop any stale one so a
    // wrong key is never used.
    if (!passwordKey(password, length, k)) {
        g_loginKey.reset();
        return;
    }
    g_loginKey = std::make_unique<KeyObject>(k);
    std::memset(k, 0, sizeof k);
}

void setResetPwdKey(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    quint8 d[MD5::DigestSize];
    MD5().calculate(bytes, std::size_t(length), d);
    g_resetKey = std::make_unique<KeyObject>(d);
    std::memset(d, 0, sizeof d);
}

int verifyCurrentPassword(const void* password, int length)
{
    if (!password || length <= 0 || !g_loginKey)
        return 0;
    quint8 k[KeyObject::Size];
    if (!passwordKey(password, length, k))
        return 0;
    g_verifyKey = std::make_unique<KeyObject>(k);
    std::memset(k, 0, sizeof k);
    return *g_verifyKey == *g_loginKey ? 1 : 0;
}

void clearSessionKeys()
{
    g_loginKey.reset();
    g_sessionKey.reset();
    g_loginChallenge.reset();
    g_resetKey.reset();
    g_verifyKey.reset();
}

const KeyObject* sessionKey() { return g_sessionKey.get(); }
const KeyObject* loginChallenge() { return g_loginChallenge.get(); }
const KeyObject* loginKey() { return g_loginKey.get(); }
const KeyObject* resetPwdKey() { return g_resetKey.get(); }
