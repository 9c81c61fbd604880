#include "MD5.h"

#include <QIODevice>

#include <cstring>

namespace {

constexpr quint32 kInit[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

constexpr quint32 kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

inline quint32 rotl(quint32 x, int c) { return (x << c) | (x >> (32 - c)); }

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

MD5::MD5() { reset(); }

void MD5::reset()
{
    std::memcpy(m_state, kInit, sizeof m_state);
    m_bitCount = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
    m_finalized = false;
}

void MD5::transform(const quint8* block)
{
    quint32 m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = quint32(block[i * 4]) | (quint32(block[i * 4 + 1]) << 8)
               | (quint32(block[i * 4 + 2]) << 16) | (quint32(block[i * 4 + 3]) << 24);
    quint32 a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        quint32 f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        const quint32 t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kT[i] + m[g], kS[i]);
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::update(const void* data, std::size_t length)
{
    if (m_finalized || !data || length == 0)
        return;
    const quint8* in = static_cast<const quint8*>(data);
    std::size_t index = std::size_t((m_bitCount >> 3) & 63);
    m_bitCount += quint64(length) << 3;
    const std::size_t room = 64 - index;
    std::size_t i = 0;
    if (length >= room) {
        std::memcpy(m_buffer + index, in, room);
        transform(m_buffer);
        for (i = room; i + 63 < length; i += 64)
            transform(in + i);
        index = 0;
    }
    std::memcpy(m_buffer + index, in + i, length - i);
}

void MD5::update(const QByteArray& data) { update(data.constData(), std::size_t(data.size())); }

void MD5::update(QIODevice& device)
{
    char chunk[1024];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        update(chunk, std::size_t(n));
    }
}

void MD5::update(std::istream& stream)
{
    char chunk[1024];
    while (stream) {
        stream.read(chunk, sizeof chunk);
        const std::streamsize n = stream.gcount();
        if (n <= 0)
            break;
        update(chunk, std::size_t(n));
    }
}

void MD5::finalize()
{
    if (m_finalized)
        return;
    quint8 bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = quint8(m_bitCount >> (8 * i));
    const std::size_t index = std::size_t((m_bitCount >> 3) & 63);
    const std::size_t padLen = index < 56 ? 56 - index : 120 - index;
    static const quint8 padding[64] = {0x80};
    update(padding, padLen);
    update(bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m_digest[i * 4 + j] = quint8(m_state[i] >> (8 * j));
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_finalized = true;
}

QString MD5::hexDigest() const { return digestToHex(m_digest); }

void MD5::calculate(const void* data, std::size_t length, quint8* out)
{
    update(data, length);
    finalize();
    if (out)
        std::memcpy(out, m_digest, DigestSize);
    reset();
}

QByteArray MD5::hash(const QByteArray& data)
{
    QByteArray out(DigestSize, '\0');
    MD5().calculate(data.constData(), std::size_t(data.size()), reinterpret_cast<quint8*>(out.data()));
    return out;
}

QString digestToHex(const quint8* digest)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    if (!digest)
        return text;
    text.reserve(32);
    for (int i = 0; i < MD5::DigestSize; ++i) {
        text.append(QLatin1Char(digits[digest[i] >> 4]));
        text.append(QLatin1Char(digits[digest[i] & 15]));
    }
    return text;
}

bool hexToDigest(const QString& hex, quint8* out)
{
    // A stray character would otherwise fold a -1 nibble into the byte.
    if (!out || hex.size() != 2 * MD5::DigestSize)
        return false;
    quint8 tmp[MD5::DigestSize];
    for (int i = 0; i < MD5::DigestSize; ++i) {
        const int hi = hexValue(hex.at(2 * i));
        const int lo = hexValue(hex.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            return false;
        tmp[i] = quint8((hi << 4) | lo);
    }
    std::memcpy(out, tmp, sizeof tmp);
    return true;
}
