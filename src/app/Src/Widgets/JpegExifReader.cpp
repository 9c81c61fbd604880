/*
 * Reads a JPEG's sections in file order, keeps their bytes in memory and takes the orientation
 * from the Exif one. readSections drives the work: it hands an Exif section to processExif, which
 * settles the byte order and starts walkDirectory on the tag directories. Exif errors go to
 * lastError but do not stop the reading, so readSections can return true with an error text set.
 * Sections pile up in the object, so use a new reader for each file.
 */
#include "JpegExifReader.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Bytes per component of the TIFF formats 0 to 12.
const int kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// Nested directories deeper than this are not followed.
const int kMaxDepth = 8;
}

// A structure passed in stays the caller's and must outlive the reader; with null the reader makes
// and deletes its own.
JpegExifReader::JpegExifReader(JpegExifInfo* info)
{
    m_error[0] = '\0';
    if (info) {
        m_info = info;
    } else {
        m_info = new JpegExifInfo;
        m_ownsInfo = true;
    }
}

JpegExifReader::~JpegExifReader()
{
    for (int i = 0; i < m_sectionCount; ++i)
        std::free(m_sections[i].data);
    if (m_ownsInfo)
        delete m_info;
}

void JpegExifReader::setError(const char* text)
{
    std::strncpy(m_error, text, sizeof m_error - 1);
    // strncpy leaves out the terminator when the text fills the space.
    m_error[sizeof m_error - 1] = '\0';
}

// Needs at least one stored section. The freed slot is reset and will be reused by the next
// section.
void JpegExifReader::dropLast()
{
    --m_sectionCount;
    std::free(m_sections[m_sectionCount].data);
    m_sections[m_sectionCount] = Section();
}

// Depends on the byte order found by processExif: bytes 01 12 give 0x0112 in Motorola order and
// 0x1201 otherwise.
quint16 JpegExifReader::get16(const unsigned char* p) const
{
    return m_motorola ? static_cast<quint16>((p[0] << 8) | p[1]) : static_cast<quint16>((p[1] << 8) | p[0]);
}

quint32 JpegExifReader::get32(const unsigned char* p) const
{
    // Each byte is widened before shifting, since a byte of 0x80 or more shifted by 24 would
    // overflow an int.
    if (m_motorola)
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

// The file must stand at its first byte and be opened in binary mode. It is not closed here.
bool JpegExifReader::readSections(FILE* file)
{
    if (!file)
        return false;
    const int a = std::fgetc(file);
    const int b = std::fgetc(file);
    if (a != 0xFF || b != 0xD8)
        return false;
    bool haveComment = false;
    while (m_sectionCount < MaxSections) {
        int marker = 0;
        int reads = 0;
        // Skips the 0xFF bytes before a marker, six at most: FF FF E1 yields marker E1 on the
        // third read.
        for (; reads < 7; ++reads) {
            marker = std::fgetc(file);
            if (marker == EOF) {
                setError("Premature end of file?");
                return false;
            }
            if (marker != 0xFF)
                break;
        }
        if (reads == 7) {
            qDebug("too many padding unsigned chars");
            return false;
        }
        const int hi = std::fgetc(file);
        const int lo = std::fgetc(file);
        if (hi == EOF || lo == EOF) {
            setError("Premature end of file?");
            return false;
        }
        // Section lengths are big-endian whatever the Exif byte order, and they include their own
        // two bytes. 00 10 means 16, so 14 more bytes follow.
        const int length = (hi << 8) | lo;
        if (length < 2) {
            setError("invalid marker");
            return false;
        }
        auto* data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
        if (!data) {
            setError("Could not allocate memory");
            return false;
        }
        data[0] = static_cast<unsigned char>(hi);
        data[1] = static_cast<unsigned char>(lo);
        const size_t want = static_cast<size_t>(length - 2);
        if (std::fread(data + 2, 1, want, file) != want) {
            // The section is not registered yet, so the destructor would not free it.
            std::free(data);
            setError("Premature end of file?");
            return false;
        }
        // From here the buffer belongs to the section list, and dropLast or the destructor frees
        // it.
        Section& s = m_sections[m_sectionCount++];
        s.data = data;
        s.marker = marker;
        s.length = length;

        switch (marker) {
        case 0xD9:
            qDebug("No image in jpeg!");
            return false;
        // Compressed image data follows this section, so reading stops with success.
        case 0xDA:
            return true;
        case 0xE0:
            dropLast();
            break;
        // Other kinds of metadata use this marker too, so the block must name itself "Exif". A
        // length of 6 guarantees the four bytes compared.
        case 0xE1:
            if (length >= 6 && std::memcmp(data + 2, "Exif", 4) == 0)
                processExif(data + 2, length - 2);
            else
                dropLast();
            break;
        case 0xFE:
            // The first comment is kept and later ones are dropped, so they don't use up the
            // section limit.
            if (haveComment)
                dropLast();
            haveComment = true;
            break;
        default:
            break;
        }
    }
    setError("Too many sections in jpg file");
    return false;
}

// The block starts at "Exif" and two zero bytes. Offsets inside it count from the byte after those
// six, which is why tiff is the base from here on.
void JpegExifReader::processExif(const unsigned char* block, int blockLength)
{
    if (blockLength < 6 || std::memcmp(block, "Exif", 4) != 0 || block[4] != 0 || block[5] != 0) {
        setError("Incorrect Exif header");
        return;
    }
    const unsigned char* tiff = block + 6;
    const quint64 tiffLength = static_cast<quint64>(blockLength - 6);
    if (tiffLength < 8) {
        setError("Invalid Exif alignment marker.");
        return;
    }
    if (tiff[0] == 'I' && tiff[1] == 'I')
        m_motorola = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        m_motorola = true;
    else {
        setError("Invalid Exif alignment marker.");
        return;
    }
    // Reading 42 correctly also confirms the byte order just chosen.
    if (get16(tiff + 2) != 42) {
        setError("Invalid Exif start (1)");
        return;
    }
    const quint32 first = get32(tiff + 4);
    if (first < 8 || first > 16) {
        setError("Suspicious offset of first IFD value");
        return;
    }
    QSet<quint64> visited;
    // The result is ignored: an orientation found before an error stays in the info.
    walkDirectory(tiff, tiffLength, 8, 0, visited);
}

// The caller must make sure that one whole component lies at p. Formats without a case, such as
// text, give 0.0, which the orientation check rejects.
double JpegExifReader::valueOf(const unsigned char* p, int format) const
{
    switch (format) {
    case 1: return p[0];
    case 3: return get16(p);
    case 4: return get32(p);
    case 6: return static_cast<signed char>(p[0]);
    case 8: return static_cast<qint16>(get16(p));
    case 9: return static_cast<qint32>(get32(p));
    case 5:
    case 10: {
        const qint32 num = static_cast<qint32>(get32(p));
        const qint32 den = static_cast<qint32>(get32(p + 4));
        return den == 0 ? 0.0 : static_cast<double>(num) / den;
    }
    case 11: {
        const quint32 bits = get32(p);
        float f;
        // Copying the bits avoids reading an integer through a float pointer, which is undefined
        // behaviour.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case 12: {
        quint64 bits;
        // get32 fixes the order within each half; this picks which half is the high one.
        if (m_motorola)
            bits = (quint64(get32(p)) << 32) | get32(p + 4);
        else
            bits = (quint64(get32(p + 4)) << 32) | get32(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    default:
        return 0.0;
    }
}

bool JpegExifReader::walkDirectory(const unsigned char* tiff, quint64 tiffLength, quint64 dirOffset,
                                   int depth, QSet<quint64>& visited)
{
    // A directory linked to itself or to one already walked is a loop.
    if (depth > kMaxDepth || visited.contains(dirOffset)) {
        setError("Illegal subdirectory link");
        return false;
    }
    visited.insert(dirOffset);
    if (dirOffset + 2 > tiffLength) {
        setError("Illegally sized directory");
        return false;
    }
    const quint64 entries = get16(tiff + dirOffset);
    // A two-byte count is followed by 12 bytes per entry: three entries at offset 8 end at 8 + 2 +
    // 36 = 46.
    const quint64 dirEnd = dirOffset + 2 + 12 * entries;
    if (dirEnd > tiffLength) {
        setError("Illegally sized directory");
        return false;
    }
    for (quint64 e = 0; e < entries; ++e) {
        const unsigned char* entry = tiff + dirOffset + 2 + 12 * e;
        const quint16 tag = get16(entry);
        const quint16 format = get16(entry + 2);
        const quint64 components = get32(entry + 4);
        if (format > 12) {
            setError("Illegal format code in EXIF dir");
            return false;
        }
        // 64-bit arithmetic keeps a huge component count from wrapping round and passing the
        // bounds check below.
        const quint64 byteCount = components * static_cast<quint64>(kFormatBytes[format]);
        const unsigned char* value = entry + 8;
        quint64 valueStart = static_cast<quint64>(value - tiff);
        // Up to four bytes sit in the entry itself; a larger value is replaced by its offset. One
        // 16-bit number stays inline, while three rationals take 24 bytes and are stored
        // elsewhere.
        if (byteCount > 4) {
            const quint64 offset = get32(entry + 8);
            if (offset + byteCount > tiffLength) {
                setError("Illegal pointer offset value in EXIF.");
                return false;
            }
            valueStart = offset;
            value = tiff + offset;
        }
        // The orientation tag. If several directories hold one, the last one walked decides, even
        // when its value is invalid and resets the result to 0.
        if (tag == 0x0112) {
            // Read one component only where all of its bytes lie in the data.
            double v = 0.0;
            if (components > 0 && valueStart + static_cast<quint64>(kFormatBytes[format]) <= tiffLength)
                v = valueOf(value, format);
            // Range first: a huge or NaN value has no int to become.
            if (!(v >= 1.0 && v < 9.0)) {
                setError("Undefined rotation value");
                m_info->orientation = 0;
            } else {
                m_info->orientation = static_cast<int>(v);
            }
        } else if (tag == 0x8769 || tag == 0x8825 || tag == 0xA005) {
            const quint64 sub = get32(entry + 8);
            if (sub + 2 > tiffLength) {
                setError("Illegal subdirectory link");
                return false;
            }
            // A failure below does not stop this directory; its remaining entries are still read.
            walkDirectory(tiff, tiffLength, sub, depth + 1, visited);
        }
    }
    // The link to the next directory is optional: data ending right after the entries is accepted,
    // and a link of 0 ends the chain.
    if (dirEnd + 4 <= tiffLength) {
        const quint64 next = get32(tiff + dirEnd);
        if (next != 0) {
            if (next + 2 > tiffLength) {
                setError("Illegal subdirectory link");
                return false;
            }
            return walkDirectory(tiff, tiffLength, next, depth + 1, visited);
        }
    }
    return true;
}
