// A scene's pictures reach Qt's image readers only where their headers
// give a size a panel can use: one past it reads as an empty file, so no
// item decodes it, and every other picture shows as before.
#include "ResourceFileCheck.h"
#include "ResourcePacker.h"
#include "ScenePictureCheck.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

// Eight full 3840 x 2160 screens at four bytes a pixel, written out here.
constexpr qint64 ReferenceBound = 265420800;
// Far below the 1.5 GB one run of the runtime may take, far above what
// registering and showing a small scene costs.
constexpr qint64 DecodeCeilingKb = 1024 * 1024;

void be16(QByteArray &b, int v)
{
    b.append(char(v >> 8)).append(char(v));
}
void be32(QByteArray &b, quint32 v)
{
    be16(b, int(v >> 16));
    be16(b, int(v & 0xffff));
}
void le16(QByteArray &b, int v)
{
    b.append(char(v)).append(char(v >> 8));
}
void le32(QByteArray &b, quint32 v)
{
    le16(b, int(v & 0xffff));
    le16(b, int(v >> 16));
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray c;
    be32(c, quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    c.append(body);
    be32(c, crc32(body));
    return c;
}

// Signature, IHDR (8-bit RGBA), a short IDAT, IEND.
QByteArray png(quint32 width, quint32 height)
{
    QByteArray ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
           + pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", QByteArray());
}

// SOI, a quantisation table, SOF0 of three components, SOS, a few bytes, EOI.
QByteArray jpeg(int width, int height)
{
    QByteArray j("\xff\xd8\xff\xdb\x00\x43\x00", 7);
    j.append(QByteArray(64, '\x01'));
    j.append("\xff\xc0\x00\x11\x08", 5);
    be16(j, height);
    be16(j, width);
    j.append("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    j.append("\xff\xda\x00\x0c\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 14);
    j.append(QByteArray(32, '\0'));
    j.append("\xff\xd9", 2);
    return j;
}

// Header, logical screen with a two-colour table, `frames` image
// descriptors of one 1 x 1 image each, trailer.
QByteArray gif(int screenWidth, int screenHeight, int frames, int frameWidth = 1, int frameHeight = 1)
{
    QByteArray g("GIF89a");
    le16(g, screenWidth);
    le16(g, screenHeight);
    g.append("\x80\x00\x00", 3);
    g.append("\x00\x00\x00\xff\xff\xff", 6);
    for (int i = 0; i < frames; ++i) {
        g.append('\x2c');
        le16(g, 0);
        le16(g, 0);
        le16(g, frameWidth);
        le16(g, frameHeight);
        g.append('\0');
        g.append("\x02\x02\x44\x01\x00", 5);
    }
    g.append('\x3b');
    return g;
}

// File header and BITMAPINFOHEADER, 24 bits a pixel, then a few bytes.
QByteArray bmp(int width, int height)
{
    QByteArray b("BM");
    le32(b, 54 + 16);
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, quint32(width));
    le32(b, quint32(height));
    le16(b, 1);
    le16(b, 24);
    le32(b, 0);
    le32(b, 16);
    le32(b, 2835);
    le32(b, 2835);
    le32(b, 0);
    le32(b, 0);
    b.append(QByteArray(16, '\0'));
    return b;
}

// An icon (type 1) or cursor (type 2) directory whose entries all hold
// `image` (a PNG, or a bitmap from its info header on).
QByteArray ico(int type, int entries, const QByteArray &image, int dirWidth = 0)
{
    QByteArray i;
    le16(i, 0);
    le16(i, type);
    le16(i, entries);
    for (int e = 0; e < entries; ++e) {
        i.append(char(dirWidth)).append(char(dirWidth)).append('\0').append('\0');
        le16(i, type == 1 ? 1 : 0);
        le16(i, type == 1 ? 32 : 0);
        le32(i, quint32(image.size()));
        le32(i, quint32(6 + 16 * entries));
    }
    return i + image;
}

// A bitmap entry of an icon: info header (height doubled for the mask),
// 32-bit pixels and the mask.
QByteArray icoBitmap(int side)
{
    QByteArray b;
    le32(b, 40);
    le32(b, quint32(side));
    le32(b, quint32(2 * side));
    le16(b, 1);
    le16(b, 32);
    b.append(QByteArray(24, '\0'));
    b.append(QByteArray(side * side * 4 + side * ((side + 31) / 32) * 4, '\0'));
    return b;
}

QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>")
        .arg(width)
        .arg(height)
        .toLatin1();
}

// gzip (RFC 1952) around the raw deflate stream of qCompress's zlib one.
QByteArray gzip(const QByteArray &data)
{
    const QByteArray zlib = qCompress(data, 1).mid(4);
    QByteArray g("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    g.append(zlib.mid(2, zlib.size() - 6));
    le32(g, crc32(data));
    le32(g, quint32(data.size()));
    return g;
}

QByteArray written(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

QImage smallImage(int side = 16)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    return image;
}

struct Oversized
{
    const char *name;
    const char *path;
    QByteArray bytes;
    // Decoded by the child as items do (each claims about 2 GB).
    bool decoded;
};

const QVector<Oversized> &oversizedPictures()
{
    static const QVector<Oversized> pictures{
        {"png", "images/big.png", png(23000, 23000), true},
        {"png named as a bitmap", "images/big.bmp", png(23000, 23000), true},
        {"jpeg", "images/big.jpg", jpeg(23000, 23000), true},
        {"gif logical screen", "images/big.gif", gif(23000, 23000, 1), true},
        {"gif frame past its screen", "images/frame.gif", gif(16, 16, 1, 23000, 23000), true},
        // One frame fits; an icon keeps every frame (40 x 64 MB).
        {"gif frames together", "images/frames.gif", gif(4000, 4000, 40), true},
        {"bmp", "images/big.bmp", bmp(23000, 23000), true},
        {"bmp top down", "images/down.bmp", bmp(23000, -23000), true},
        {"ico png entry", "images/big.ico", ico(1, 1, png(23000, 23000)), true},
        {"ico entries together", "images/many.ico", ico(1, 1100, icoBitmap(256)), false},
        {"cur png entry", "images/big.cur", ico(2, 1, png(23000, 23000)), true},
        {"ppm", "images/big.ppm", QByteArray("P6\n23000 23000\n255\n") + QByteArray(12, '\0'), true},
        {"pgm", "images/big.pgm", QByteArray("P5\n23000 23000\n255\n") + QByteArray(12, '\0'), true},
        {"pbm", "images/big.pbm", QByteArray("P4\n23000 23000\n") + QByteArray(12, '\0'), false},
        {"xbm", "images/big.xbm",
         "#define big_width 23000\n#define big_height 23000\nstatic unsigned char big_bits[] = {\n 0x00 };\n", false},
        {"xpm", "images/big.xpm", "/* XPM */\nstatic const char *big[] = {\n\"23000 23000 1 1\",\n\"a c #ff0000\",\n\"a\"\n};\n",
         true},
        {"svg", "images/big.svg", svg(23000, 23000), true},
        {"svgz", "images/big.svgz", gzip(svg(23000, 23000)), true},
        // A small drawing in 40 MiB of text: Qt's reader unpacks it whole.
        {"svgz unpacking to 40 MiB", "images/long.svgz", gzip(svg(10, 10) + QByteArray(40 << 20, ' ')), true},
    };
    return pictures;
}

struct Normal
{
    const char *name;
    const char *path;
    QByteArray bytes;
    QSize size;
};

QVector<Normal> normalPictures()
{
    return {
        {"png", "images/a.png", written(smallImage(), "png"), QSize(16, 16)},
        {"jpeg", "images/a.jpg", written(smallImage(), "jpeg"), QSize(16, 16)},
        {"bmp", "images/a.bmp", written(smallImage(), "bmp"), QSize(16, 16)},
        {"gif", "images/a.gif", gif(1, 1, 1), QSize(1, 1)},
        {"animated gif", "images/anim.gif", gif(640, 480, 100), QSize(640, 480)},
        {"ico", "images/a.ico", written(smallImage(32), "ico"), QSize(32, 32)},
        {"ico of a large png", "images/large.ico", ico(1, 1, written(smallImage(512), "png")), QSize(512, 512)},
        {"ppm", "images/a.ppm", written(smallImage(), "ppm"), QSize(16, 16)},
        {"xpm", "images/a.xpm", written(smallImage(), "xpm"), QSize(16, 16)},
        {"xbm", "images/a.xbm", written(smallImage(), "xbm"), QSize(16, 16)},
        {"svg", "images/a.svg", svg(100, 60), QSize(100, 60)},
        {"svgz", "images/a.svgz", gzip(svg(100, 60)), QSize(100, 60)},
        {"full screen png", "images/screen.png", written(smallImage(1920).scaled(1920, 1080), "png"), QSize(1920, 1080)},
    };
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray resourceBytes(const QString &path)
{
    QFile f(QStringLiteral(":/") + path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot open)");
}

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The child: registers the scene's resource file and shows the picture as
// the items do (GraphicsView's QImage, a label's QPixmap, PushButtonItem's
// QIcon), then prints how much address space it took at its peak.
int decodeAsItems(const QString &rcc, const QString &path)
{
    int argc = 1;
    char name[] = "decode";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QImageReader::supportedImageFormats();
    if (!ResourceFileCheck::registerChecked(rcc))
        return 2;
    const qint64 before = statusKb("VmSize:");
    // Should the bound not hold, an allocation fails here instead of the
    // machine's memory going.
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = rlim_t(before + 3 * 1024 * 1024) * 1024;
    setrlimit(RLIMIT_AS, &limit);
    {
        const QImage image(QStringLiteral(":/") + path);
        const QPixmap pixmap(QStringLiteral(":/") + path);
        const QIcon icon(QStringLiteral(":/") + path);
        icon.pixmap(32, 32);
    }
    std::printf("%lld\n", statusKb("VmPeak:") - before);
    return 0;
}

} // namespace

class TestScenePictureCheck : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void oversizedPicturesReadEmpty_data();
    void oversizedPicturesReadEmpty();
    void normalPicturesShowAsBefore_data();
    void normalPicturesShowAsBefore();
    void packedFilesAreCheckedUnpacked_data();
    void packedFilesAreCheckedUnpacked();
    void everyReaderIsCovered();
    void sizesAroundTheBoundAgainstAReference();
    void decodingStaysBounded_data();
    void decodingStaysBounded();

private:
    QString sceneWith(const QString &path, const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> dir;
    QString registered;
};

void TestScenePictureCheck::init()
{
    if (!registered.isEmpty())
        ResourceFileCheck::unregisterChecked(registered);
    registered.clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// A scene's resource file holding the picture, a normal picture and a script.
QString TestScenePictureCheck::sceneWith(const QString &path, const QByteArray &bytes)
{
    ResourcePacker packer;
    packer.addFile(QStringLiteral("images/normal.png"), written(smallImage(), "png"));
    packer.addFile(QStringLiteral("scripts/a.js"), "var a = 1;\n");
    packer.addFile(path, bytes);
    const QString rcc = dir->path() + QStringLiteral("/runtime.rcc");
    if (!packer.write(rcc))
        return QString();
    return rcc;
}

void TestScenePictureCheck::oversizedPicturesReadEmpty_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    for (const Oversized &o : oversizedPictures())
        QTest::newRow(o.name) << QString::fromLatin1(o.path) << o.bytes;
}

void TestScenePictureCheck::oversizedPicturesReadEmpty()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    const QString rcc = sceneWith(path, bytes);
    QVERIFY(!rcc.isEmpty());
    QVERIFY(ResourceFileCheck::registerChecked(rcc));
    registered = rcc;
    // What an item opens holds nothing a reader could take.
    QVERIFY(QFile::exists(QStringLiteral(":/") + path));
    QCOMPARE(resourceBytes(path), QByteArray());
    const auto emptied = ResourceFileCheck::emptiedPictures(rcc);
    QCOMPARE(emptied.size(), 1);
    QCOMPARE(emptied.first().path, path);
    QVERIFY2(!emptied.first().why.isEmpty(), "no reason told");
    // The rest of the scene reads as it was packed.
    QCOMPARE(QImage(QStringLiteral(":/images/normal.png")).size(), QSize(16, 16));
    QCOMPARE(resourceBytes(QStringLiteral("scripts/a.js")), QByteArray("var a = 1;\n"));
}

void TestScenePictureCheck::normalPicturesShowAsBefore_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    for (const Normal &n : normalPictures())
        QTest::newRow(n.name) << QString::fromLatin1(n.path) << n.bytes << n.size;
}

void TestScenePictureCheck::normalPicturesShowAsBefore()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QVERIFY(!bytes.isEmpty());
    const QString rcc = sceneWith(path, bytes);
    QVERIFY(ResourceFileCheck::registerChecked(rcc));
    registered = rcc;
    QVERIFY(ResourceFileCheck::emptiedPictures(rcc).isEmpty());
    QCOMPARE(resourceBytes(path), bytes);
    QCOMPARE(QImage(QStringLiteral(":/") + path).size(), size);
    QVERIFY(!QIcon(QStringLiteral(":/") + path).pixmap(16, 16).isNull());
}

void TestScenePictureCheck::packedFilesAreCheckedUnpacked_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::newRow("zstd") << QStringLiteral("zstd");
    QTest::newRow("zlib") << QStringLiteral("zlib");
}

// Packed by Qt's own rcc, which compresses text and bitmaps well.
void TestScenePictureCheck::packedFilesAreCheckedUnpacked()
{
    QFETCH(QString, algorithm);
    const QString rccTool = QStringLiteral(ORVO_QT_RCC);
    if (!QFile::exists(rccTool))
        QSKIP("Qt's rcc is not installed");
    const QString files = dir->path() + QStringLiteral("/files");
    QVERIFY(QDir().mkpath(files + QStringLiteral("/images")));
    const QByteArray bigSvg = svg(23000, 23000) + QByteArray(4096, ' ');
    const QByteArray smallSvg = svg(100, 60) + QByteArray(4096, ' ');
    const QByteArray bigBmp = bmp(23000, 23000) + QByteArray(8192, '\0');
    QVERIFY(writeFile(files + QStringLiteral("/images/big.svg"), bigSvg));
    QVERIFY(writeFile(files + QStringLiteral("/images/small.svg"), smallSvg));
    QVERIFY(writeFile(files + QStringLiteral("/images/big.bmp"), bigBmp));
    QVERIFY(writeFile(files + QStringLiteral("/scene.qrc"),
                      "<RCC><qresource prefix=\"/\"><file>images/big.svg</file><file>images/small.svg</file>"
                      "<file>images/big.bmp</file></qresource></RCC>"));
    const QString rcc = dir->path() + QStringLiteral("/runtime.rcc");
    QProcess tool;
    tool.setWorkingDirectory(files);
    tool.start(rccTool, {QStringLiteral("-binary"), QStringLiteral("--compress-algo"), algorithm,
                         QStringLiteral("--threshold"), QStringLiteral("0"), QStringLiteral("scene.qrc"),
                         QStringLiteral("-o"), rcc});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    // Every file was packed: what the check sees is only in unpacked form.
    QVERIFY(QFileInfo(rcc).size() < bigSvg.size() + smallSvg.size() + bigBmp.size());
    QVERIFY(ResourceFileCheck::registerChecked(rcc));
    registered = rcc;
    QStringList emptied;
    for (const auto &e : ResourceFileCheck::emptiedPictures(rcc))
        emptied << e.path;
    emptied.sort();
    QCOMPARE(emptied, QStringList({QStringLiteral("images/big.bmp"), QStringLiteral("images/big.svg")}));
    QCOMPARE(resourceBytes(QStringLiteral("images/big.svg")), QByteArray());
    QCOMPARE(resourceBytes(QStringLiteral("images/big.bmp")), QByteArray());
    QCOMPARE(resourceBytes(QStringLiteral("images/small.svg")), smallSvg);
    QCOMPARE(QImage(QStringLiteral(":/images/small.svg")).size(), QSize(100, 60));
}

// Each reader the runtime has (Qt's own and the plugins Debian installs:
// gif, ico, jpeg, svg) takes one of the oversized pictures, so each is
// covered by the rows above.
void TestScenePictureCheck::everyReaderIsCovered()
{
    QSet<QByteArray> uncovered;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        bool taken = false;
        for (const Oversized &o : oversizedPictures()) {
            QByteArray bytes = o.bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, format);
            reader.setAutoDetectImageFormat(false);
            taken = taken || reader.canRead();
        }
        if (!taken)
            uncovered.insert(format);
    }
    QVERIFY2(uncovered.isEmpty(), uncovered.values().join(' ').constData());
    for (const char *format : {"png", "jpeg", "gif", "bmp", "ico", "svg"})
        QVERIFY2(QImageReader::supportedImageFormats().contains(format), format);
}

// Sizes about the bound, for each kind of header: refused exactly when the
// reference (width * height * 4, for every frame) passes it.
void TestScenePictureCheck::sizesAroundTheBoundAgainstAReference()
{
    QRandomGenerator random(20261218);
    const auto check = [](const char *kind, const QByteArray &bytes, qint64 reference) {
        QString why;
        const bool fits = ScenePictureCheck::fits(bytes, &why);
        if (fits != (reference <= ReferenceBound))
            return QStringLiteral("%1 of %2 bytes decoded: %3 (%4)")
                .arg(QLatin1String(kind))
                .arg(reference)
                .arg(fits ? QStringLiteral("shown") : QStringLiteral("refused"))
                .arg(why);
        return QString();
    };
    QStringList wrong;
    for (int i = 0; i < 400; ++i) {
        // A width, then the height whose picture lies within a few rows of
        // the bound, or the exact edge.
        const qint64 width = 100 + random.bounded(65436);
        qint64 height = ReferenceBound / 4 / width + random.bounded(-2, 3);
        if (i % 10 == 0)
            height = ReferenceBound / 4 / width + (i % 20 == 0 ? 1 : 0);
        if (height < 1)
            height = 1;
        const qint64 reference = width * height * 4;
        // Within the sides each format's header holds and its reader reads
        // (libjpeg stops at 65500, Qt's PPM reader at 32767).
        const bool jpegSides = width <= 65500 && height <= 65500;
        const bool ppmSides = width <= 32767 && height <= 32767;
        const QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1() + QByteArray(6, '\0');
        wrong << check("png", png(quint32(width), quint32(height)), reference)
              << check("bmp", bmp(int(width), int(height)), reference);
        if (jpegSides)
            wrong << check("jpeg", jpeg(int(width), int(height)), reference);
        if (ppmSides)
            wrong << check("ppm", ppm, reference);
        if (height <= 65535)
            wrong << check("gif", gif(int(width), int(height), 1), reference);
        if (width >= 256)
            wrong << check("ico png entry", ico(1, 1, png(quint32(width), quint32(height))), reference);
        // Frames of an animation together.
        const int frames = 1 + random.bounded(64);
        const qint64 side = qint64(std::sqrt(double(ReferenceBound) / 4 / frames)) + random.bounded(-3, 4);
        wrong << check("gif frames", gif(int(side), int(side), frames), frames * side * side * 4);
        // Bitmap entries of 256 x 256 together, about a thousand at the bound.
        const int entries = 1 + random.bounded(2048);
        wrong << check("ico bitmap entries", ico(1, entries, icoBitmap(256).left(40)), qint64(entries) * 256 * 256 * 4);
    }
    wrong.removeAll(QString());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QLatin1Char('\n'))));
}

void TestScenePictureCheck::decodingStaysBounded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    for (const Oversized &o : oversizedPictures()) {
        if (o.decoded)
            QTest::newRow(o.name) << QString::fromLatin1(o.path) << o.bytes;
    }
}

// Measured in a child, where the peak is the picture's alone.
void TestScenePictureCheck::decodingStaysBounded()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    const QString rcc = sceneWith(path, bytes);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--decode"), rcc, path});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const qint64 peakKb = child.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY2(peakKb >= 0 && peakKb < DecodeCeilingKb, qPrintable(QStringLiteral("%1 KiB").arg(peakKb)));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--decode") == 0)
        return decodeAsItems(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QApplication app(argc, argv);
    TestScenePictureCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scenepicturecheck.moc"
