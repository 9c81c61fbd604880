#include "QRCodeEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
constexpr int MaxBits = 23648;

// Error-correction codewords per block and the block count, by level (L,
// M, Q, H) and version; with the symbol's total codewords they give every
// block group of the standard's table.
const signed char EccPerBlock[4][41] = {
    {-1, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
const signed char BlockCount[4][41] = {
    {-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};
// Character-count-indicator lengths by mode and version group.
const int CountBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
const int GroupFirst[3] = {1, 10, 27};
const int GroupLast[3] = {9, 26, 40};
// Format-information bits of the levels L, M, Q, H.
const int LevelBits[4] = {1, 0, 3, 2};

int totalCodewords(int version)
{
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int align = version / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (version >= 7)
            modules -= 36;
    }
    return modules / 8;
}

// The alignment pattern centre coordinates of a version, 6 included.
std::vector<int> alignmentCoordinates(int version)
{
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> result(count);
    result[0] = 6;
    for (int i = count - 1, pos = version * 4 + 10; i >= 1; --i, pos -= step)
        result[i] = pos;
    return result;
}

struct Galois
{
    unsigned char exp[512];
    unsigned char log[256];
    Galois()
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = exp[i + 255] = static_cast<unsigned char>(x);
            log[x] = static_cast<unsigned char>(i);
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        exp[510] = exp[511] = 0;
        log[0] = 0;
    }
    unsigned char mul(unsigned char a, unsigned char b) const
    {
        return a && b ? exp[log[a] + log[b]] : 0;
    }
};
const Galois &galois()
{
    static const Galois g;
    return g;
}

const std::vector<unsigned char> &generator(int degree)
{
    static std::vector<unsigned char> cache[31];
    std::vector<unsigned char> &g = cache[degree];
    if (g.empty()) {
        // Coefficients from the highest power down, the leading 1 left out.
        g.assign(degree, 0);
        g[degree - 1] = 1;
        unsigned char root = 1;
        const Galois &gf = galois();
        for (int i = 0; i < degree; ++i) {
            for (int j = 0; j < degree; ++j) {
                g[j] = gf.mul(g[j], root);
                if (j + 1 < degree)
                    g[j] ^= g[j + 1];
            }
            root = gf.mul(root, 2);
        }
    }
    return g;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int alnumValue(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    switch (c) {
    case ' ': return 36;
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    case ':': return 44;
    default: return -1;
    }
}

bool isKanjiPair(unsigned char a, unsigned char b)
{
    if (!((a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEB)) || b < 0x40)
        return false;
    if (a == 0x9F && b > 0xFC)
        return false;
    if (a == 0xEB && b > 0xBF)
        return false;
    return true;
}

int eciBits() { return 4 + 8; }
} // namespace

QRCodeEncoder::QRCodeEncoder()
{
    std::memset(m_modules, 0, sizeof m_modules);
    std::memset(m_function, 0, sizeof m_function);
    std::memset(m_bits, 0, sizeof m_bits);
}

int QRCodeEncoder::dataCodewords(int version, int level)
{
    if (version < 1 || version > 40 || level < 0 || level > 3)
        return 0;
    return totalCodewords(version) - EccPerBlock[level][version] * BlockCount[level][version];
}

int QRCodeEncoder::segmentBitLength(int mode, int length, int group) const
{
    int bits = 4 + CountBits[mode][group];
    switch (mode) {
    case Numeric:
        bits += 10 * (length / 3) + (length % 3 == 1 ? 4 : length % 3 == 2 ? 7 : 0);
        break;
    case Alphanumeric:
        bits += 11 * (length / 2) + 6 * (length % 2);
        break;
    case EightBit:
        bits += 8 * length;
        break;
    default:
        bits += 13 * (length / 2);
        break;
    }
    return bits;
}

bool QRCodeEncoder::splitSegments(int group)
{
    std::vector<Segment> &s = m_segments;
    s.clear();
    for (int i = 0; i < m_length;) {
        int mode;
        int step = 1;
        const unsigned char c = m_data[i];
        if (!m_utf8 && i + 1 < m_length && isKanjiPair(c, m_data[i + 1])) {
            mode = Kanji;
            step = 2;
        } else if (isDigit(c)) {
            mode = Numeric;
        } else if (alnumValue(c) >= 0) {
            mode = Alphanumeric;
        } else {
            mode = EightBit;
        }
        if (!s.empty() && s.back().mode == mode)
            s.back().length += step;
        else
            s.push_back({mode, step});
        i += step;
    }
    const auto cost = [this, group](const Segment &x) { return segmentBitLength(x.mode, x.length, group); };
    const auto costOf = [this, group](int mode, int length) { return segmentBitLength(mode, length, group); };

    // Neighbouring numeric and alphanumeric runs: one alphanumeric run when
    // that is shorter, unless handing a run to an 8-bit neighbour is better.
    for (size_t i = 0; i + 1 < s.size();) {
        const Segment a = s[i];
        const Segment b = s[i + 1];
        const bool pair = (a.mode == Numeric && b.mode == Alphanumeric) || (a.mode == Alphanumeric && b.mode == Numeric);
        const int merged = costOf(Alphanumeric, a.length + b.length);
        if (!pair || merged >= cost(a) + cost(b)) {
            ++i;
            continue;
        }
        bool useA = false;
        bool useB = false;
        int totalA = 0;
        int totalB = 0;
        if (i > 0 && s[i - 1].mode == EightBit) {
            const int costA = cost(b) + costOf(EightBit, s[i - 1].length + a.length);
            useA = costA <= merged + cost(s[i - 1]);
            totalA = costA + (i + 2 < s.size() ? cost(s[i + 2]) : 0);
        }
        if (i + 2 < s.size() && s[i + 2].mode == EightBit) {
            const int costB = cost(a) + costOf(EightBit, s[i + 2].length + b.length);
            useB = costB <= merged + cost(s[i + 2]);
            totalB = costB + (i > 0 ? cost(s[i - 1]) : 0);
        }
        if (useA && useB) {
            if (totalA < totalB)
                useB = false;
            else
                useA = false;
        }
        if (useA) {
            s[i - 1].length += a.length;
            s.erase(s.begin() + long(i));
        } else if (useB) {
            s[i + 2].length += b.length;
            s.erase(s.begin() + long(i) + 1);
        } else {
            s[i] = {Alphanumeric, a.length + b.length};
            s.erase(s.begin() + long(i) + 1);
            if (i + 1 < s.size() && s[i + 1].mode == Alphanumeric) {
                s[i].length += s[i + 1].length;
                s.erase(s.begin() + long(i) + 1);
            }
            if (i > 0 && s[i - 1].mode == Alphanumeric) {
                s[i - 1].length += s[i].length;
                s.erase(s.begin() + long(i));
            }
        }
    }

    // Runs that cost less as one 8-bit run, counting the headers saved when
    // 8-bit neighbours join it.
    const int header8 = 4 + CountBits[EightBit][group];
    for (size_t i = 0; i + 1 < s.size();) {
        int joined = costOf(EightBit, s[i].length + s[i + 1].length);
        if (i > 0 && s[i - 1].mode == EightBit)
            joined -= header8;
        if (i + 2 < s.size() && s[i + 2].mode == EightBit)
            joined -= header8;
        if (joined >= cost(s[i]) + cost(s[i + 1])) {
            ++i;
            continue;
        }
        s[i] = {EightBit, s[i].length + s[i + 1].length};
        s.erase(s.begin() + long(i) + 1);
        if (i + 1 < s.size() && s[i + 1].mode == EightBit) {
            s[i].length += s[i + 1].length;
            s.erase(s.begin() + long(i) + 1);
        }
        if (i > 0 && s[i - 1].mode == EightBit) {
            s[i - 1].length += s[i].length;
            s.erase(s.begin() + long(i));
        }
        if (i > 0)
            --i;
    }
    return writeBits(group);
}

void QRCodeEncoder::putBits(int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        if (value >> i & 1)
            m_bits[m_bitCount >> 3] |= static_cast<unsigned char>(0x80 >> (m_bitCount & 7));
        ++m_bitCount;
    }
}

bool QRCodeEncoder::writeBits(int group)
{
    int total = m_eci ? eciBits() : 0;
    for (const Segment &seg : m_segments)
        total += segmentBitLength(seg.mode, seg.length, group);
    if (total > MaxBits)
        return false;
    std::memset(m_bits, 0, sizeof m_bits);
    m_bitCount = 0;
    if (m_eci) {
        putBits(0x7, 4);
        putBits(26, 8); // UTF-8
    }
    const unsigned char *p = m_data;
    for (const Segment &seg : m_segments) {
        const int n = seg.length;
        switch (seg.mode) {
        case Numeric:
            putBits(1, 4);
            putBits(n, CountBits[Numeric][group]);
            for (int i = 0; i < n; i += 3) {
                const int digits = std::min(3, n - i);
                int v = 0;
                for (int k = 0; k < digits; ++k)
                    v = v * 10 + (p[i + k] - '0');
                putBits(v, digits == 3 ? 10 : digits == 2 ? 7 : 4);
            }
            break;
        case Alphanumeric:
            putBits(2, 4);
            putBits(n, CountBits[Alphanumeric][group]);
            for (int i = 0; i + 1 < n; i += 2)
                putBits(alnumValue(p[i]) * 45 + alnumValue(p[i + 1]), 11);
            if (n % 2)
                putBits(alnumValue(p[n - 1]), 6);
            break;
        case EightBit:
            putBits(4, 4);
            putBits(n, CountBits[EightBit][group]);
            for (int i = 0; i < n; ++i)
                putBits(p[i], 8);
            break;
        default:
            putBits(8, 4);
            putBits(n / 2, CountBits[Kanji][group]);
            for (int i = 0; i + 1 < n; i += 2) {
                int w = p[i] << 8 | p[i + 1];
                w -= w <= 0x9FFC ? 0x8140 : 0xC140;
                putBits((w >> 8) * 0xC0 + (w & 0xFF), 13);
            }
            break;
        }
        p += n;
    }
    return true;
}

int QRCodeEncoder::chooseVersion(int requested, bool autoExtend)
{
    int group = requested > 26 ? 2 : requested > 9 ? 1 : 0;
    int minimum = 0;
    for (; group < 3 && !minimum; ++group) {
        if (!splitSegments(group))
            continue;
        const int bytes = (m_bitCount + 7) / 8;
        for (int v = GroupFirst[group]; v <= GroupLast[group]; ++v) {
            if (dataCodewords(v, m_level) >= bytes) {
                minimum = v;
                break;
            }
        }
    }
    if (!minimum)
        return 0;
    if (requested <= 0 || requested >= minimum)
        return requested <= 0 ? minimum : requested;
    return autoExtend ? minimum : 0;
}

void QRCodeEncoder::computeEcc(const unsigned char *data, int dataLength, unsigned char *ecc, int eccLength) const
{
    const std::vector<unsigned char> &g = generator(eccLength);
    const Galois &gf = galois();
    std::fill(ecc, ecc + eccLength, 0);
    for (int i = 0; i < dataLength; ++i) {
        const unsigned char factor = data[i] ^ ecc[0];
        std::memmove(ecc, ecc + 1, size_t(eccLength - 1));
        ecc[eccLength - 1] = 0;
        for (int j = 0; j < eccLength; ++j)
            ecc[j] ^= gf.mul(g[size_t(j)], factor);
    }
}

bool QRCodeEncoder::encodeData(int level, int version, bool autoExtend, int mask, const QByteArray &data, int length)
{
    return encodeData(level, version, autoExtend, mask, data.constData(),
                      length <= 0 || length > data.size() ? data.size() : length);
}

bool QRCodeEncoder::encodeData(int level, int version, bool autoExtend, int mask, const char *data, int length)
{
    if (level < 0 || level > 3 || version > 40 || mask < -1 || mask > 7 || !data || length <= 0)
        return false;
    m_level = level;
    m_data = reinterpret_cast<const unsigned char *>(data);
    m_length = length;
    m_eci = false;
    if (m_utf8)
        m_eci = std::any_of(m_data, m_data + length, [](unsigned char c) { return c >= 0x80; });
    m_version = chooseVersion(version, autoExtend);
    if (!m_version)
        return false;
    m_moduleCount = m_version * 4 + 17;
    m_dataBits = m_bitCount;

    // Terminator, byte boundary, pad codewords.
    const int capacity = dataCodewords(m_version, m_level);
    putBits(0, std::min(4, capacity * 8 - m_bitCount));
    if (m_bitCount % 8)
        putBits(0, 8 - m_bitCount % 8);
    for (int pad = 0xEC; m_bitCount / 8 < capacity; pad ^= 0xEC ^ 0x11)
        putBits(pad, 8);

    // Blocks (the short ones first), their error correction, interleaved.
    const int blocks = BlockCount[m_level][m_version];
    const int eccLength = EccPerBlock[m_level][m_version];
    const int total = totalCodewords(m_version);
    const int shortBlocks = blocks - total % blocks;
    const int shortLength = total / blocks;
    std::vector<std::vector<unsigned char>> blockData(static_cast<size_t>(blocks));
    std::vector<std::vector<unsigned char>> blockEcc(static_cast<size_t>(blocks),
                                                     std::vector<unsigned char>(static_cast<size_t>(eccLength)));
    for (int b = 0, pos = 0; b < blocks; ++b) {
        const int n = shortLength - eccLength + (b < shortBlocks ? 0 : 1);
        blockData[size_t(b)].assign(m_bits + pos, m_bits + pos + n);
        computeEcc(m_bits + pos, n, blockEcc[size_t(b)].data(), eccLength);
        pos += n;
    }
    m_codewords.clear();
    m_codewords.reserve(size_t(total));
    for (int i = 0; i <= shortLength - eccLength; ++i)
        for (const auto &d : blockData)
            if (i < int(d.size()))
                m_codewords.push_back(d[size_t(i)]);
    for (int i = 0; i < eccLength; ++i)
        for (const auto &e : blockEcc)
            m_codewords.push_back(e[size_t(i)]);

    buildMatrix();

    if (mask < 0)
        mask = chooseMask();
    m_mask = mask;
    applyMask(mask);
    placeFormat(mask);
    return true;
}

void QRCodeEncoder::setFunction(int x, int y, bool dark)
{
    m_modules[x][y] = dark ? 1 : 0;
    m_function[x][y] = 1;
}

void QRCodeEncoder::placeFinder(int cx, int cy)
{
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = cx + dx;
            const int y = cy + dy;
            if (x < 0 || y < 0 || x >= m_moduleCount || y >= m_moduleCount)
                continue;
            const int d = std::max(std::abs(dx), std::abs(dy));
            setFunction(x, y, d != 2 && d != 4);
        }
    }
}

void QRCodeEncoder::placeAlignment(int cx, int cy)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            setFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
}

void QRCodeEncoder::placeFunctionPatterns()
{
    const int n = m_moduleCount;
    for (int i = 0; i < n; ++i) {
        setFunction(6, i, i % 2 == 0);
        setFunction(i, 6, i % 2 == 0);
    }
    placeFinder(3, 3);
    placeFinder(n - 4, 3);
    placeFinder(3, n - 4);
    const std::vector<int> align = alignmentCoordinates(m_version);
    const size_t count = align.size();
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0))
                continue;
            placeAlignment(align[i], align[j]);
        }
    }
    placeFormat(0); // reserves the areas; written again with the mask
    placeVersion();
}

namespace {
// Calls `put(x, y, dark)` for each module of the format information of
// `level` bits and `mask` in a symbol of n modules.
template <typename Put>
void forEachFormatModule(int levelBits, int mask, int n, Put put)
{
    const int data = levelBits << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const int bits = (data << 10 | rem) ^ 0x5412;
    const auto bit = [bits](int i) { return (bits >> i & 1) != 0; };
    for (int i = 0; i <= 5; ++i)
        put(8, i, bit(i));
    put(8, 7, bit(6));
    put(8, 8, bit(7));
    put(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        put(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i)
        put(n - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        put(8, n - 15 + i, bit(i));
    put(8, n - 8, true);
}
} // namespace

void QRCodeEncoder::placeFormat(int mask)
{
    forEachFormatModule(LevelBits[m_level], mask, m_moduleCount,
                        [this](int x, int y, bool dark) { setFunction(x, y, dark); });
}

void QRCodeEncoder::placeVersion()
{
    if (m_version < 7)
        return;
    int rem = m_version;
    for (int i = 0; i < 12; ++i)
        rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
    const long bits = long(m_version) << 12 | rem;
    for (int i = 0; i < 18; ++i) {
        const bool dark = (bits >> i & 1) != 0;
        const int a = m_moduleCount - 11 + i % 3;
        const int b = i / 3;
        setFunction(a, b, dark);
        setFunction(b, a, dark);
    }
}

void QRCodeEncoder::buildMatrix()
{
    const int n = m_moduleCount;
    for (int x = 0; x < n; ++x) {
        std::memset(m_modules[x], 0, size_t(n));
        std::memset(m_function[x], 0, size_t(n));
    }
    placeFunctionPatterns();
    const int bitsTotal = int(m_codewords.size()) * 8;
    int i = 0;
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int vert = 0; vert < n; ++vert) {
            const int y = upward ? n - 1 - vert : vert;
            for (int j = 0; j < 2; ++j) {
                const int x = right - j;
                if (m_function[x][y])
                    continue;
                if (i < bitsTotal) {
                    m_modules[x][y] = (m_codewords[size_t(i >> 3)] >> (7 - (i & 7))) & 1;
                    ++i;
                }
            }
        }
    }
}

namespace {
template <typename Flip>
void flipData(unsigned char (&modules)[177][177], const unsigned char (&function)[177][177], int n, Flip flip)
{
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (!function[x][y] && flip(x, y))
                modules[x][y] ^= 1;
}
} // namespace

void QRCodeEncoder::applyMask(int mask)
{
    const int n = m_moduleCount;
    switch (mask) {
    case 0: flipData(m_modules, m_function, n, [](int x, int y) { return (x + y) % 2 == 0; }); break;
    case 1: flipData(m_modules, m_function, n, [](int, int y) { return y % 2 == 0; }); break;
    case 2: flipData(m_modules, m_function, n, [](int x, int) { return x % 3 == 0; }); break;
    case 3: flipData(m_modules, m_function, n, [](int x, int y) { return (x + y) % 3 == 0; }); break;
    case 4: flipData(m_modules, m_function, n, [](int x, int y) { return (x / 3 + y / 2) % 2 == 0; }); break;
    case 5: flipData(m_modules, m_function, n, [](int x, int y) { return x * y % 2 + x * y % 3 == 0; }); break;
    case 6:
        flipData(m_modules, m_function, n, [](int x, int y) { return (x * y % 2 + x * y % 3) % 2 == 0; });
        break;
    default:
        flipData(m_modules, m_function, n, [](int x, int y) { return ((x + y) % 2 + x * y % 3) % 2 == 0; });
        break;
    }
}

namespace {
// A line (row or column) of up to 177 modules, bit i for module i, dark 1.
constexpr int LineWords = 3;
using Line = std::uint64_t[LineWords];

struct PackedSymbol
{
    int n = 0;
    Line rows[177]; // bit x of rows[y]
    Line columns[177]; // bit y of columns[x]

    void set(int x, int y, bool dark)
    {
        const std::uint64_t rb = std::uint64_t(1) << (x & 63), cb = std::uint64_t(1) << (y & 63);
        if (dark) {
            rows[y][x >> 6] |= rb;
            columns[x][y >> 6] |= cb;
        } else {
            rows[y][x >> 6] &= ~rb;
            columns[x][y >> 6] &= ~cb;
        }
    }
};

// The mask patterns repeat every 12 modules both ways: bit i of
// Pattern[m][r] is set where mask m flips the module at (i, r), 0 <= i < 192.
struct MaskPatterns
{
    Line rows[8][12];    // by row residue, bits along x
    Line columns[8][12]; // by column residue, bits along y
    static bool flips(int m, int x, int y)
    {
        switch (m) {
        case 0: return (x + y) % 2 == 0;
        case 1: return y % 2 == 0;
        case 2: return x % 3 == 0;
        case 3: return (x + y) % 3 == 0;
        case 4: return (x / 3 + y / 2) % 2 == 0;
        case 5: return x * y % 2 + x * y % 3 == 0;
        case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
        default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
        }
    }
    MaskPatterns()
    {
        std::memset(this, 0, sizeof *this);
        for (int m = 0; m < 8; ++m)
            for (int r = 0; r < 12; ++r)
                for (int i = 0; i < 64 * LineWords; ++i) {
                    if (flips(m, i, r))
                        rows[m][r][i >> 6] |= std::uint64_t(1) << (i & 63);
                    if (flips(m, r, i))
                        columns[m][r][i >> 6] |= std::uint64_t(1) << (i & 63);
                }
    }
};

const MaskPatterns &maskPatterns()
{
    static const MaskPatterns patterns;
    return patterns;
}

// N1 and N3 of one line from its runs: the finder-like pattern is the
// dark-light-dark-light-dark runs 1, 1, 3, 1, 1, with light (or the edge)
// on both sides.
int linePenalty(const Line &line, int n)
{
    int runs[178];
    int count = 0;
    int start = 0;
    for (int k = 0; k * 64 < n; ++k) {
        const std::uint64_t cur = line[k];
        // Bit b of `before` is module b - 1; module 0 has no predecessor.
        const std::uint64_t before = cur << 1 | (k ? line[k - 1] >> 63 : (cur & 1));
        std::uint64_t change = cur ^ before;
        const int valid = n - k * 64;
        if (valid < 64)
            change &= (std::uint64_t(1) << valid) - 1;
        while (change) {
            const int b = k * 64 + __builtin_ctzll(change);
            runs[count++] = b - start;
            start = b;
            change &= change - 1;
        }
    }
    runs[count++] = n - start;
    int score = 0;
    for (int i = 0; i < count; ++i)
        if (runs[i] >= 5)
            score += runs[i] - 2;
    // Run i is dark when its colour equals the first module's with even i.
    const bool firstDark = (line[0] & 1) != 0;
    for (int i = firstDark ? 0 : 1; i + 5 <= count; i += 2) {
        if (runs[i] != 1 || runs[i + 1] != 1 || runs[i + 2] != 3 || runs[i + 3] != 1 || runs[i + 4] != 1)
            continue;
        // Outside the symbol counts as light, so an edge run reaches on.
        const bool before = i == 0 || runs[i - 1] >= 4 || i - 1 == 0;
        const bool after = i + 5 == count || runs[i + 5] >= 4 || i + 5 == count - 1;
        if (before || after)
            score += 40;
    }
    return score;
}

int packedPenalty(const PackedSymbol &s)
{
    const int n = s.n;
    const int words = (n + 63) / 64;
    int score = 0;
    for (int a = 0; a < n; ++a)
        score += linePenalty(s.rows[a], n) + linePenalty(s.columns[a], n);
    // 2 x 2 blocks of one colour, by their top left module (x < n - 1).
    int blocks = 0;
    for (int y = 0; y + 1 < n; ++y) {
        const Line &r0 = s.rows[y];
        const Line &r1 = s.rows[y + 1];
        for (int k = 0; k < words; ++k) {
            const std::uint64_t nextBits = k + 1 < words ? (r0[k + 1] & 1) << 63 : 0;
            const std::uint64_t next1 = k + 1 < words ? (r1[k + 1] & 1) << 63 : 0;
            const std::uint64_t vertical = ~(r0[k] ^ r1[k]);
            const std::uint64_t verticalRight = ~((r0[k] >> 1 | nextBits) ^ (r1[k] >> 1 | next1));
            const std::uint64_t horizontal = ~(r0[k] ^ (r0[k] >> 1 | nextBits));
            std::uint64_t same = vertical & verticalRight & horizontal;
            const int valid = n - 1 - k * 64;
            if (valid < 64)
                same &= (std::uint64_t(1) << valid) - 1;
            blocks += __builtin_popcountll(same);
        }
    }
    score += 3 * blocks;
    int dark = 0;
    for (int y = 0; y < n; ++y)
        for (int k = 0; k < words; ++k)
            dark += __builtin_popcountll(s.rows[y][k]);
    const int lightShare = (n * n - dark) * 100 / (n * n);
    score += std::abs(50 - lightShare) / 5 * 10;
    return score;
}

void pack(PackedSymbol &s, const unsigned char (&modules)[177][177], int n)
{
    s.n = n;
    std::memset(s.rows, 0, sizeof(Line) * size_t(n));
    std::memset(s.columns, 0, sizeof(Line) * size_t(n));
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (modules[x][y] & 1)
                s.set(x, y, true);
}
} // namespace

int QRCodeEncoder::penalty() const
{
    auto s = std::make_unique<PackedSymbol>();
    pack(*s, m_modules, m_moduleCount);
    return packedPenalty(*s);
}

int QRCodeEncoder::chooseMask() const
{
    // The unmasked symbol and its data modules, packed once; each mask is
    // then a few word operations per line.
    const int n = m_moduleCount;
    const int words = (n + 63) / 64;
    auto base = std::make_unique<PackedSymbol>();
    auto data = std::make_unique<PackedSymbol>();
    auto masked = std::make_unique<PackedSymbol>();
    pack(*base, m_modules, n);
    pack(*data, m_function, n);
    for (int a = 0; a < n; ++a)
        for (int k = 0; k < words; ++k) {
            const int valid = n - k * 64;
            const std::uint64_t inside = valid < 64 ? (std::uint64_t(1) << valid) - 1 : ~std::uint64_t(0);
            data->rows[a][k] = ~data->rows[a][k] & inside;
            data->columns[a][k] = ~data->columns[a][k] & inside;
        }
    const MaskPatterns &patterns = maskPatterns();
    masked->n = n;
    int best = 0;
    int bestScore = 0;
    for (int m = 0; m < 8; ++m) {
        for (int a = 0; a < n; ++a) {
            const Line &rowPattern = patterns.rows[m][a % 12];
            const Line &columnPattern = patterns.columns[m][a % 12];
            for (int k = 0; k < words; ++k) {
                masked->rows[a][k] = base->rows[a][k] ^ (rowPattern[k] & data->rows[a][k]);
                masked->columns[a][k] = base->columns[a][k] ^ (columnPattern[k] & data->columns[a][k]);
            }
        }
        forEachFormatModule(LevelBits[m_level], m, n,
                            [&masked](int x, int y, bool dark) { masked->set(x, y, dark); });
        const int score = packedPenalty(*masked);
        if (m == 0 || score < bestScore) {
            best = m;
            bestScore = score;
        }
    }
    return best;
}
