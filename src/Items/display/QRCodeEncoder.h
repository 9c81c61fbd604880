#pragma once

#include <QByteArray>
#include <vector>

// Turns bytes into the module matrix of a QR Code symbol (Model 2,
// versions 1 to 40, levels L, M, Q, H). Made for one encoding on the heap
// and thrown away.
class QRCodeEncoder
{
public:
    enum Mode { Numeric = 0, Alphanumeric = 1, EightBit = 2, Kanji = 3 };
    struct Segment
    {
        int mode;
        int length; // in bytes, two per kanji character
    };

    QRCodeEncoder();

    // Bytes given as UTF-8 text: no kanji classification, and an ECI
    // designator for UTF-8 in front when any byte is 0x80 or above.
    void setUtf8Input(bool utf8) { m_utf8 = utf8; }

    // level 0-3 (L, M, Q, H); version 0 chooses, 1-40 asks for one; mask
    // -1 chooses, 0-7 forces one; a length of 0 or less takes all of `data`.
    bool encodeData(int level, int version, bool autoExtend, int mask, const QByteArray &data, int length = 0);
    bool encodeData(int level, int version, bool autoExtend, int mask, const char *data, int length);

    int moduleCount() const { return m_moduleCount; }
    int version() const { return m_version; }
    int mask() const { return m_mask; }
    int level() const { return m_level; }
    // The module at column x, row y: true for dark.
    bool isDark(int x, int y) const { return m_modules[x][y] & 1; }
    // The penalty score of the symbol as it stands.
    int penalty() const;
    // The segments of the last successful version choice.
    const std::vector<Segment> &segments() const { return m_segments; }
    // Length of the segments' bit stream, before terminator and padding.
    int bitCount() const { return m_dataBits; }

    static int dataCodewords(int version, int level);

private:
    bool splitSegments(int group);
    int segmentBitLength(int mode, int length, int group) const;
    int chooseVersion(int requested, bool autoExtend);
    bool writeBits(int group);
    void putBits(int value, int count);
    void computeEcc(const unsigned char *data, int dataLength, unsigned char *ecc, int eccLength) const;
    void buildMatrix();
    void placeFunctionPatterns();
    void placeFinder(int x, int y);
    void placeAlignment(int x, int y);
    void placeFormat(int mask);
    void placeVersion();
    void setFunction(int x, int y, bool dark);
    void applyMask(int mask);
    // The mask of the lowest penalty, the first of equal ones.
    int chooseMask() const;

    int m_level = 0;
    int m_version = 0;
    int m_mask = -1;
    int m_moduleCount = 0;
    bool m_utf8 = false;
    bool m_eci = false;
    const unsigned char *m_data = nullptr;
    int m_length = 0;
    unsigned char m_modules[177][177]; // 1 dark, 0 light
    unsigned char m_function[177][177]; // 1 where data may not go
    unsigned char m_bits[2956 + 4];
    int m_bitCount = 0;
    int m_dataBits = 0;
    std::vector<Segment> m_segments;
    std::vector<unsigned char> m_codewords;
};
