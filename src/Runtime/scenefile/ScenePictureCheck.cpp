#include "ScenePictureCheck.h"

#include "SceneFileCheck.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QResource>
#include <QSize>

#include <zlib.h>

#include <limits>
#include <vector>

// Named: the unity build puts this file beside the resource check.
namespace scene_picture_check {

constexpr qint64 Saturated = std::numeric_limits<qint64>::max();

qint64 times(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &product))
        return Saturated;
    return product;
}

qint64 plus(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return Saturated;
    return sum;
}

qint64 pictureBytes(qint64 width, qint64 height)
{
    return times(times(width, height), 4);
}

uint le16(const QByteArray &b, qint64 at)
{
    return uint(uchar(b[int(at)])) | (uint(uchar(b[int(at + 1)])) << 8);
}

qint64 le32(const QByteArray &b, qint64 at)
{
    return qint64(qint32(le16(b, at) | (le16(b, at + 2) << 16)));
}

// Qt's GIF reader makes the canvas the logical screen, or the first
// frame's extent where that screen is far larger, and hands out one
// canvas per frame (an icon keeps them all). The screen and every frame's
// extent together bound the canvas; each image descriptor counts a frame.
qint64 gifBytes(const QByteArray &b, QString *what)
{
    const qint64 n = b.size();
    if (n < 13)
        return 0;
    qint64 width = le16(b, 6);
    qint64 height = le16(b, 8);
    qint64 at = 13;
    if (uchar(b[10]) & 0x80)
        at += 3 << ((uchar(b[10]) & 7) + 1);
    qint64 frames = 0;
    const auto skipBlocks = [&] {
        while (at < n) {
            const int length = uchar(b[int(at)]);
            ++at;
            if (length == 0)
                return;
            at += length;
        }
    };
    while (at < n) {
        const uchar kind = uchar(b[int(at)]);
        if (kind == 0x21) {
            at += 2;
            skipBlocks();
        } else if (kind == 0x2C) {
            if (at + 10 > n)
                break;
            width = qMax(width, qint64(le16(b, at + 1)) + le16(b, at + 5));
            height = qMax(height, qint64(le16(b, at + 3)) + le16(b, at + 7));
            ++frames;
            const uchar flags = uchar(b[int(at + 9)]);
            at += 10;
            if (flags & 0x80)
                at += 3 << ((flags & 7) + 1);
            at += 1;
            skipBlocks();
        } else {
            break;
        }
    }
    if (what)
        *what = QStringLiteral("gif: %1 frame(s) of %2 x %3 pixels").arg(frames).arg(width).arg(height);
    return times(frames, pictureBytes(width, height));
}

qint64 readerBytes(const QByteArray &bytes, const QByteArray &format, QSize *size);

// Qt's SVG reader unpacks a gzipped file whole, with no bound, before it
// reads the header: a megabyte could unpack to gigabytes. What it would
// unpack (every member, to the first fault), or false past the bound.
bool gunzipped(const QByteArray &bytes, QByteArray *out)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    out->clear();
    char chunk[65536];
    bool within = true;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        const int r = inflate(&z, Z_NO_FLUSH);
        const qint64 made = qint64(sizeof chunk) - z.avail_out;
        if (out->size() + made > ScenePictureCheck::MaxSvgBytes) {
            within = false;
            break;
        }
        out->append(chunk, int(made));
        if (r == Z_STREAM_END && z.avail_in > 0) {
            inflateReset(&z);
            continue;
        }
        if (r != Z_OK || (made == 0 && z.avail_in == 0))
            break;
    }
    inflateEnd(&z);
    return within;
}

// Qt's icon reader reads each entry's own header, not the directory's
// byte-wide sizes: a PNG entry's IHDR, a bitmap entry's info header (half
// its height is the mask). An icon keeps every image it holds.
qint64 icoBytes(const QByteArray &b, QString *what)
{
    const qint64 n = b.size();
    if (n < 6)
        return 0;
    const qint64 count = le16(b, 4);
    qint64 total = 0;
    QHash<qint64, QSize> pngSizes;
    for (qint64 i = 0; i < count && 6 + 16 * (i + 1) <= n; ++i) {
        const qint64 entry = 6 + 16 * i;
        const qint64 offset = qint64(quint32(le32(b, entry + 12)));
        qint64 width = uchar(b[int(entry)]) ? uchar(b[int(entry)]) : 256;
        qint64 height = uchar(b[int(entry + 1)]) ? uchar(b[int(entry + 1)]) : 256;
        if (offset >= n)
            continue;
        static const char png[] = "\x89PNG\r\n\x1a\n";
        if (b.mid(int(offset), 8) == QByteArray(png, 8)) {
            // Entries may all name one image: each is read once.
            auto known = pngSizes.constFind(offset);
            if (known == pngSizes.constEnd()) {
                QSize read;
                readerBytes(QByteArray::fromRawData(b.constData() + offset, int(n - offset)), "png", &read);
                known = pngSizes.insert(offset, read);
            }
            const QSize size = *known;
            if (size.isValid()) {
                width = qMax<qint64>(width, size.width());
                height = qMax<qint64>(height, size.height());
            }
        } else if (offset + 12 <= n) {
            width = qMax(width, qAbs(le32(b, offset + 4)));
            height = qMax(height, qAbs(le32(b, offset + 8)) / 2);
        }
        total = plus(total, pictureBytes(width, height));
    }
    if (what)
        *what = QStringLiteral("ico: %1 image(s), %2 bytes together").arg(count).arg(total);
    return total;
}

// What Qt's own reader of `format` tells from the header: -1 when it
// takes the bytes but gives no size, 0 when it does not take them.
qint64 readerBytes(const QByteArray &bytes, const QByteArray &format, QSize *size)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only this format's reader: the others are asked in turn.
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return 0;
    const QSize s = reader.size();
    if (size)
        *size = s;
    if (!s.isValid())
        return -1;
    return times(qMax(1, reader.imageCount()), pictureBytes(s.width(), s.height()));
}

} // namespace scene_picture_check

qint64 ScenePictureCheck::decodedBytes(const QByteArray &bytes, QString *what)
{
    using namespace scene_picture_check;
    qint64 most = 0;
    QString told;
    QString untold;
    {
        // One pass over all readers first: most of a scene's files are no
        // pictures and none takes them.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        if (QImageReader::imageFormat(&buffer).isEmpty())
            return 0;
    }
    bool unpacked = false;
    bool within = true;
    QByteArray svgText;
    // Every reader that takes the bytes: an item's reader is picked by the
    // name's suffix or by the bytes, so any of them may be the one.
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        QSize size;
        qint64 found = 0;
        QString text;
        if ((format == "svg" || format == "svgz") && bytes.startsWith("\x1f\x8b")) {
            // Qt's SVG reader takes any gzip stream and unpacks it whole
            // even to answer whether it can read it: it is never asked.
            if (!unpacked)
                within = gunzipped(bytes, &svgText);
            unpacked = true;
            const QByteArray start = svgText.left(4096);
            if (!start.contains("<svg") && !start.contains("<?xml") && !start.contains("<!DOCTYPE svg"))
                continue;
            if (!within) {
                most = Saturated;
                told = QStringLiteral("svgz: unpacks past %1 MiB").arg(MaxSvgBytes >> 20);
                untold.clear();
                break;
            }
            found = readerBytes(svgText, "svg", &size);
            text = QStringLiteral("svgz: %1 x %2 pixels").arg(size.width()).arg(size.height());
            if (found == 0)
                continue;
            if (found < 0) {
                untold = QStringLiteral("svgz: no size in its header");
                continue;
            }
        } else {
            const qint64 byReader = readerBytes(bytes, format, &size);
            if (byReader == 0)
                continue;
            found = byReader;
            text = QStringLiteral("%1: %2 x %3 pixels").arg(QString::fromLatin1(format)).arg(size.width()).arg(size.height());
            // These two read more than their first header says.
            if (format == "gif") {
                found = qMax(found, gifBytes(bytes, &text));
            } else if (format == "ico" || format == "cur") {
                found = icoBytes(bytes, &text);
            } else if (byReader < 0) {
                untold = QString::fromLatin1(format) + QStringLiteral(": no size in its header");
                continue;
            }
        }
        if (told.isEmpty() || found > most) {
            most = qMax(most, found);
            told = text;
        }
    }
    if (!untold.isEmpty() && most <= MaxPictureBytes) {
        if (what)
            *what = untold;
        return -1;
    }
    if (what)
        *what = told;
    return most;
}

bool ScenePictureCheck::fits(const QByteArray &bytes, QString *why)
{
    using namespace scene_picture_check;
    QString what;
    const qint64 decoded = decodedBytes(bytes, &what);
    if (decoded >= 0 && decoded <= MaxPictureBytes)
        return true;
    if (why) {
        if (decoded < 0)
            *why = QStringLiteral("a picture whose reader cannot tell its size (%1)").arg(what);
        else
            *why = decoded == Saturated
                       ? QStringLiteral("%1, past what a picture may take").arg(what)
                       : QStringLiteral("%1, %2 MiB decoded, past the %3 MiB a picture may take")
                             .arg(what)
                             .arg(decoded >> 20)
                             .arg(MaxPictureBytes >> 20);
    }
    return false;
}

namespace scene_picture_check {

quint16 be16(const QByteArray &b, qint64 at)
{
    return quint16((uchar(b[int(at)]) << 8) | uchar(b[int(at + 1)]));
}

quint32 be32(const QByteArray &b, qint64 at)
{
    return (quint32(be16(b, at)) << 16) | be16(b, at + 2);
}

void putBe16(QByteArray &b, qint64 at, quint16 v)
{
    b[int(at)] = char(v >> 8);
    b[int(at + 1)] = char(v);
}

void putBe32(QByteArray &b, qint64 at, quint32 v)
{
    putBe16(b, at, quint16(v >> 16));
    putBe16(b, at + 2, quint16(v));
}

constexpr quint16 CompressedFlag = 0x01;
constexpr quint16 DirectoryFlag = 0x02;
constexpr quint16 ZstdFlag = 0x04;

// A resource file of one file "f" holding `block` (its length first) with
// `flags`, so Qt's own code unpacks it as it would for an item.
QByteArray oneFileResource(const QByteArray &block, quint16 flags)
{
    QByteArray r("qres");
    r.append(QByteArray(20, '\0'));
    putBe32(r, 4, 3);
    putBe32(r, 20, flags & (CompressedFlag | ZstdFlag));
    const int names = r.size();
    // Length, Qt's hash of "f" (the letter itself), the letter.
    r.append(QByteArray("\0\1\0\0\0\x66\0\x66", 8));
    const int data = r.size();
    r.append(block);
    const int tree = r.size();
    QByteArray root(22, '\0');
    putBe16(root, 4, DirectoryFlag);
    putBe32(root, 6, 1);
    putBe32(root, 10, 1);
    // Any country, language C: the node every locale finds.
    QByteArray file(22, '\0');
    putBe16(file, 4, flags);
    putBe16(file, 8, 1);
    r.append(root).append(file);
    putBe32(r, 8, quint32(tree));
    putBe32(r, 12, quint32(data));
    putBe32(r, 16, quint32(names));
    return r;
}

// The bytes an item reading the file would get; false when it unpacks
// past what a scene file may hold.
bool unpacked(const QByteArray &block, quint16 flags, QByteArray *bytes)
{
    if (!(flags & (CompressedFlag | ZstdFlag))) {
        *bytes = QByteArray::fromRawData(block.constData() + 4, block.size() - 4);
        return true;
    }
    static QAtomicInt serial;
    const QString root = QStringLiteral("/.picture-check-%1").arg(serial.fetchAndAddRelaxed(1));
    const QByteArray rcc = oneFileResource(block, flags);
    const auto *data = reinterpret_cast<const uchar *>(rcc.constData());
    if (!QResource::registerResource(data, root)) {
        bytes->clear();
        return true;
    }
    bool fits = true;
    {
        QResource file(QStringLiteral(":") + root + QStringLiteral("/f"));
        if (file.uncompressedSize() > SceneFileCheck::MaxFileBytes)
            fits = false;
        else
            *bytes = file.uncompressedData();
    }
    QResource::unregisterResource(data, root);
    return fits;
}

} // namespace scene_picture_check

QVector<ScenePictureCheck::Emptied> ScenePictureCheck::emptyOversized(QByteArray *rcc)
{
    using namespace scene_picture_check;
    QByteArray &r = *rcc;
    QVector<Emptied> emptied;
    const quint32 version = be32(r, 4);
    const qint64 tree = be32(r, 8);
    const qint64 dataBase = be32(r, 12);
    const qint64 names = be32(r, 16);
    const qint64 nodeSize = version >= 2 ? 22 : 14;
    // The check has made sure each node is reached once and lies inside.
    struct Pending
    {
        qint64 index;
        QString path;
    };
    std::vector<Pending> pending{{0, QString()}};
    while (!pending.empty()) {
        const Pending node = pending.back();
        pending.pop_back();
        const qint64 at = tree + node.index * nodeSize;
        const quint16 flags = be16(r, at + 4);
        QString path = node.path;
        if (node.index != 0) {
            const qint64 name = names + be32(r, at);
            QString part;
            for (int i = 0; i < be16(r, name); ++i)
                part.append(QChar(be16(r, name + 6 + 2 * i)));
            path = path.isEmpty() ? part : path + QLatin1Char('/') + part;
        }
        if (flags & scene_picture_check::DirectoryFlag) {
            const qint64 count = be32(r, at + 6);
            const qint64 first = be32(r, at + 10);
            for (qint64 child = first; child < first + count; ++child)
                pending.push_back({child, path});
            continue;
        }
        const qint64 block = dataBase + be32(r, at + 10);
        const qint64 length = be32(r, block);
        QByteArray bytes;
        QString why;
        // Views of the file's bytes, let go before the file is changed.
        if (!unpacked(QByteArray::fromRawData(r.constData() + block, int(4 + length)), flags, &bytes))
            why = QStringLiteral("unpacks past the %1 MiB a scene file may hold").arg(SceneFileCheck::MaxFileBytes >> 20);
        else if (fits(bytes, &why))
            continue;
        bytes.clear();
        // Read as a file with nothing in it: no reader takes it.
        putBe16(r, at + 4, 0);
        putBe32(r, block, 0);
        emptied.append({path, why});
    }
    return emptied;
}
