/*
 * Thresholds an image to one bit per pixel and assembles the PNG byte stream by hand, chunk by
 * chunk. save() packs the rows, compresses them and passes each part through chunk(), which frames
 * it using be32() and crc32(). The result goes through a QSaveFile, so the target path is replaced
 * only once the commit succeeds.
 */
#include "MonoPngWriter.h"

#include "WholeFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QtEndian>

namespace {
quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        // Each entry is the CRC of one byte value, so the loop below handles a whole byte per step
        // instead of eight single bits.
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    quint32 c = 0xffffffffu;
    for (char ch : data)
        c = table[(c ^ quint8(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    // The length counts the data alone, while the checksum covers the type and the data. An empty
    // IEND therefore has length 0 but still a CRC over its four letters.
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(quint32(data.size())) + body + be32(crc32(body));
}
} // namespace

bool MonoPngWriter::save(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    // Rounds up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes, and the six bits past
    // the edge stay 0.
    const int rowBytes = (w + 7) / 8;
    QByteArray raw;
    raw.reserve((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *line = grey.constScanLine(y);
        raw.append('\0'); // no filter
        for (int b = 0; b < rowBytes; ++b) {
            uchar byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                if (x < w && line[x] >= 128)
                    byte |= uchar(0x80 >> bit);
            }
            raw.append(char(byte));
        }
    }
    // qCompress puts the length in front of a zlib stream.
    const QByteArray zlib = qCompress(raw, 9).mid(4);
    QByteArray header = be32(quint32(w)) + be32(quint32(h));
    header.append(char(1)); // bit depth
    header.append(char(0)); // greyscale
    header.append(char(0));
    header.append(char(0));
    header.append(char(0));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    file.write(chunk("IHDR", header));
    file.write(chunk("IDAT", zlib));
    file.write(chunk("IEND", QByteArray()));
    return WholeFileWriter::commit(file);
}
