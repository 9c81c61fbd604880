/*
 * Tests the conversion of pictures into PCL print jobs, the reading of the printer's status and
 * configuration files, and the delivery of jobs to a device. Static PrinterServer calls are
 * checked byte by byte against hand-computed PCL, while the later tests drive whole PrinterServer
 * and Printer objects on files written for them. The picture tests share one path: save a picture,
 * convert it, then look at the job stored next to it under the same name plus ".pcl". Files go
 * into a temporary directory that init() replaces before each test, so no test depends on what
 * another one left.
 */
#include "Printer.h"
#include "PrinterServer.h"
#include "RefusingDisk.h"
#include "SerialPtyPair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {

// Builds binary data from numbers. Expected bytes with zeros in them need this, since a C string
// would end at the first zero.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// Prefixes one PCL command with the escape byte. The text ends at its first NUL, so raster data is
// appended separately with bytes().
QByteArray esc(const char *text)
{
    return QByteArray(1, 0x1b) + text;
}

// Replaces the whole content of the file and reports a short write as false.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Gives an empty array both for an empty file and for one that can't be opened, so a test that
// cares about the difference has to check existence itself.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads from a pseudo-terminal until `end` has arrived or 20 s have passed.
QByteArray readUntil(const QString &path, const QByteArray &end)
{
    // O_NONBLOCK keeps a read from hanging past the deadline, and O_NOCTTY keeps the terminal from
    // becoming the controlling one of the test process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    // The match is on the last bytes received, so `end` has to be the very end of the expected
    // output. On timeout the partial data is returned, and the caller's comparison then fails on
    // it.
    while (!got.endsWith(end) && clock.elapsed() < 20000) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 200 ms lets the loop look at the clock even when nothing arrives.
        if (::poll(&p, 1, 200) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, int(n));
        }
    }
    ::close(fd);
    return got;
}

} // namespace

// The PCL print service: row packing, raster jobs, page settings, the
// trusted status file and device, and printing to a pseudo-terminal.
class PrinterTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rowPacking_data();
    void rowPacking();
    void plainJobPrintsBlackAsOnes();
    void centredPictures_data();
    void centredPictures();
    void unreadablePictureLeavesNoJob();
    void refusedJobKeepsThePicture();
    void pageFromTheConfiguration_data();
    void pageFromTheConfiguration();
    void untrustedStatusFileOrDevice();
    void linkSwappedInAfterTheCheck();
    void printsToTheDevice();
    void printerOffDropsTheQueue();

private:
    // Valid only after init() has created the directory.
    QString path(const QString &name) const { return dir->path() + QLatin1Char('/') + name; }
    // Writes the status line that the service parses for state and device. A failing QVERIFY in
    // here returns from this helper only; the calling test continues, though it is already marked
    // as failed.
    void writeStatus(const QString &state, const QString &device)
    {
        QVERIFY(writeFile(path(QStringLiteral("currentprinter")),
                          QStringLiteral("name:p1;printer:%1;dev:%2;x:1;y:2;sizes:A4,A3").arg(state, device).toUtf8()));
    }

    // Owns the directory behind path(); replacing or destroying it deletes the directory with its
    // content.
    std::unique_ptr<QTemporaryDir> dir;
};

// Qt Test calls this before each test function and again before each data row, so rows of one
// table don't see each other's files either.
void PrinterTest::init()
{
    dir.reset(new QTemporaryDir);
}

void PrinterTest::rowPacking_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("packed");

    // A control byte n from 0 to 127 announces n + 1 literal bytes, and a negative one repeats the
    // next byte 1 - n times. Here 0xff is -1, so ff 00 stands for two zeros, 00 ff is one literal
    // byte, and the five trailing zeros are dropped.
    QTest::newRow("zeros around a byte") << bytes({0, 0, 0xff, 0, 0, 0, 0, 0}) << bytes({0xff, 0, 0, 0xff});
    QByteArray ones(130, 1);
    // Equal non-zero bytes are not packed as a run. A literal holds at most 128 bytes, so 130 ones
    // become 7f plus 128 bytes, then 01 plus the remaining two.
    QTest::newRow("long literal") << ones << bytes({0x7f}) + QByteArray(128, 1) + bytes({1, 1, 1});
    // The longest run is 128 as well: 0x81 is -127, which repeats the zero 128 times.
    QTest::newRow("long zero run") << QByteArray(128, 0) + bytes({5}) << bytes({0x81, 0, 0, 5});
    // A lone zero splits the literal. As a run of one its control byte is 1 - 1 = 0, which reads
    // the same as a literal of one zero byte.
    QTest::newRow("single zero") << bytes({3, 0, 4}) << bytes({0, 3, 0, 0, 0, 4});
    // A blank row packs to nothing, which is what lets a job skip it instead of sending it.
    QTest::newRow("all zero") << QByteArray(6, 0) << QByteArray();
}

void PrinterTest::rowPacking()
{
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, packed);
    // Hex text makes a failed comparison readable, as the raw bytes are mostly unprintable.
    QCOMPARE(PrinterServer::encodeRow(reinterpret_cast<const uchar *>(row.constData()), row.size()).toHex(' '),
             packed.toHex(' '));
    // Only the long literal row is 130 bytes long: 130 data bytes plus two control bytes give 132.
    if (row.size() == 130)
        QCOMPARE(packed.size(), 132);
}

void PrinterTest::plainJobPrintsBlackAsOnes()
{
    // 64 x 3, white; row 0 black in pixels 16..23, row 1 white, row 2 black in 0..7.
    QImage image(64, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 16; x < 24; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0));
    for (int x = 0; x < 8; ++x)
        image.setPixel(x, 2, qRgb(0, 0, 0));
    const QString file = path(QStringLiteral("plain.png"));
    QVERIFY(image.save(file));
    QVERIFY(PrinterServer::ConvertImageToPCL(file, PrinterServer::Page()));
    // A successful conversion consumes the picture; only the job remains.
    QVERIFY(!QFile::exists(file));
    const QByteArray job = readFile(file + QStringLiteral(".pcl"));
    // Each row is 64 / 8 = 8 bytes. Row 0 has its black in byte 2, packed as ff 00 00 ff, hence a
    // transfer of 4 bytes. Row 1 is blank and becomes a skip of one row (*b1Y). Row 2 has its
    // black in byte 0, packed as 00 ff, hence 2 bytes. The order of the commands is part of the
    // comparison.
    const QByteArray expected = esc("E") + esc("&l1X") + esc("&l0U") + esc("&l0Z") + esc("&l26A") + esc("&l0O")
                                + esc("&k2G") + esc("*t150R") + esc("*r0F") + esc("*r3T") + esc("*r64S") + esc("*r1A")
                                + esc("*b2M") + esc("*b4W") + bytes({0xff, 0, 0, 0xff}) + esc("*b1Y") + esc("*b2W")
                                + bytes({0, 0xff}) + esc("*rC") + esc("E");
    QCOMPARE(job.toHex(' '), expected.toHex(' '));
    // A one-bit picture whose colour 1 is black needs no inversion.
    QImage mono(16, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    const QString monoFile = path(QStringLiteral("mono.png"));
    QVERIFY(mono.save(monoFile));
    QVERIFY(PrinterServer::ConvertImageToPCL(monoFile, PrinterServer::Page()));
    // Pixel 0 is the highest bit of the first byte, so the row is 80 00; without the trailing zero
    // it packs to 00 80. An inverted row would start with 7f.
    QVERIFY(readFile(monoFile + QStringLiteral(".pcl")).contains(esc("*b2W") + bytes({0, 0x80})));
}

void PrinterTest::centredPictures_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("scaledWidth");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // The expected position is in dots at twice the page's pixel size. For A4 the width is 2 *
    // 1168 = 2336, so x = (2336 - 2240) / 2 = 48. The 1000 x 500 picture grows to 2240 x 1120, so
    // y = (3306 - 1120) / 2 = 1093.
    QTest::newRow("A4") << 842 << 1168 << 1653 << QSize(1000, 500) << 2240 << 48 << (2 * 1653 - 1120) / 2;
    QTest::newRow("A3") << 1191 << 1680 << 2380 << QSize(1000, 500) << 3200 << 80 << (2 * 2380 - 1600) / 2;
    // Scaling follows the width alone: 100 x 200 becomes 2240 x 4480, higher than the 3306 dots of
    // the page, so y = -587 and the picture overhangs equally at top and bottom.
    QTest::newRow("taller than the page") << 842 << 1168 << 1653 << QSize(100, 200) << 2240 << 48
                                          << (2 * 1653 - 4480) / 2;
}

void PrinterTest::centredPictures()
{
    QFETCH(int, paper);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, picture);
    QFETCH(int, scaledWidth);
    QFETCH(int, x);
    QFETCH(int, y);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Unlike the plain job, this picture has a name starting with a tilde and a page with its size
    // filled in; the job is expected to be scaled, positioned and sent at 300 instead of 150.
    const QString file = path(QStringLiteral("~chart.png"));
    QVERIFY(image.save(file));
    PrinterServer::Page page;
    page.paper = paper;
    page.widthPixels = width;
    page.heightPixels = height;
    QVERIFY(PrinterServer::ConvertImageToPCL(file, page));
    const QByteArray job = readFile(file + QStringLiteral(".pcl"));
    QVERIFY(job.contains(esc("*p") + QByteArray::number(x) + 'X' + esc("*p") + QByteArray::number(y) + 'Y'
                         + esc("*t300R")));
    QVERIFY(job.contains(esc("*r") + QByteArray::number(scaledWidth) + 'S'));
    // A negative offset has to appear with its minus sign and must not be clamped to zero.
    QVERIFY(y >= 0 || job.contains(esc("*p-")));
}

void PrinterTest::unreadablePictureLeavesNoJob()
{
    const QString file = path(QStringLiteral("broken.png"));
    QVERIFY(writeFile(file, "not a picture"));
    QVERIFY(!PrinterServer::ConvertImageToPCL(file, PrinterServer::Page()));
    QVERIFY(!QFile::exists(file + QStringLiteral(".pcl")));
    // A picture that doesn't exist fails in the same way as one that can't be decoded.
    QVERIFY(!PrinterServer::ConvertImageToPCL(path(QStringLiteral("missing.png")), PrinterServer::Page()));
}

// A job the disk refuses is no job: the picture stays to be printed later.
void PrinterTest::refusedJobKeepsThePicture()
{
    REFUSING_DISK_OR_SKIP();
    // Declared before the mount, so it is destroyed after it; the directory must outlive the disk
    // mounted inside it.
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("tiny"));
    RefusingDisk::Mount disk(folder);
    QVERIFY2(disk.ok(), qPrintable(disk.error()));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString file = folder + QStringLiteral("/shot.png");
    // The picture itself has to fit on the disk, otherwise the test would stop here and never
    // reach the job.
    QVERIFY(image.save(file));
    const QByteArray picture = readFile(file);
    QVERIFY(!PrinterServer::ConvertImageToPCL(file, PrinterServer::Page()));
    QCOMPARE(readFile(file), picture);
    QVERIFY(!QFile::exists(file + QStringLiteral(".pcl")));
}

void PrinterTest::pageFromTheConfiguration_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QSize>("size");

    QTest::newRow("landscape letter") << QByteArray("[print]\norientation=Landscape\npaper=Letter\nport=usb\nlang=pcl\n")
                                      << QSize(1584, 1175);
    QTest::newRow("portrait A3") << QByteArray("x\n\norientation=Portrait\npaper=A3\nport=usb\nlang=pcl\n")
                                 << QSize(1680, 2380);
    // Landscape sizes are values of their own, not the portrait ones swapped: A4 gives 1688 x
    // 1140, not 1653 x 1168.
    QTest::newRow("landscape A4") << QByteArray("x\norientation=Landscape\npaper=A4\n") << QSize(1688, 1140);
    // Unknown values leave the default page in force.
    QTest::newRow("unknown paper") << QByteArray("x\norientation=Sideways\npaper=B5\n") << QSize(1168, 1653);
    // The page turns with the orientation even where the paper stays.
    QTest::newRow("landscape, unknown paper") << QByteArray("x\norientation=Landscape\npaper=B5\n")
                                              << QSize(1688, 1140);
    QTest::newRow("landscape, no paper line") << QByteArray("x\norientation=Landscape\n") << QSize(1688, 1140);
    // A special file in place of the configuration is no configuration.
    QTest::newRow("a device in its place") << QByteArray() << QSize(1168, 1653);
}

void PrinterTest::pageFromTheConfiguration()
{
    QFETCH(QByteArray, config);
    QFETCH(QSize, size);
    writeStatus(QStringLiteral("ON"), QStringLiteral("/dev/null"));
    QFile::remove(path(QStringLiteral("print.ini")));
    // An empty config marks the device row. Reading /dev/zero never reaches an end, so a service
    // that read it as a normal file would not return.
    if (config.isEmpty())
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("print.ini"))));
    else
        QVERIFY(writeFile(path(QStringLiteral("print.ini")), config));
    Printer printer(path(QStringLiteral("currentprinter")), path(QStringLiteral("print.ini")));
    // The constructor alone doesn't apply the configuration; the default size holds until state()
    // has been called.
    QCOMPARE(QSize(printer.widthPixels(), printer.heightPixels()), QSize(1168, 1653));
    QVERIFY(printer.state());
    QCOMPARE(QSize(printer.widthPixels(), printer.heightPixels()), size);
}

void PrinterTest::untrustedStatusFileOrDevice()
{
    // A link in place of the status file is not read.
    writeStatus(QStringLiteral("ON"), QStringLiteral("/dev/null"));
    QVERIFY(QFile::link(path(QStringLiteral("currentprinter")), path(QStringLiteral("linked"))));
    PrinterServer linked(path(QStringLiteral("linked")), path(QStringLiteral("print.ini")));
    // The link leads to the very file that `direct` accepts below, so the refusal can only come
    // from the link and not from the content.
    QVERIFY(!linked.checkPrinterOn());
    PrinterServer direct(path(QStringLiteral("currentprinter")), path(QStringLiteral("print.ini")));
    QVERIFY(direct.checkPrinterOn());
    QCOMPARE(direct.printerDevice(), QStringLiteral("/dev/null"));
    // Nor one that others may write.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("currentprinter")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther | QFile::ReadOther));
    // The same object accepted this file a moment ago, so permissions have to be examined on each
    // check and not remembered.
    QVERIFY(!direct.checkPrinterOn());
    // A job goes to a character device only, never into a plain file.
    const QString target = path(QStringLiteral("target"));
    QVERIFY(writeFile(target, "keep"));
    // An existing plain file, a path that doesn't exist, and a path that begins with /dev/ but
    // leads back out to the plain file. The last one shows that comparing the prefix is not
    // enough.
    for (const QString &device : {target, path(QStringLiteral("new-file")), QStringLiteral("/dev/../") + target}) {
        QVERIFY(writeFile(path(QStringLiteral("a.png")) + QStringLiteral(".pcl"), "job"));
        QVERIFY(!PrinterServer::sendJob(path(QStringLiteral("a.png")), device));
        // The job is removed even when the device is refused, which is why each round writes it
        // again.
        QVERIFY(!QFile::exists(path(QStringLiteral("a.png.pcl"))));
    }
    QCOMPARE(readFile(target), QByteArray("keep"));
    // Opening the device must not create a file under its name.
    QVERIFY(!QFile::exists(path(QStringLiteral("new-file"))));
}

void PrinterTest::linkSwappedInAfterTheCheck()
{
    // Others may write this one; its name must never reach the service.
    const QString evil = path(QStringLiteral("evil"));
    QVERIFY(writeFile(evil, "name:p1;printer:ON;dev:/dev/evil;x:1;y:2"));
    QVERIFY(QFile::setPermissions(evil, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    // The names are encoded before the thread starts, because the system calls in it take raw
    // bytes.
    const QByteArray status = QFile::encodeName(path(QStringLiteral("currentprinter")));
    const QByteArray good = QFile::encodeName(path(QStringLiteral("good")));
    const QByteArray link = QFile::encodeName(path(QStringLiteral("link")));
    const QByteArray evilName = QFile::encodeName(evil);
    writeStatus(QStringLiteral("ON"), QStringLiteral("/dev/null"));
    // Swaps the status file for a link to the untrusted file and back, as
    // fast as it can, while the service checks and reads it.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const QByteArray trusted = "name:p1;printer:ON;dev:/dev/null;x:1;y:2";
        // rename() replaces the status file in one step, so the name always exists and leads
        // either to the link or to a complete file. The accepted content is written and closed
        // under another name first, so a half-written file is never seen.
        while (!stop) {
            ::unlink(link.constData());
            if (::symlink(evilName.constData(), link.constData()) == 0)
                ::rename(link.constData(), status.constData());
            QFile f(QString::fromLocal8Bit(good));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(trusted);
                f.close();
                ::rename(good.constData(), status.constData());
            }
        }
    });
    PrinterServer server(path(QStringLiteral("currentprinter")), path(QStringLiteral("print.ini")));
    QElapsedTimer t;
    t.start();
    int reads = 0;
    QString seen;
    while (t.elapsed() < 1500 && seen.isEmpty()) {
        if (server.checkPrinterOn()) {
            ++reads;
            // Both files say ON and differ in the device, so any name other than /dev/null proves
            // that the linked file was read.
            if (server.printerDevice() != QLatin1String("/dev/null"))
                seen = server.printerDevice();
        }
    }
    // The thread has to be joined before the checks below: a failing QVERIFY returns at once, and
    // destroying a thread that is still joinable ends the process.
    stop = true;
    swapper.join();
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    // Without at least one successful read the test would also pass for a service that refuses
    // everything.
    QVERIFY(reads > 0);
}

void PrinterTest::printsToTheDevice()
{
    if (!SerialPtyPair::available())
        QSKIP("socat is not installed");
    SerialPtyPair pty;
    QVERIFY(pty.start());
    // Resolves links to the real terminal name, so that the status file names the device itself.
    const QString device = QFileInfo(pty.boxSide()).canonicalFilePath();
    QVERIFY2(device.startsWith(QLatin1String("/dev/pts/")), qPrintable(device));
    writeStatus(QStringLiteral("ON"), device);
    Printer printer(path(QStringLiteral("currentprinter")), path(QStringLiteral("print.ini")));
    QVERIFY(printer.state());
    QImage image(64, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(20, 1, qRgb(0, 0, 0));
    const QString file = path(QStringLiteral("page.png"));
    QVERIFY(image.save(file));
    printer.addFile(file);
    // This wait doesn't run the test thread's event loop, so the job has to reach the device
    // without it.
    const QByteArray got = readUntil(pty.plcSide(), esc("*rC") + esc("E"));
    QVERIFY2(got.startsWith(esc("E") + esc("&l1X")), got.toHex(' ').constData());
    // The blank row 0 becomes a skip of one row. Pixel 20 lies in byte 2, at bit 20 - 16 = 4 from
    // the left, which is 0x08; the two zeros before it pack to ff 00.
    QVERIFY(got.contains(esc("*b1Y") + esc("*b4W") + bytes({0xff, 0, 0, 0x08})));
    // Picture and job disappear only some time after the last byte has arrived, so this is polled,
    // with events being processed meanwhile.
    QTRY_VERIFY(!QFile::exists(file) && !QFile::exists(file + QStringLiteral(".pcl")));
    QTRY_VERIFY(!printer.isBusy());
}

void PrinterTest::printerOffDropsTheQueue()
{
    writeStatus(QStringLiteral("OFF"), QStringLiteral("/dev/null"));
    Printer printer(path(QStringLiteral("currentprinter")), path(QStringLiteral("print.ini")));
    QVERIFY(!printer.state());
    QStringList files;
    for (int i = 0; i < 12; ++i) {
        files << path(QStringLiteral("p%1.png").arg(i));
        // The content is no picture, which doesn't matter here: with the printer off, the files
        // are to be deleted rather than printed.
        QVERIFY(writeFile(files.last(), "x"));
    }
    for (const QString &f : files)
        printer.addFile(f);
    QTRY_VERIFY(std::none_of(files.cbegin(), files.cend(), [](const QString &f) { return QFile::exists(f); }));
    // An emptied queue also has to leave the busy state, not just remove its files.
    QTRY_VERIFY(!printer.isBusy());
}

// The moc include after it is needed because the Q_OBJECT class is defined in a source file rather
// than in a header.
QTEST_MAIN(PrinterTest)
#include "tst_pclprinter.moc"
