#include "JpegExifReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>

namespace {
// Builds TIFF data in either byte order.
class Tiff
{
public:
    explicit Tiff(bool motorola) : m_mm(motorola)
    {
        m_data.append(motorola ? "MM" : "II");
        u16(42);
        u32(8);
    }
    void u16(quint32 v)
    {
        if (m_mm) {
            m_data.append(char(v >> 8));
            m_data.append(char(v));
        } else {
            m_data.append(char(v));
            m_data.append(char(v >> 8));
        }
    }
    void u32(quint32 v)
    {
        if (m_mm) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }
    // One directory at the current end: entries of (tag, format, count, value).
    void dir(const QList<QList<quint32>>& entries, quint32 next)
    {
        u16(quint32(entries.size()));
        for (const auto& e : entries) {
            u16(e.at(0));
            u16(e.at(1));
            u32(e.at(2));
            if (e.at(1) == 3 && e.at(2) == 1) {
                // A short sits in the first two bytes of the value field.
                u16(e.at(3));
                u16(0);
            } else {
                u32(e.at(3));
            }
        }
        u32(next);
    }
    int size() const { return m_data.size(); }
    QByteArray bytes() const { return m_data; }
    QByteArray& raw() { return m_data; }

private:
    bool m_mm;
    QByteArray m_data;
};

QByteArray section(quint8 marker, const QByteArray& body)
{
    QByteArray s;
    s.append(char(0xFF));
    s.append(char(marker));
    const int len = body.size() + 2;
    s.append(char(len >> 8));
    s.append(char(len & 0xFF));
    s.append(body);
    return s;
}

QByteArray exifSection(const QByteArray& tiff)
{
    return section(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray jpeg(const QByteArray& middle)
{
    QByteArray f("\xFF\xD8", 2);
    f.append(middle);
    f.append(section(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)));
    f.append(QByteArray(32, '\x55'));
    return f;
}

struct Result {
    bool ok;
    int orientation;
    QByteArray error;
};

Result readBytes(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    FILE* fp = std::fopen(QFile::encodeName(path).constData(), "rb");
    JpegExifInfo info;
    JpegExifReader reader(&info);
    const bool ok = reader.readSections(fp);
    std::fclose(fp);
    return {ok, info.orientation, QByteArray(reader.lastError())};
}

QByteArray orientationFile(bool mm, quint32 value)
{
    Tiff t(mm);
    t.dir({{0x0112, 3, 1, value}}, 0);
    return jpeg(exifSection(t.bytes()));
}
}

Q_DECLARE_METATYPE(Result)

class TestJpegExif : public QObject
{
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void paddingBeforeMarker_data();
    void paddingBeforeMarker();
    void sectionLimit();
    void ownInfoRecord();
};

void TestJpegExif::cases_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("no exif") << jpeg(section(0xE0, "JFIF\0")) << true << 0 << QByteArray();
    QTest::newRow("orientation 6") << orientationFile(false, 6) << true << 6 << QByteArray();
    QTest::newRow("orientation 6 big-endian") << orientationFile(true, 6) << true << 6 << QByteArray();
    QTest::newRow("orientation 9") << orientationFile(false, 9) << true << 0 << QByteArray("Undefined rotation value");

    {
        // Second directory behind the first overwrites its orientation.
        Tiff t(true);
        t.dir({{0x0112, 3, 1, 3}}, 26);
        t.dir({{0x0112, 3, 1, 8}}, 0);
        QTest::newRow("second directory, big-endian") << jpeg(exifSection(t.bytes())) << true << 8 << QByteArray();
    }
    {
        // An Exif subdirectory met at its tag.
        Tiff t(false);
        t.dir({{0x0112, 3, 1, 3}, {0x8769, 4, 1, 38}}, 0);
        t.dir({{0x0112, 3, 1, 5}}, 0);
        QTest::newRow("exif subdirectory") << jpeg(exifSection(t.bytes())) << true << 5 << QByteArray();
    }
    {
        Tiff t(false);
        t.dir({{0x0112, 3, 1, 6}}, 8);
        QTest::newRow("directory linked to itself") << jpeg(exifSection(t.bytes())) << true << 6
                                                    << QByteArray("Illegal subdirectory link");
    }
    {
        Tiff t(false);
        t.dir({{0x0112, 3, 1, 7}, {0x8769, 4, 1, 8}}, 0);
        QTest::newRow("subdirectory linked to its parent") << jpeg(exifSection(t.bytes())) << true << 7
                                                           << QByteArray("Illegal subdirectory link");
    }
    {
        Tiff t(true);
        t.dir({{0x0112, 3, 1, 2}}, 26);
        t.dir({{0x0112, 3, 1, 4}}, 8);
        QTest::newRow("two directories in a loop") << jpeg(exifSection(t.bytes())) << true << 4
                                                   << QByteArray("Illegal subdirectory link");
    }
    {
        Tiff t(false);
        t.u16(0xFFFF);
        QTest::newRow("directory larger than the data") << jpeg(exifSection(t.bytes())) << true << 0
                                                        << QByteArray("Illegally sized directory");
    }
    {
        // count × size and offset + size would wrap in 32 bits.
        Tiff t(false);
        t.dir({{0x0112, 4, 0x40000000, 0xFFFFFFF0}}, 0);
        QTest::newRow("pointer past the data") << jpeg(exifSection(t.bytes())) << true << 0
                                               << QByteArray("Illegal pointer offset value in EXIF.");
    }
    {
        Tiff t(false);
        t.dir({{0x0112, 3, 1, 6}, {0x8825, 4, 1, 0xFFFFFFFF}}, 0);
        QTest::newRow("subdirectory far away") << jpeg(exifSection(t.bytes())) << true << 6
                                               << QByteArray("Illegal subdirectory link");
    }
    {
        // A rational orientation with no components: nothing to read.
        Tiff t(false);
        t.dir({{0x0112, 5, 0, 0}}, 0);
        QTest::newRow("empty rational") << jpeg(exifSection(t.bytes())) << true << 0
                                        << QByteArray("Undefined rotation value");
    }
    {
        // Values no int can hold: a double of 1e300 behind the directory,
        // a float NaN and a float of -1e20 in the entry itself.
        const double big = 1e300;
        quint64 bits;
        std::memcpy(&bits, &big, sizeof bits);
        Tiff t(false);
        t.dir({{0x0112, 12, 1, 26}}, 0);
        t.u32(quint32(bits));
        t.u32(quint32(bits >> 32));
        QTest::newRow("double orientation 1e300") << jpeg(exifSection(t.bytes())) << true << 0
                                                  << QByteArray("Undefined rotation value");
        Tiff n(true);
        n.dir({{0x0112, 11, 1, 0x7FC00000u}}, 0);
        QTest::newRow("float orientation NaN") << jpeg(exifSection(n.bytes())) << true << 0
                                               << QByteArray("Undefined rotation value");
        Tiff m(false);
        m.dir({{0x0112, 11, 1, 0xE0AD78ECu}}, 0);
        QTest::newRow("float orientation -1e20") << jpeg(exifSection(m.bytes())) << true << 0
                                                 << QByteArray("Undefined rotation value");
    }
    {
        // A rational 12/2 stored behind the directory.
        Tiff t(false);
        t.dir({{0x0112, 5, 1, 26}}, 0);
        t.u32(12);
        t.u32(2);
        QTest::newRow("rational 6") << jpeg(exifSection(t.bytes())) << true << 6 << QByteArray();
    }
    {
        Tiff t(false);
        t.dir({{0x0112, 13, 1, 6}}, 0);
        QTest::newRow("illegal format") << jpeg(exifSection(t.bytes())) << true << 0
                                        << QByteArray("Illegal format code in EXIF dir");
    }
    {
        Tiff t(false);
        t.raw()[4] = 40; // first directory offset 40
        t.dir({{0x0112, 3, 1, 6}}, 0);
        QTest::newRow("suspicious first offset") << jpeg(exifSection(t.bytes())) << true << 0
                                                 << QByteArray("Suspicious offset of first IFD value");
    }
    QTest::newRow("bad alignment") << jpeg(exifSection(QByteArray("XX\0\x2A\x08\0\0\0", 8))) << true << 0
                                   << QByteArray("Invalid Exif alignment marker.");
    QTest::newRow("exif block too short") << jpeg(section(0xE1, QByteArray("Exif", 4))) << true << 0
                                          << QByteArray("Incorrect Exif header");
    QTest::newRow("exif block with tiff header only")
        << jpeg(exifSection(QByteArray("II", 2))) << true << 0 << QByteArray("Invalid Exif alignment marker.");

    const QByteArray whole = orientationFile(false, 6);
    QTest::newRow("truncated inside exif") << whole.left(20) << false << 0 << QByteArray("Premature end of file?");
    QTest::newRow("truncated after start") << whole.left(2) << false << 0 << QByteArray("Premature end of file?");
    QTest::newRow("truncated in length") << whole.left(5) << false << 0 << QByteArray("Premature end of file?");
    QTest::newRow("not a jpeg") << QByteArray("GIF89a") << false << 0 << QByteArray();
    QTest::newRow("end of image first")
        << (QByteArray("\xFF\xD8", 2) + section(0xD9, QByteArray())) << false << 0 << QByteArray();
    QTest::newRow("length below 2") << QByteArray("\xFF\xD8\xFF\xDB\x00\x01", 6) << false << 0
                                    << QByteArray("invalid marker");
}

void TestJpegExif::cases()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(int, orientation);
    QFETCH(QByteArray, error);
    const Result r = readBytes(file);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.orientation, orientation);
    if (!error.isEmpty())
        QCOMPARE(r.error, error);
}

void TestJpegExif::paddingBeforeMarker_data()
{
    QTest::addColumn<int>("fillBytes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("six 0xFF including the marker's own") << 6 << true;
    QTest::newRow("seven") << 7 << false;
}

void TestJpegExif::paddingBeforeMarker()
{
    QFETCH(int, fillBytes);
    QFETCH(bool, ok);
    QByteArray f("\xFF\xD8", 2);
    f.append(QByteArray(fillBytes, '\xFF'));
    f.append(section(0xDA, QByteArray(4, '\0')).mid(1));
    QCOMPARE(readBytes(f).ok, ok);
}

void TestJpegExif::sectionLimit()
{
    // APP0 sections and later comments are not kept, so they do not count.
    QByteArray many;
    for (int i = 0; i < 30; ++i)
        many.append(section(0xE0, "JFIF\0"));
    for (int i = 0; i < 30; ++i)
        many.append(section(0xFE, "comment"));
    QVERIFY(readBytes(jpeg(many)).ok);
    QByteArray kept;
    for (int i = 0; i < 20; ++i)
        kept.append(section(0xDB, QByteArray(4, '\0')));
    const Result r = readBytes(jpeg(kept));
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QByteArray("Too many sections in jpg file"));
}

void TestJpegExif::ownInfoRecord()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("o.jpg"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(orientationFile(true, 8));
    f.close();
    FILE* fp = std::fopen(QFile::encodeName(f.fileName()).constData(), "rb");
    QVERIFY(fp);
    JpegExifReader reader;
    QVERIFY(reader.readSections(fp));
    QCOMPARE(reader.info()->orientation, 8);
    // The stream stays positioned after the scan header.
    QCOMPARE(std::fgetc(fp), 0x55);
    std::fclose(fp);
}

QTEST_MAIN(TestJpegExif)
#include "tst_jpeg_exif.moc"
