/*
 * Damages one file of a project at a time and checks that the window refuses it or drops the
 * affected part, keeps running and reports it once. Damage inside the resources is put into
 * `writer` before openWriter(). Damage to files on disk is done after a first, intact opening, and
 * the folder is then opened again with reopen() or by the same steps. The replaced warning dialog
 * collects texts in `warnings`, whose size shows how often the user was told. cleanup() closes the
 * window and resets the writer and the warnings after each row.
 */
#include "DataLogThreadBackend.h"
#include "FolderListing.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "LogDatWriter.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "ResourceFileCheck.h"
#include "RuntimeWindowFixture.h"
#include "ScreenScene.h"
#include "TestScene.h"
#include "TranslationFileWriter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QKeySequence>
#include <QPen>
#include <QPolygonF>
#include <QProcess>
#include <QSettings>
#include <QResource>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <limits>

#include <unistd.h>

using Damage = std::function<void(QByteArray &)>;
// Makes the function type usable as a test column, so each row can carry its own way to damage the
// bytes.
Q_DECLARE_METATYPE(Damage)

namespace {

// Offsets of the packed resource file's header and of its tree nodes.
quint32 headerField(const QByteArray &rcc, int at)
{
    // The fields used here are the version at 4 and the offsets of the tree at 8, the data at 12
    // and the names at 16. Nothing checks the range, so the bytes have to hold a complete header.
    return qFromBigEndian<quint32>(rcc.constData() + at);
}
void setField(QByteArray &rcc, qint64 at, quint32 value)
{
    // Written in place; the four bytes from `at` on must lie inside the array.
    qToBigEndian<quint32>(value, rcc.data() + at);
}
// A node has its name offset at 0, flags at 4, a folder's child count at 6, the first child or the
// data offset at 10 and an 8-byte time at 14. Nodes of format version 1 lack the time, so these
// offsets need version 2 or later.
constexpr int NodeSize = 22;

// Overwrites the 32-bit count in front of `marker` (the first element a
// list or polygon writes) with a count no file of that size can hold.
QByteArray withHugeCountBefore(QByteArray bytes, const QByteArray &marker)
{
    const int at = bytes.indexOf(marker);
    // Not found, or no room for a count before it. The empty result makes the caller's check fail,
    // so an altered layout cannot pass by testing undamaged bytes.
    if (at < 4)
        return QByteArray();
    setField(bytes, at - 4, 0x7FFFFFF0u);
    return bytes;
}

QByteArray utf16Text(const QString &text)
{
    // A 32-bit byte count and big-endian UTF-16: "MARKER" gives 0000000c and twelve bytes. Because
    // the text's own count is part of the marker, the four bytes before the marker are the count
    // of the list around it.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << text;
    return out;
}

} // namespace

// Scenes whose files are damaged: the window refuses or drops what it cannot
// read and keeps running, and says so once.
class DamagedSceneTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void damagedResourceFileIsRefused_data();
    void damagedResourceFileIsRefused();
    void resourceFilesOfEveryFormatPass_data();
    void resourceFilesOfEveryFormatPass();
    void damagedIndexCountOpensWithWhatCouldBeRead_data();
    void damagedIndexCountOpensWithWhatCouldBeRead();
    void damagedPropertyCostsOnlyItsObject_data();
    void damagedPropertyCostsOnlyItsObject();
    void damagedFilesAreNamedOnce_data();
    void damagedFilesAreNamedOnce();
    void impossibleValueCostsOnlyItsObject_data();
    void impossibleValueCostsOnlyItsObject();
    void specialSceneFileIsRefused_data();
    void specialSceneFileIsRefused();
    void registeredBytesAreTheCheckedOnes();
    void damagedRuntimeIniIsNamed_data();
    void damagedRuntimeIniIsNamed();
    void damagedLogDatReachesTheMessage();
    void linkedFilesTheSceneWritesReachTheMessage_data();
    void linkedFilesTheSceneWritesReachTheMessage();
    void translationNamingOtherFilesIsRefused_data();
    void translationNamingOtherFilesIsRefused();
    void translationIsReadFromTheCheckedBytes();
    void hostedWidgetOfHugeGeometryIsBounded();
    void damagedTranslationIsInTheSceneMessage_data();
    void damagedTranslationIsInTheSceneMessage();

private:
    // Closes the window and opens the same folder again in a new one.
    void reopen();
    // A screen with an intact rectangle (id 3) and a rectangle (id 4) that
    // carries `extra` after its id.
    ProjectWriter::Screen screenWith(const QVariant &extra) const;
    MainWin *openWriter();
    // A screen whose text field (id 3) shows the source "3_text" until a
    // translation replaces it; the scene starts in `language`.
    void writeTextScreen(const QString &language);
    QString shownText() const;
    QString startLanguage() const;

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("damaged"), 1};
    // Texts of the warnings shown since the last cleanup(). reopen() does not clear them, so a
    // count covers both openings.
    QStringList warnings;
};

void DamagedSceneTest::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // Set for the whole process, but it writes into this object, which lives until the last test
    // is done.
    p.warning = [this](QWidget *, const QString &, const QString &text) { warnings << text; };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void DamagedSceneTest::cleanup()
{
    // Closed first and the warnings cleared last, so a message raised while closing does not count
    // in the next row.
    runtime.close();
    writer = ProjectWriter();
    warnings.clear();
}

MainWin *DamagedSceneTest::openWriter()
{
    // Common to the tests, which set their screens beforehand. A test that makes index or screen
    // bytes itself has to set the release version first, because this runs too late for it.
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    return runtime.open(writer, running);
}

ProjectWriter::Screen DamagedSceneTest::screenWith(const QVariant &extra) const
{
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    // The rectangle that may be damaged comes last, so a reader that gives up at it has already
    // passed the intact one.
    s.objects = {{QStringLiteral("ScreenScene"), {}},
                 {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 3}, {QStringLiteral("rect"), QRectF(0, 0, 9, 9)}}},
                 {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 4}, {QStringLiteral("extraValue"), extra}}}};
    return s;
}

void DamagedSceneTest::damagedResourceFileIsRefused_data()
{
    QTest::addColumn<Damage>("damage");
    // The root is the first node, so its first child begins one NodeSize further on.
    const auto tree = [](const QByteArray &rcc) { return qint64(headerField(rcc, 8)); };
    QTest::newRow("name offset far out") << Damage([tree](QByteArray &r) {
        // Flips bits in the highest byte of the name offset. If that byte was 0, the offset grows
        // by 0x30000000, about 805 million.
        r[int(tree(r) + NodeSize + 0)] = char(r[int(tree(r) + NodeSize + 0)] ^ 0x30);
    });
    QTest::newRow("a name that climbs") << Damage([tree](QByteArray &r) {
        // The first child's name becomes "..".
        const qint64 name = headerField(r, 16) + headerField(r, int(tree(r) + NodeSize));
        // A name is a 16-bit length, a 32-bit hash and then UTF-16 characters from byte 6 on.
        // Length and characters are changed and the hash is left, so the name itself has to be
        // what is refused.
        r[int(name)] = 0;
        r[int(name + 1)] = 2;
        for (int i = 0; i < 2; ++i) {
            r[int(name + 6 + 2 * i)] = 0;
            r[int(name + 7 + 2 * i)] = '.';
        }
    });
    QTest::newRow("data offset far out") << Damage([tree](QByteArray &r) {
        // The root's first child: find a file node by its flags.
        for (qint64 at = tree(r) + NodeSize; at + NodeSize <= r.size(); at += NodeSize) {
            // Bit 2 of the flags marks a folder. The first node without it is a file, whose bytes
            // 10 to 13 are its data offset.
            if (!(r[int(at + 5)] & 2)) {
                setField(r, at + 10, 0x7FFFFF00u);
                return;
            }
        }
    });
    QTest::newRow("data longer than the file") << Damage([](QByteArray &r) {
        // The data section starts with the 32-bit length of its first entry, which now claims
        // 16,777,215 bytes.
        setField(r, headerField(r, 12), 0x00FFFFFFu);
    });
    QTest::newRow("root with countless children") << Damage([tree](QByteArray &r) {
        // The child count: 268,435,456 nodes of 22 bytes would need far more than the file holds.
        setField(r, tree(r) + 6, 0x10000000u);
    });
    QTest::newRow("root is its own child") << Damage([tree](QByteArray &r) {
        // The index of the first child becomes 0, the root itself. A walk down the tree without a
        // guard would not end.
        setField(r, tree(r) + 10, 0);
    });
    QTest::newRow("tree past the end") << Damage([](QByteArray &r) {
        setField(r, 8, quint32(r.size() + 100));
    });
    QTest::newRow("cut in the tree") << Damage([](QByteArray &r) { r.chop(30); });
    // Twelve bytes keep the magic, the version and the tree offset, but not the data and name
    // offsets.
    QTest::newRow("cut in the header") << Damage([](QByteArray &r) { r.truncate(12); });
    QTest::newRow("unknown version") << Damage([](QByteArray &r) { setField(r, 4, 9); });
}

void DamagedSceneTest::damagedResourceFileIsRefused()
{
    QFETCH(Damage, damage);
    writer.project.screens = {1};
    writer.screens << screenWith(1);
    QVERIFY(openWriter());
    QVERIFY(window->isResourceMounted());
    const QString rccPath = runtime.dir->path() + QStringLiteral("/runtime.rcc");
    QFile rcc(rccPath);
    QVERIFY(rcc.open(QIODevice::ReadOnly));
    QByteArray bytes = rcc.readAll();
    rcc.close();
    // The undamaged bytes have to pass first, or the refusal below would prove nothing.
    QVERIFY(ResourceFileCheck::check(bytes));
    // The intact file again, damaged, under a window of its own.
    const QString folder = runtime.dir->path();
    // Done by hand and not with runtime.close(), which would also delete the folder and the host
    // that the second window needs.
    delete window;
    window = nullptr;
    ResourceFileCheck::unregisterChecked(rccPath);
    damage(bytes);
    QString why;
    // The check on its own has to refuse the bytes and give a reason; the window is tried with the
    // same bytes afterwards.
    QVERIFY(!ResourceFileCheck::check(bytes, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(rcc.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rcc.write(bytes);
    rcc.close();

    window = new MainWin(1, folder, QStringLiteral("runtime"), runtime.host.get());
    // The spy can be attached only after the constructor has returned, so the test also needs the
    // error to be signalled later, from the event loop.
    QSignalSpy error(window, SIGNAL(signal_getErrInfo(QString)));
    QVERIFY(error.wait(5000));
    QCOMPARE(error.at(0).at(0).toString(),
             QStringLiteral("The project under '%1' does not exist or there is an error!").arg(folder));
    QVERIFY(!window->isResourceMounted());
    QVERIFY(!window->service());
    // The project index would appear here if the resources had been mounted in spite of the error.
    QVERIFY(!QFile::exists(QStringLiteral(":/0.sr")));
}

void DamagedSceneTest::resourceFilesOfEveryFormatPass_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("version 1") << QStringList{QStringLiteral("--format-version"), QStringLiteral("1")};
    // A threshold of 0 lowers the saving that rcc asks for before it stores a file compressed.
    QTest::newRow("version 2, zlib") << QStringList{QStringLiteral("--format-version"), QStringLiteral("2"),
                                                    QStringLiteral("--compress-algo"), QStringLiteral("zlib"),
                                                    QStringLiteral("--threshold"), QStringLiteral("0")};
    QTest::newRow("version 3, zstd") << QStringList{QStringLiteral("--format-version"), QStringLiteral("3"),
                                                    QStringLiteral("--compress-algo"), QStringLiteral("zstd"),
                                                    QStringLiteral("--threshold"), QStringLiteral("0")};
    QTest::newRow("version 3, none") << QStringList{QStringLiteral("--format-version"), QStringLiteral("3"),
                                                    QStringLiteral("--no-compress")};
}

void DamagedSceneTest::resourceFilesOfEveryFormatPass()
{
    QFETCH(QStringList, options);
    // Qt's own resource compiler makes the reference files.
    const QString rcc = QStandardPaths::findExecutable(QStringLiteral("rcc"));
    if (rcc.isEmpty())
        QSKIP("rcc is not installed");
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/sub/deeper"));
    // Two files that compress well and one of a single byte, at three folder depths.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a.txt"), QByteArray(5000, 'a')},
        {QStringLiteral("sub/b.bin"), QByteArray("\x00\x01\x02", 3).repeated(700)},
        {QStringLiteral("sub/deeper/c.txt"), QByteArray("c")},
    };
    QByteArray qrc = "<RCC><qresource prefix=\"/fmt\">";
    for (const auto &f : files) {
        QFile out(dir.path() + QLatin1Char('/') + f.first);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(f.second);
        qrc += "<file>" + f.first.toUtf8() + "</file>";
    }
    qrc += "</qresource></RCC>";
    QFile qrcFile(dir.path() + QStringLiteral("/x.qrc"));
    QVERIFY(qrcFile.open(QIODevice::WriteOnly));
    qrcFile.write(qrc);
    qrcFile.close();
    QProcess p;
    p.start(rcc, QStringList{QStringLiteral("-binary")} + options
                     + QStringList{qrcFile.fileName(), QStringLiteral("-o"), dir.path() + QStringLiteral("/x.rcc")});
    QVERIFY(p.waitForFinished(30000));
    // An rcc built without a compression method ends with an error. That says nothing about the
    // check, so the row is skipped.
    if (p.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("this rcc does not write that format: ") + p.readAllStandardError()));
    QString why;
    QVERIFY2(ResourceFileCheck::checkFile(dir.path() + QStringLiteral("/x.rcc"), &why), qPrintable(why));
    QVERIFY(ResourceFileCheck::registerChecked(dir.path() + QStringLiteral("/x.rcc")));
    for (const auto &f : files) {
        // The path starts with the prefix given in the .qrc text. Reading through Qt shows that
        // accepted bytes are also registered and unpacked correctly.
        QFile in(QStringLiteral(":/fmt/") + f.first);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), f.second);
    }
    ResourceFileCheck::unregisterChecked(dir.path() + QStringLiteral("/x.rcc"));
}

void DamagedSceneTest::damagedIndexCountOpensWithWhatCouldBeRead_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<bool>("screensRead");
    // The index writes the header as a byte array, then the screen list.
    QTest::newRow("screen list") << QByteArray::fromHex("0000000b") + "HMI PROJECT" << false;
    // The per-screen tag lists come after the screens.
    QTest::newRow("tag list of a screen") << QByteArray::fromHex("0000000700000002") << true;
}

void DamagedSceneTest::damagedIndexCountOpensWithWhatCouldBeRead()
{
    QFETCH(QByteArray, marker);
    QFETCH(bool, screensRead);
    writer.project.screens = {1};
    // Tags 7 and 2 are what the second row's marker looks for: 00000007 00000002.
    writer.project.screenTags.insert(1, {7, 2});
    writer.screens << screenWith(1);
    writer.releaseVersion = 402;
    QByteArray index = writer.projectIndexDat();
    int at = index.indexOf(marker);
    QVERIFY(at >= 0);
    // The header marker is 15 bytes long and the screen count follows it, so `at` moves past both.
    // The tag marker is itself the first element of its list. In both cases the count is the four
    // bytes before `at`.
    at += marker.startsWith(QByteArray::fromHex("0000000b")) ? marker.size() + 4 : 0;
    QCOMPARE(at >= 4, true);
    setField(index, at - 4, 0x7FFFFFF0u);
    writer.resources.insert(QStringLiteral("0.sr"), index);
    QVERIFY(openWriter());
    // The resource file around the index is intact, so it is still mounted.
    QVERIFY(window->isResourceMounted());
    // A lost screen list leaves no screen to open. The tag lists come later in the index, by which
    // time the screen is known.
    QCOMPARE(window->screen(1) != nullptr, screensRead);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("0.sr")), qPrintable(warnings.first()));
}

void DamagedSceneTest::damagedPropertyCostsOnlyItsObject_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("marker"); // a huge count before it; none: the value as written
    const QString text = QStringLiteral("MARKER");
    QTest::newRow("string list") << QVariant(QStringList{text}) << utf16Text(text);
    // In a variant list each element starts with its type, 10 for a QString, and a null flag of 0,
    // so both belong to the marker.
    QTest::newRow("variant list") << QVariant(QVariantList{text}) << QByteArray::fromHex("0000000a00") + utf16Text(text);
    // The marker is the inner element, so the inner list's count is damaged while the outer one
    // stays 1.
    QTest::newRow("nested variant list")
        << QVariant(QVariantList{QVariantList{text}}) << QByteArray::fromHex("0000000a00") + utf16Text(text);
    QByteArray point;
    {
        QDataStream s(&point, QIODevice::WriteOnly);
        // Two doubles as the stream writes them. The same 16 bytes serve as the polygon's point
        // and as the pen's pair of dashes, and the unusual values keep the search from matching
        // elsewhere.
        s << 12345.5 << 6789.25;
    }
    QTest::newRow("polygon") << QVariant::fromValue(QPolygonF(QVector<QPointF>{QPointF(12345.5, 6789.25)})) << point;
    QTest::newRow("variant map") << QVariant(QVariantMap{{text, 1}}) << utf16Text(text);
    QPen dashed(Qt::red);
    dashed.setDashPattern({12345.5, 6789.25});
    QTest::newRow("pen dashes") << QVariant(dashed) << point;
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0.123456, Qt::red);
    QByteArray stop;
    {
        QDataStream s(&stop, QIODevice::WriteOnly);
        // A stop is written as its position and then its colour, so the position is what follows
        // the count.
        s << 0.123456;
    }
    QTest::newRow("gradient stops") << QVariant(QBrush(gradient)) << stop;
    // Intact values of kinds no screen item has.
    QTest::newRow("key sequence") << QVariant(QKeySequence(QStringLiteral("Ctrl+A"))) << QByteArray();
    QTest::newRow("hash of values") << QVariant(QVariantHash{{text, 1}}) << QByteArray();
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QTest::newRow("picture") << QVariant(picture) << QByteArray();
    QTest::newRow("no value") << QVariant() << QByteArray();
}

void DamagedSceneTest::damagedPropertyCostsOnlyItsObject()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, marker);
    writer.project.screens = {1};
    // Set here because screenDat() runs before openWriter().
    writer.releaseVersion = 402;
    const QByteArray intact = writer.screenDat(screenWith(value));
    const QByteArray damaged = marker.isEmpty() ? intact : withHugeCountBefore(intact, marker);
    // Fails when the marker was not found in the screen's bytes.
    QVERIFY(!damaged.isEmpty());
    writer.resources.insert(QStringLiteral("1.sr"), damaged);
    QVERIFY(openWriter());
    QVERIFY(window->screen(1));
    QVERIFY(window->item(3));
    QCOMPARE(window->item(3)->scene(), window->screen(1));
    QVERIFY(!window->item(4));
    // Only the intact rectangle is left on the screen.
    int rectangles = 0;
    // item(4) being null could also mean that the rectangle lost its id but stayed on the screen.
    // Counting items of the same type rules that out.
    for (QGraphicsItem *item : window->screen(1)->items())
        rectangles += item->type() == window->item(3)->type();
    QCOMPARE(rectangles, 1);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("1.sr")), qPrintable(warnings.first()));
}

void DamagedSceneTest::damagedFilesAreNamedOnce_data()
{
    QTest::addColumn<QString>("file");
    // A positive number of bytes is cut from the end; a negative one keeps that many from the
    // start, so -12 leaves 12.
    QTest::addColumn<int>("cut");
    QTest::newRow("intact") << QString() << 0;
    QTest::newRow("trends cut short") << QStringLiteral("trends.dat") << 6;
    QTest::newRow("connections cut short") << QStringLiteral("connect.dat") << 7;
    QTest::newRow("connections cut in the first block") << QStringLiteral("connect.dat") << -12;
    // A JPEG whose frame header claims 23000 x 23000 pixels (2 GB decoded).
    QTest::newRow("picture past what a panel shows") << QStringLiteral("images/huge.jpg") << 0;
}

void DamagedSceneTest::damagedFilesAreNamedOnce()
{
    QFETCH(QString, file);
    QFETCH(int, cut);
    writer.project.screens = {1};
    writer.screens << screenWith(1);
    ProjectWriter::TrendRecord trend;
    writer.trends << trend << trend;
    if (file == QLatin1String("trends.dat")) {
        QByteArray bytes = ProjectWriter::trendsDat(writer.trends);
        // Cuts into the second of the two trends, or its end, with the first written before it.
        bytes.chop(cut);
        writer.resources.insert(file, bytes);
    } else if (file == QLatin1String("connect.dat")) {
        QByteArray bytes = writer.connectDat();
        bytes = cut > 0 ? bytes.left(bytes.size() - cut) : bytes.left(-cut);
        writer.resources.insert(file, bytes);
    } else if (file.startsWith(QLatin1String("images/"))) {
        // SOI, a quantisation table, SOF0 of 23000 x 23000 pixels, SOS, EOI.
        QByteArray jpeg("\xff\xd8\xff\xdb\x00\x43\x00", 7);
        // The table's length field, 0x43 or 67, covers itself, one id byte and these 64 values.
        jpeg.append(QByteArray(64, '\x01'));
        // 0x59d8 is 23000, given for height and width. The lengths are passed along because the
        // literals contain zero bytes.
        jpeg.append("\xff\xc0\x00\x11\x08\x59\xd8\x59\xd8\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 19);
        jpeg.append("\xff\xda\x00\x0c\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 14);
        // The picture data is a few zero bytes, so the huge size exists in the header alone while
        // the file stays tiny.
        jpeg.append(QByteArray(32, '\0')).append("\xff\xd9", 2);
        writer.resources.insert(file, jpeg);
    }
    QVERIFY(openWriter());
    QVERIFY(window->screen(1));
    // Waits, because the message may come after the window has opened. The row without a file
    // shows that an intact project gives none.
    QTRY_COMPARE(warnings.size(), file.isEmpty() ? 0 : 1);
    if (!file.isEmpty())
        QVERIFY2(warnings.first().contains(file), qPrintable(warnings.first()));
}

void DamagedSceneTest::impossibleValueCostsOnlyItsObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("kept");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Comparisons with NaN are false, so a check such as "greater than the limit" does not catch
    // it.
    QTest::newRow("rect of no number") << QStringLiteral("rect") << QVariant(QRectF(nan, 0, 9, 9)) << false;
    QTest::newRow("rect wider than any screen") << QStringLiteral("rect") << QVariant(QRectF(0, 0, 1e12, 9)) << false;
    QTest::newRow("place far off") << QStringLiteral("pos") << QVariant(QPointF(-1e30, 0)) << false;
    QTest::newRow("endless scale") << QStringLiteral("transform") << QVariant(QTransform::fromScale(inf, 1)) << false;
    // As an int, 0xfffffffe is -2.
    QTest::newRow("shape its kind does not name") << QStringLiteral("drawShape") << QVariant(int(0xfffffffe)) << false;
    QTest::newRow("a shape its kind names") << QStringLiteral("drawShape") << QVariant(1) << true;
    // A large but possible place, negative in one direction, marks where the refusal must not
    // begin.
    QTest::newRow("a large screen's place") << QStringLiteral("pos") << QVariant(QPointF(7680, -4320)) << true;
}

void DamagedSceneTest::impossibleValueCostsOnlyItsObject()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, kept);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects = {{QStringLiteral("ScreenScene"), {}},
                 {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 3}, {QStringLiteral("rect"), QRectF(0, 0, 9, 9)}}},
                 {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 4}, {name, value}}}};
    writer.screens << s;
    QVERIFY(openWriter());
    QVERIFY(window->screen(1));
    QVERIFY(window->item(3));
    QCOMPARE(window->item(3)->scene(), window->screen(1));
    QCOMPARE(window->item(4) != nullptr, kept);
    if (kept) {
        QCOMPARE(window->item(4)->scene(), window->screen(1));
        // The value has to come back as it was written, not merely moved into a range.
        const QVariant read = graphicsItemToObject(window->item(4))->property(name.toLatin1());
        // A property may return its number under a type of its own, so whole numbers are compared
        // as int.
        if (value.userType() == QMetaType::Int)
            QCOMPARE(read.toInt(), value.toInt());
        else
            QCOMPARE(read, value);
    }
    QTRY_COMPARE(warnings.size(), kept ? 0 : 1);
    if (!kept)
        QVERIFY2(warnings.first().contains(QLatin1String("1.sr")), qPrintable(warnings.first()));
}

void DamagedSceneTest::reopen()
{
    // Needs an open window. Unlike runtime.close() it keeps the folder and the host. The resources
    // are unregistered in between, so the new window has to read the file as it is now.
    const QString folder = runtime.dir->path();
    delete window;
    window = nullptr;
    ResourceFileCheck::unregisterChecked(folder + QStringLiteral("/runtime.rcc"));
    window = new MainWin(1, folder, QStringLiteral("runtime"), runtime.host.get());
}

void DamagedSceneTest::specialSceneFileIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("special");
    // Three files in five forms each, and one row more for a link that stays inside the folder.
    for (const char *file : {"runtime.rcc", "runtime.ini", "runtime.db"}) {
        for (const char *special : {"/dev/zero", "/dev/urandom", "fifo", "folder", "link out"})
            QTest::newRow(qPrintable(QStringLiteral("%1 as %2").arg(QLatin1String(file), QLatin1String(special))))
                << QString::fromLatin1(file) << QString::fromLatin1(special);
    }
    QTest::newRow("runtime.rcc linked inside") << QStringLiteral("runtime.rcc") << QStringLiteral("link inside");
}

void DamagedSceneTest::specialSceneFileIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, special);
    writer.project.screens = {1};
    writer.screens << screenWith(1);
    QVERIFY(openWriter());
    QVERIFY(window->isResourceMounted());
    const QString folder = runtime.dir->path();
    const QString path = folder + QLatin1Char('/') + file;
    QTemporaryDir outside;
    if (special == QLatin1String("link inside") || special == QLatin1String("link out")) {
        // The same bytes, one folder down or outside the scene.
        const QString target = special == QLatin1String("link inside") ? folder + QStringLiteral("/kept/") + file
                                                                         : outside.path() + QLatin1Char('/') + file;
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        // The file is swapped while the first window is still open; it is the new window from
        // reopen() that meets the link.
        QVERIFY(QFile::rename(path, target));
        QVERIFY(QFile::link(target, path));
    } else {
        QVERIFY(QFile::remove(path));
        if (special.startsWith(QLatin1String("/dev/")))
            QVERIFY(QFile::link(special, path));
        else if (special == QLatin1String("fifo"))
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
        else
            QVERIFY(QDir().mkpath(path));
    }
    // Read as it stands, the file would block the window or never end; a
    // link, even one inside the folder, is not followed.
    reopen();
    QSignalSpy error(window, SIGNAL(signal_getErrInfo(QString)));
    QVERIFY(error.wait(5000));
    QCOMPARE(error.at(0).at(0).toString(),
             QStringLiteral("The project under '%1' does not exist or there is an error!").arg(folder));
    QVERIFY(!window->isResourceMounted());
    // isResourceMounted() answers for this window. This asks for the process, where the first
    // window's registration must be gone too.
    QVERIFY(!ResourceFileCheck::isRegistered(folder + QStringLiteral("/runtime.rcc")));
}

void DamagedSceneTest::registeredBytesAreTheCheckedOnes()
{
    writer.project.screens = {1};
    writer.screens << screenWith(1);
    QVERIFY(openWriter());
    const QString rccPath = runtime.dir->path() + QStringLiteral("/runtime.rcc");
    QFile index(QStringLiteral(":/0.sr"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QByteArray before = index.readAll();
    index.close();
    QVERIFY(!before.isEmpty());
    // The file is written over in place while it is registered: what Qt
    // reads stays what was checked.
    QFile rcc(rccPath);
    QVERIFY(rcc.open(QIODevice::ReadWrite));
    const QByteArray bytes = rcc.readAll();
    QVERIFY(rcc.seek(0));
    // Same file and same size, so a registration that mapped the file or read it again would now
    // show 0xA5 bytes.
    QCOMPARE(rcc.write(QByteArray(bytes.size(), '\xA5')), qint64(bytes.size()));
    rcc.close();
    QVERIFY(index.open(QIODevice::ReadOnly));
    // Opened anew, so the bytes come from the registered resource and not from what the first
    // reading left in the QFile.
    QCOMPARE(index.readAll(), before);
}

void DamagedSceneTest::damagedRuntimeIniIsNamed_data()
{
    QTest::addColumn<QByteArray>("ini"); // "missing": no file at all
    // The word "missing" is a mark for the test and is not written; an empty array gives a file of
    // no bytes.
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("empty") << QByteArray();
    // The middle character is the letter o, so the text does not convert to a number.
    QTest::newRow("release no number") << QByteArray("[General]\nReleaseVersion=4o2\n");
    QTest::newRow("release cut off") << QByteArray("[General]\nReleaseVers");
}

void DamagedSceneTest::damagedRuntimeIniIsNamed()
{
    QFETCH(QByteArray, ini);
    // A scene in the later layout, read as the oldest for want of its release.
    writer.project.screens = {1};
    writer.project.popups = {};
    writer.screens << screenWith(1);
    QVERIFY(openWriter());
    QVERIFY(window->screen(1));
    // The intact project gives no warning, so the one counted after reopen() belongs to the
    // damaged file.
    QCOMPARE(warnings.size(), 0);
    const QString path = runtime.dir->path() + QStringLiteral("/runtime.ini");
    QVERIFY(QFile::remove(path));
    if (ini != "missing") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    reopen();
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("runtime.ini")), qPrintable(warnings.first()));
    // Read in the wrong layout, the screens may look damaged as well. The message has to name the
    // cause and not those files.
    QVERIFY2(!warnings.first().contains(QLatin1String(".sr")), qPrintable(warnings.first()));
}

void DamagedSceneTest::damagedLogDatReachesTheMessage()
{
    // The log definitions are read on the data log's own thread, after
    // the window's load: their damage still reaches the one message.
    QByteArray damaged;
    {
        QDataStream s(&damaged, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_12);
        // A variant that announces a byte array of 0x7FFFFFF0 bytes and then ends.
        s << quint32(QMetaType::QByteArray) << qint8(0) << quint32(0x7FFFFFF0);
    }
    writer.project.screens = {1};
    writer.screens << screenWith(1);
    writer.resources.insert(QStringLiteral("log.dat"), damaged);
    DataLogThreadBackend::install();
    // Runs on an early return from a failed check too. Otherwise the factory would stay set and
    // later tests would log data.
    const auto noLogging = qScopeGuard([] { DataLogBackend::setFactory({}); });
    QVERIFY(openWriter());
    QVERIFY(window->screen(1));
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("log.dat")), qPrintable(warnings.first()));
}

void DamagedSceneTest::linkedFilesTheSceneWritesReachTheMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("made");
    // The two log rows need a log that was really written, which is why the test opens the project
    // once before it swaps anything.
    QTest::newRow("Logs a link to a folder outside") << "Logs" << "link";
    QTest::newRow("the log a link to a missing path") << "Logs/historicaldata.db" << "dangling";
    QTest::newRow("the log a hard link to a file outside") << "Logs/historicaldata.db" << "hard";
    QTest::newRow("runtime.db a hard link to a file outside") << "runtime.db" << "hard";
    QTest::newRow("runtime.db a link to a file beside it") << "runtime.db" << "link inside";
}

// A scene whose log or runtime.db leads outside its folder still opens; its
// one message names the file, the file is not written, and nothing outside
// the folder changes.
void DamagedSceneTest::linkedFilesTheSceneWritesReachTheMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, made);
    LogDatWriter logs;
    // One defined log is enough for the first window to create Logs/historicaldata.db.
    logs.dataLogs = {{QStringLiteral("L"), 1, 10, 2}};
    writer.project.screens = {1};
    writer.screens << screenWith(1);
    writer.resources.insert(QStringLiteral("log.dat"), logs.logDat());
    DataLogThreadBackend::install();
    const auto noLogging = qScopeGuard([] { DataLogBackend::setFactory({}); });
    QVERIFY(openWriter());
    QVERIFY(window->screen(1));
    const QString folder = runtime.dir->path();
    // The log's own thread creates the file, so it may appear some time after the window is open.
    QTRY_VERIFY(QFileInfo::exists(folder + QStringLiteral("/Logs/historicaldata.db")));
    // The window goes before its files are moved. reopen() deletes the null pointer once more,
    // which does nothing, and unregisters the resources.
    delete window;
    window = nullptr;

    QTemporaryDir outside;
    const QString path = folder + QLatin1Char('/') + file;
    const QString target = outside.path() + QLatin1Char('/') + QFileInfo(file).fileName();
    if (made == QLatin1String("link")) {
        QVERIFY(QFile::rename(path, target));
        QVERIFY(QFile::link(target, path));
    } else if (made == QLatin1String("dangling")) {
        QVERIFY(QFile::remove(path));
        // The target does not exist. Opening the path for writing would create it outside, and the
        // listing at the end would show it.
        QVERIFY(QFile::link(target, path));
    } else if (made == QLatin1String("hard")) {
        QVERIFY(QFile::rename(path, target));
        // QFile::link() makes symbolic links, so the system call is needed. A hard link looks like
        // an ordinary file; both temporary folders must be on one file system for it.
        QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    } else {
        const QString beside = folder + QStringLiteral("/kept.db");
        QVERIFY(QFile::rename(path, beside));
        QVERIFY(QFile::link(beside, path));
    }
    // Taken after the swap, so it already holds the moved files and differs later just by what the
    // second window does.
    const QStringList before = FolderListing::of(outside.path());
    reopen();
    QVERIFY(window->screen(1));
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(file), qPrintable(warnings.first()));
    if (file == QLatin1String("runtime.db")) {
        QSqlQuery q;
        // A query made without a connection uses the default one. It must not accept writing when
        // runtime.db is refused.
        QVERIFY(!q.exec(QStringLiteral("create table written (x integer)")));
    }
    // Closed with its resources, which the next scene would see otherwise.
    runtime.close();
    // Compared after closing, so anything written out at shutdown counts too.
    QCOMPARE(FolderListing::of(outside.path()), before);
}

void DamagedSceneTest::writeTextScreen(const QString &language)
{
    writer.project.screens = {1};
    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects = {{QStringLiteral("ScreenScene"), {}}, {QStringLiteral("TextField"), {{QStringLiteral("id"), 3}}}};
    writer.screens << screen;
    // Ends up in runtime.ini, where startLanguage() reads it.
    writer.language = language;
}

QString DamagedSceneTest::shownText() const
{
    return graphicsItemToObject(window->item(3))->property("text").toString();
}

QString DamagedSceneTest::startLanguage() const
{
    // Read anew on each call, so it also shows whether SetLanguage() stored a new choice.
    return QSettings(runtime.dir->path() + QStringLiteral("/runtime.ini"), QSettings::IniFormat)
        .value(QStringLiteral("i18n"))
        .toString();
}

void DamagedSceneTest::translationNamingOtherFilesIsRefused_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("named"); // "@outside": a translation outside the scene
    QTest::addColumn<bool>("withTexts");
    // 16 bytes of magic, a block header and one name of eight characters.
    QTest::newRow("41 bytes naming themselves") << "Selfname" << QStringList{"Selfname"} << false;
    // The row names the file by its full resource path, where the one before uses the bare name
    // beside it.
    QTest::newRow("naming themselves by path") << "Selfpath" << QStringList{":/images/Selfpath.qm"} << true;
    QTest::newRow("a device") << "Device" << QStringList{"/dev/zero"} << true;
    QTest::newRow("a file outside the scene") << "Outside" << QStringList{"@outside"} << true;
    QTest::newRow("a missing file") << "Missing" << QStringList{"/nonexistent-scene-folder/none"} << true;
    QTest::newRow("another file of the scene") << "Other" << QStringList{"Second"} << true;
    // The block alone is enough for refusal, even when it names nothing.
    QTest::newRow("an empty list") << "Empty" << QStringList() << true;
}

void DamagedSceneTest::translationNamingOtherFilesIsRefused()
{
    QFETCH(QString, language);
    QFETCH(QStringList, named);
    QFETCH(bool, withTexts);
    // Qt's translator loads every file such a block names, relative to the
    // file's own folder or anywhere: none of them is read, nor the file.
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(QStringLiteral("Outside.qm"));
    {
        // A proper translation, so if it were loaded the field would show "Outside" and the test
        // would notice.
        QFile f(outsideFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TranslationFileWriter::magic()
                + TranslationFileWriter::translations(QStringLiteral("ScreenScene"),
                                                      {{QStringLiteral("3_text"), QStringLiteral("Outside")}}));
    }
    // The temporary path is known only now, so the rows carry a placeholder.
    named.replaceInStrings(QStringLiteral("@outside"), outsideFile);
    QByteArray qm = TranslationFileWriter::magic();
    if (withTexts)
        qm += TranslationFileWriter::translations(QStringLiteral("ScreenScene"),
                                                  {{QStringLiteral("3_text"), QStringLiteral("Inside")}});
    qm += TranslationFileWriter::block(TranslationFileWriter::Dependencies, TranslationFileWriter::dependencies(named));
    // 16 bytes of magic, 5 of block header and 20 for the eight-character name.
    if (!withTexts)
        QCOMPARE(qm.size(), 41);
    writeTextScreen(language);
    writer.resources.insert(QStringLiteral("images/%1.qm").arg(language), qm);
    // An intact translation to switch to, which is also what the "Second" row names.
    writer.translations[QStringLiteral("Second")].insert(QStringLiteral("3_text"), QStringLiteral("Second"));
    QVERIFY(openWriter());
    // As the client and the runtime host start it.
    window->SetLanguage(startLanguage());
    QCoreApplication::processEvents();
    // The source text is still shown: neither the texts in the refused file nor those it names
    // were used.
    QCOMPARE(shownText(), QStringLiteral("3_text"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("images/%1.qm").arg(language)), qPrintable(warnings.first()));
    // Chosen again later it is refused again, and not told twice.
    window->SetLanguage(QStringLiteral("Second"));
    QTRY_COMPARE(shownText(), QStringLiteral("Second"));
    window->SetLanguage(language);
    QCoreApplication::processEvents();
    // Falling back to the source or staying with "Second" are both accepted; what may not appear
    // is text from the refused files.
    QVERIFY(shownText() != QLatin1String("Inside") && shownText() != QLatin1String("Outside"));
    // The refused language was not stored, so the next start does not choose it.
    QCOMPARE(startLanguage(), QStringLiteral("Second"));
    QCOMPARE(warnings.size(), 1);
}

void DamagedSceneTest::translationIsReadFromTheCheckedBytes()
{
    // Given ":/images/English.qm" as a path, Qt's translator would first
    // read ":/images/English.qm.qm": the file it uses is the one checked.
    writeTextScreen(QStringLiteral("English"));
    writer.translations[QStringLiteral("English")].insert(QStringLiteral("3_text"), QStringLiteral("Hello"));
    // A second valid file under the name that Qt would try first. Showing "Wrong" would mean that
    // another file was loaded than the one checked.
    writer.resources.insert(QStringLiteral("images/English.qm.qm"),
                            TranslationFileWriter::magic()
                                + TranslationFileWriter::translations(
                                    QStringLiteral("ScreenScene"), {{QStringLiteral("3_text"), QStringLiteral("Wrong")}}));
    QVERIFY(openWriter());
    window->SetLanguage(startLanguage());
    QTRY_COMPARE(shownText(), QStringLiteral("Hello"));
    QCOMPARE(window->language(), QStringLiteral("English"));
    QVERIFY(warnings.isEmpty());
}

// A widget item hosted in a proxy keeps a backing store and a cache of its
// size: the file's 23000 x 23000 (2 GB each) is held to the picture bound,
// 64 MiB at four bytes a pixel.
void DamagedSceneTest::hostedWidgetOfHugeGeometryIsBounded()
{
    writer.project.screens = {1};
    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects = {{QStringLiteral("ScreenScene"), {}},
                      {QStringLiteral("GraphicsProxyWidget"), {{QStringLiteral("id"), 1}}},
                      {QStringLiteral("RecipeView"), {{QStringLiteral("geometry"), QRect(10, 10, 23000, 23000)}}}};
    writer.screens << screen;
    QVERIFY(openWriter());
    // item() returns a QGraphicsItem, so the class is found at run time; null means another kind
    // of item.
    auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(window->item(1));
    QVERIFY(proxy);
    QVERIFY(proxy->widget());
    const QSize kept = proxy->widget()->size();
    // The area is bounded, not each side: 23000 * 23000 is 529 million pixels, over thirty times
    // the 16,777,216 allowed.
    QVERIFY2(qint64(kept.width()) * kept.height() <= qint64(4096) * 4096,
             qPrintable(QStringLiteral("%1 x %2").arg(kept.width()).arg(kept.height())));
    // The proxy has a size of its own, apart from the widget's, and it has to shrink as well.
    QVERIFY(proxy->size().width() * proxy->size().height() <= 4096.0 * 4096.0);
    // The place in the geometry is sensible and is kept.
    QCOMPARE(proxy->widget()->pos(), QPoint(10, 10));
}

void DamagedSceneTest::damagedTranslationIsInTheSceneMessage_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<int>("cut"); // bytes cut off the end; 0: a hash leads past the messages;
                                  // -1: a context table of no size, which Qt divides by
    QTest::newRow("the start language cut short") << "German" << "German" << 3;
    QTest::newRow("the start language, a hash outside") << "German" << "German" << 0;
    QTest::newRow("the start language, no context table") << "German" << "German" << -1;
    // Here the start language is intact, yet the message still has to name the damaged one,
    // although nobody has chosen it.
    QTest::newRow("another language cut short") << "English" << "German" << 7;
}

void DamagedSceneTest::damagedTranslationIsInTheSceneMessage()
{
    QFETCH(QString, start);
    QFETCH(QString, damaged);
    QFETCH(int, cut);
    // The language is set after the window is made, once its message has
    // gone: the message still names a damaged translation, once.
    QByteArray qm = TranslationFileWriter::magic()
                    + TranslationFileWriter::translations(QStringLiteral("ScreenScene"),
                                                          {{QStringLiteral("3_text"), QStringLiteral("Hallo")}});
    if (cut > 0) {
        // The message block comes last, so it now claims more bytes than are left.
        qm.chop(cut);
    } else if (cut < 0) {
        // Two zero bytes are a context table whose size field is 0.
        qm += TranslationFileWriter::block(TranslationFileWriter::Contexts, QByteArray(2, '\0'));
    } else {
        // The first hash entry's offset, after magic, tag, length and hash.
        setField(qm, 16 + 5 + 4, 0x00FFFFFFu);
    }
    writeTextScreen(start);
    writer.resources.insert(QStringLiteral("images/%1.qm").arg(damaged), qm);
    // A different start language gets an intact translation, so the single warning can come only
    // from the damaged one.
    if (start != damaged)
        writer.translations[start].insert(QStringLiteral("3_text"), QStringLiteral("Hello"));
    QVERIFY(openWriter());
    window->SetLanguage(startLanguage());
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("images/%1.qm").arg(damaged)), qPrintable(warnings.first()));
    // Choosing the damaged language afterwards adds no second warning.
    window->SetLanguage(damaged);
    QCoreApplication::processEvents();
    QCOMPARE(warnings.size(), 1);
    // "Hallo" is the text in the damaged file and would mean that it was loaded after all.
    QVERIFY(shownText() != QLatin1String("Hallo"));
}

QTEST_MAIN(DamagedSceneTest)
#include "tst_damagedscene.moc"
