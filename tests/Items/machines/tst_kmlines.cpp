/*
 * Qt Test cases that drive the free functions behind a knitting machine's work files: binary files
 * of fixed-size lines whose fields move to and from tags. Helpers build files byte by byte, the
 * functions under test change them, and the results are read back from disk, from the line cache
 * or through getTagValue. The functions share state (tag maps, cached lines, common field values,
 * spit changes, the current work file), so init and cleanup reset it around every data row. The
 * usual path is: map tags, kmReadFile, setTagValue, kmWriteLine, then kmSaveFile or
 * kmCancelModifyFile. Saved files must have 32-bit words that add up to 0.
 */
#include "KmFiles.h"
#include "KmLines.h"
#include "ProjectFixture.h"
#include "TagApi.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The length is in bytes and must suit the type: init passes 4 with types 5 and 6, its int32 and
// uint32 tags.
ProjectWriter::Tag internalTag(int id, int type, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

QString workFile(const QString &name)
{
    return kmWorkFilePath() + name;
}

// The QtTest macros return from the function they stand in, so this must be void, and a failure
// here is recorded without stopping the calling test at once. Missing parent folders are created
// first; an existing file is replaced whole.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that can't be opened gives an empty array, the same as an empty file, so comparisons
// should be against non-empty content where that difference matters.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A count file of lines of 128 bytes whose spit bytes (byte 81) are given
// for lines 1 on.
QByteArray countFile(const QList<int> &spits)
{
    QByteArray bytes(128 * (spits.size() + 1), '\0');
    for (int i = 0; i < spits.size(); ++i)
        bytes[128 * (i + 1) + 81] = char(spits.at(i));
    return bytes;
}

QList<int> spitBytes(const QByteArray &file)
{
    QList<int> out;
    for (int line = 1; line * 128 + 81 < file.size(); ++line)
        out << uchar(file.at(line * 128 + 81));
    return out;
}

// Independent check of the file checksum: little-endian 32-bit words added modulo 2^32, with a
// short last word padded by zero bytes. A saved file has to give 0. For 01000000 ffffffff 0000 the
// words are 1, 0xffffffff and 0, and the sum wraps to 0.
quint32 wordSum(const QByteArray &bytes)
{
    quint32 sum = 0;
    for (int i = 0; i < bytes.size(); i += 4) {
        quint32 w = 0;
        for (int j = 0; j < 4 && i + j < bytes.size(); ++j)
            w |= quint32(uchar(bytes.at(i + j))) << (8 * j);
        sum += w;
    }
    return sum;
}

} // namespace

// QtTest runs init and cleanup around each data row, not just around each slot, and a slot named
// with _data fills the table for the slot without that ending. No state may be expected to carry
// over from one row to the next.
class KmLinesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readers_data();
    void readers();
    void parameterTables();
    void workFileTypes();
    void countFileSave();
    void checkWorkFile_data();
    void checkWorkFile();
    void spits_data();
    void spits();
    void spitsSavedWithChecksum();
    void configWritesTagMap();
    void offsetsAndCommonFields();
    void composedLinesSurvive();
    void refusedSaveLeavesFile();
    void keysStayInFolders_data();
    void keysStayInFolders();
    void knittingPaths_data();
    void knittingPaths();
    void lineCounts_data();
    void lineCounts();

private:
    void mapTags(const QString &key, const QList<QPair<int, QString>> &tags);
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<ProjectFixture> fixture;
};

// HOME is changed before the resets, as knittingPaths also does, so that file state is built on
// the temporary folder and not on a path left from an earlier test. The tags are handed to the
// fixture before start().
void KmLinesTest::init()
{
    home.reset(new QTemporaryDir);
    QVERIFY(home->isValid());
    qputenv("HOME", home->path().toLocal8Bit());
    kmResetFileState();
    kmResetLineState();
    fixture.reset(new ProjectFixture);
    // 1..4 int32, 5 uint32.
    fixture->writer.tags << internalTag(1, 5, 4) << internalTag(2, 5, 4) << internalTag(3, 5, 4)
                         << internalTag(4, 5, 4) << internalTag(5, 6, 4);
    QVERIFY(fixture->start());
    // Makes ROSE the current work file for every test, which is why the tests write ROSE.cnt. It
    // also leaves config.ini in kmRootPath(), which workFileTypes and keysStayInFolders count on.
    writeCurWorkFlower(QStringLiteral("ROSE"));
}

// Tears down in the reverse of init's order: the fixture goes while the folder still exists, and
// the folder is removed last.
void KmLinesTest::cleanup()
{
    fixture.reset();
    kmResetLineState();
    kmResetFileState();
    home.reset();
}

void KmLinesTest::mapTags(const QString &key, const QList<QPair<int, QString>> &tags)
{
    for (const auto &t : tags)
        kmToConfigTag(key, t.first, t.second);
    kmFinishConfig(key, QStringLiteral("128"));
}

void KmLinesTest::readers_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<quint32>("header");
    QTest::addColumn<bool>("sumZero");

    QByteArray forty(40, '\0');
    for (int i = 0; i < 40; ++i)
        forty[i] = char(i);
    // Record 3 of size 10 covers bytes 30 to 39, and this file ends at byte 38, so the read gives
    // -3 and leaves the output buffer alone. The header word still reads: bytes 08 09 0a 0b at
    // offset 8 make 0x0b0a0908 in little-endian order.
    QTest::newRow("record past the end") << forty.left(39) << 3 << 10 << -3 << QByteArray("keep") << 0x0b0a0908u
                                         << false;
    QTest::newRow("last record") << forty << 3 << 10 << 0 << forty.mid(30) << 0x0b0a0908u << false;
    // A record size of 0 asks for the whole file, and the index, here 7, then plays no part.
    QTest::newRow("whole file") << forty << 7 << 0 << 0 << forty << 0x0b0a0908u << false;
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << 0 << QByteArray() << 0u << true;
    // The header word takes bytes 8 to 11, so a file needs 12 bytes to have one; with 11 it reads
    // as 0.
    QTest::newRow("eleven bytes") << QByteArray(11, '\x7f') << 0 << 1 << 0 << QByteArray(1, '\x7f') << 0u << false;
    // Only the top byte of the word is set, giving 0x01000000. A sum that lost the high byte would
    // wrongly come to zero.
    QTest::newRow("single high byte") << QByteArray::fromHex("00000001") << 0 << 4 << 0
                                      << QByteArray::fromHex("00000001") << 0u << false;
    QTest::newRow("words summing to zero") << QByteArray::fromHex("01000000ffffffff0000") << 0 << 0 << 0
                                           << QByteArray::fromHex("01000000ffffffff0000") << 0u << true;
}

void KmLinesTest::readers()
{
    QFETCH(QByteArray, file);
    QFETCH(int, index);
    QFETCH(int, recordSize);
    QFETCH(int, result);
    QFETCH(QByteArray, record);
    QFETCH(quint32, header);
    QFETCH(bool, sumZero);
    const QString path = home->filePath(QStringLiteral("f.bin"));
    writeFile(path, file);
    // The preset text shows whether a failed read touches the buffer.
    QByteArray out("keep");
    QCOMPARE(int(kmReadFileRecord(path, out, quint16(index), quint8(recordSize))), result);
    QCOMPARE(out, record);
    QCOMPARE(kmReadFileHeaderWord(path), header);
    QCOMPARE(kmFileSumIsZero(path), sumZero);

    // A missing file is -1, apart from the -3 of a short one. Its sum doesn't count as zero,
    // though that of an existing empty file does.
    const QString missing = home->filePath(QStringLiteral("none"));
    QCOMPARE(int(kmReadFileRecord(missing, out, 0, 1)), -1);
    QCOMPARE(kmFileSumIsZero(missing), false);
    QCOMPARE(kmReadFileHeaderWord(missing), 0u);
}

void KmLinesTest::parameterTables()
{
    storePrmParaTag(2, 1, 77);
    // The list grows as far as the slot used, and unused slots hold -1. Slot 4 for (2, 1) fits
    // three slots to each first argument: (2 - 1) * 3 + 1 = 4.
    QCOMPARE(prmParaTags(), (QList<int>{-1, -1, -1, -1, 77}));
    // The next three calls must be ignored: a first argument of 9, a second of 3 and a tag id of
    // 0. The fourth hits the used slot again and replaces 77 by 78 without lengthening the list.
    storePrmParaTag(9, 0, 5);
    storePrmParaTag(1, 3, 5);
    storePrmParaTag(1, 0, 0);
    storePrmParaTag(2, 1, 78);
    QCOMPARE(prmParaTags(), (QList<int>{-1, -1, -1, -1, 78}));
    // Repeated ids and ids below 1 are dropped, and the rest stay in the order they were added, so
    // 4 comes before 2.
    addSystemParaTag(4);
    addSystemParaTag(4);
    addSystemParaTag(0);
    addSystemParaTag(-3);
    addSystemParaTag(2);
    QCOMPARE(systemParaTags(), (QList<int>{4, 2}));
    addWorkParaTag(3);
    addWorkParaTag(3);
    QCOMPARE(workParaTags(), QList<int>{3});
    QCOMPARE(kmFileTypes(), (QStringList{"cnt", "pat", "prm", "ytx", "sav"}));
}

void KmLinesTest::workFileTypes()
{
    // Files are created in another order than the one expected back. LILY.cnt belongs to another
    // pattern, and ROSEBUD.cnt merely starts with the same letters; matching by prefix would list
    // cnt twice.
    for (const char *name : {"ROSE.prm", "ROSE.cnt", "ROSE.pat", "LILY.cnt", "ROSEBUD.cnt"})
        writeFile(workFile(QLatin1String(name)), "x");
    QCOMPARE(curWorkFlowerTypes(), (QStringList{"cnt", "pat", "prm"}));
    QCOMPARE(readCurWorkFlower(), QStringLiteral("ROSE"));
    QVERIFY(QFile::exists(kmRootPath() + QStringLiteral("config.ini")));
    QCOMPARE(kmRootPath(), home->path() + QStringLiteral("/km/"));
    QCOMPARE(kmStorageCardDir()->path(), home->path() + QStringLiteral("/mnt"));
}

void KmLinesTest::countFileSave()
{
    // Worked checksum: the words are 0x04030201, 0xff00 (byte 81 is the second of its word) and
    // 0x0500 (byte 209 likewise), in all 0x04040601. Its negative, 0xfbfbf9ff, is stored at offset
    // 8 as ff f9 fb fb. Byte 81 is 0xff so that adding signed bytes would give a different result.
    QByteArray cnt(256, '\0');
    cnt.replace(0, 4, QByteArray::fromHex("01020304"));
    cnt[81] = char(0xff);
    cnt[209] = 5;
    writeFile(workFile(QStringLiteral("ROSE.cnt")), cnt);
    QCOMPARE(kmSaveFile(QStringLiteral("cnt")), 0);
    const QByteArray saved = readFile(workFile(QStringLiteral("ROSE.cnt")));
    QCOMPARE(saved.mid(8, 4).toHex(), QByteArray("fff9fbfb"));
    QCOMPARE(saved, readFile(QFINDTESTDATA("data/ROSE_saved.cnt")));
    QCOMPARE(wordSum(saved), 0u);
    QCOMPARE(kmFileLineCount(QStringLiteral("cnt"), 128), 2);
    // The same header word as a signed int: 0xfbfbf9ff is -67372545. A file just saved passes the
    // check with it.
    QCOMPARE(kmCheckCurrentWorkFile(QStringLiteral("ROSE"), -67372545), 0);
}

void KmLinesTest::checkWorkFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("current") << "ROSE" << 0x11223344 << 0;
    // LILY.cnt exists and is valid, so -1 means that it isn't the current work file; a name
    // without a file gives -4 instead.
    QTest::newRow("another existing") << "LILY" << 0x11223344 << -1;
    QTest::newRow("header differs") << "ROSE" << 0x11223345 << -2;
    QTest::newRow("missing") << "TULIP" << 0x11223344 << -4;
    QTest::newRow("wildcard") << "R*" << 0x11223344 << -4;
    QTest::newRow("outside the folder") << "../ROSE" << 0x11223344 << -4;
}

void KmLinesTest::checkWorkFile()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(int, result);
    // The words 0x11223344 at offset 8 and 0xeeddccbc at offset 12 add up to 2^32, thus 0, so the
    // file passes the sum check and carries the header value the rows ask for.
    QByteArray cnt(128, '\0');
    cnt.replace(8, 4, QByteArray::fromHex("44332211"));
    cnt.replace(12, 4, QByteArray::fromHex("bcccddee"));
    QCOMPARE(wordSum(cnt), 0u);
    writeFile(workFile(QStringLiteral("ROSE.cnt")), cnt);
    writeFile(workFile(QStringLiteral("LILY.cnt")), cnt);
    // Gives the "../ROSE" row a file to find, so its -4 shows the name being refused and not just
    // a file being absent.
    writeFile(kmRootPath() + QStringLiteral("ROSE.cnt"), cnt);
    QCOMPARE(kmCheckCurrentWorkFile(name, value), result);

    // The same header over a file whose words no longer sum to 0.
    cnt[100] = 1;
    // One added byte makes the sum 1 while the header word still matches, which leaves -3 as the
    // only difference. Rows that fail earlier checks are not repeated.
    writeFile(workFile(QStringLiteral("ROSE.cnt")), cnt);
    if (result == 0)
        QCOMPARE(kmCheckCurrentWorkFile(name, value), -3);
}

void KmLinesTest::spits_data()
{
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<uint>("before");
    QTest::addColumn<uint>("after");
    QTest::addColumn<int>("maskBefore");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("maskAfter");

    // Each spit byte is a set of bits, one per spit, and the mask is all of them or-ed: 1, 3 and 4
    // give 7. Moving spit 0 to spit 3 turns 1 into 8 and 3 (bits 0 and 1) into 10, and leaves 4,
    // so the mask becomes 0x0e.
    QTest::newRow("move to a spit not in use") << QList<int>{1, 3, 4} << 0u << 3u << 7 << 0 << QList<int>{8, 10, 4}
                                               << 0x0e;
    // Both spits are in use, so bits 0 and 1 trade places in every line: 1 becomes 2, 2 becomes 1,
    // and 3, having both, stays. A plain move would merge the two spits and lose one.
    QTest::newRow("exchange with a spit in use") << QList<int>{1, 3, 2} << 0u << 1u << 3 << 0
                                                 << QList<int>{2, 3, 1} << 3;
    // A refused replacement still leaves the change list filled with the unchanged bytes, because
    // kmSpitCount loaded it beforehand.
    QTest::newRow("spit not in the mask") << QList<int>{1, 3, 4} << 5u << 0u << 7 << -1 << QList<int>{1, 3, 4} << 7;
    QTest::newRow("same spit") << QList<int>{1, 2} << 1u << 1u << 3 << 0 << QList<int>{1, 2} << 3;
    QTest::newRow("bit past 7") << QList<int>{1, 2} << 0u << 9u << 3 << -1 << QList<int>{1, 2} << 3;
    // With no line after the header the mask is 0, so there is no spit to replace.
    QTest::newRow("header only") << QList<int>{} << 0u << 1u << 0 << -1 << QList<int>{} << 0;
}

void KmLinesTest::spits()
{
    QFETCH(QList<int>, bytes);
    QFETCH(uint, before);
    QFETCH(uint, after);
    QFETCH(int, maskBefore);
    QFETCH(int, result);
    QFETCH(QList<int>, expected);
    QFETCH(int, maskAfter);
    writeFile(workFile(QStringLiteral("ROSE.cnt")), countFile(bytes));
    quint8 count = 0;
    quint8 mask = 0;
    // Counting comes first: it loads the lines' spit bytes and the mask that kmReplaceSpit works
    // on. The count must equal the number of bits set in the mask.
    QCOMPARE(kmSpitCount(count, mask), 0);
    QCOMPARE(int(mask), maskBefore);
    QCOMPARE(int(count), QString::number(maskBefore, 2).count(QLatin1Char('1')));
    QCOMPARE(kmReplaceSpit(before, after), result);
    QCOMPARE(int(kmSpitMask()), maskAfter);
    QList<int> changed;
    for (quint8 b : kmSpitChanges())
        changed << b;
    QCOMPARE(changed, expected);
    // The counting sees the changes, not the file.
    QCOMPARE(kmSpitCount(count, mask), 0);
    QCOMPARE(int(mask), maskAfter);
}

void KmLinesTest::spitsSavedWithChecksum()
{
    writeFile(workFile(QStringLiteral("ROSE.cnt")), countFile({1, 3, 4}));
    writeFile(workFile(QStringLiteral("ROSE.pat")), QByteArray(256, '\0'));
    quint8 count = 0;
    quint8 mask = 0;
    QCOMPARE(kmSpitCount(count, mask), 0);
    // The replacement is held in memory until the count file is saved; ROSE.cnt still has 1, 3, 4
    // here.
    QCOMPARE(kmReplaceSpit(0, 3), 0);
    // A line of another type neither shows nor drops the count file's spits.
    QCOMPARE(kmReadFile(QStringLiteral("pat"), 1, 128), 0);
    QCOMPARE(uchar(kmLineCache().value(QStringLiteral("pat")).value(1).at(81)), uchar(0));
    QCOMPARE(kmSaveFile(QStringLiteral("pat")), 0);
    QCOMPARE(kmSpitChanges().size(), 3);
    QCOMPARE(kmSaveFile(QStringLiteral("cnt")), 0);
    const QByteArray saved = readFile(workFile(QStringLiteral("ROSE.cnt")));
    QCOMPARE(spitBytes(saved), (QList<int>{8, 10, 4}));
    QCOMPARE(wordSum(saved), 0u);
    QVERIFY(kmFileSumIsZero(workFile(QStringLiteral("ROSE.cnt"))));
    QVERIFY(kmSpitChanges().isEmpty());
    // The changes were cleared by the save, so this count comes from the file and proves that 0x0e
    // was stored. It also loads the bytes again for the next replacement.
    QCOMPARE(kmSpitCount(count, mask), 0);
    QCOMPARE(int(mask), 0x0e);
    QCOMPARE(int(count), 3);

    // Cancelling the count file drops changes; the mask stays as last set.
    QCOMPARE(kmReplaceSpit(1, 0), 0);
    QCOMPARE(kmCancelModifyFile(QStringLiteral("cnt")), 0);
    QVERIFY(kmSpitChanges().isEmpty());
    QCOMPARE(int(kmSpitMask()), 0x0d);
    QCOMPARE(spitBytes(readFile(workFile(QStringLiteral("ROSE.cnt")))), (QList<int>{8, 10, 4}));
}

void KmLinesTest::configWritesTagMap()
{
    // Ids are listed once each, in the order first seen: 2, 1, 3. A later call for the same id
    // replaces its information, so tag 3 ends up reading back empty, while tag 1, which never had
    // any, gets no key. The line size "128,x" is stored as 128.
    kmToConfigTag(QStringLiteral("cnt"), 2, QStringLiteral("4,2"));
    kmToConfigTag(QStringLiteral("cnt"), 1, QString());
    kmToConfigTag(QStringLiteral("cnt"), 2, QStringLiteral("4,2"));
    kmToConfigTag(QStringLiteral("cnt"), 3, QStringLiteral("6,1"));
    kmToConfigTag(QStringLiteral("cnt"), 3, QString());
    kmFinishConfig(QStringLiteral("cnt"), QStringLiteral("128,x"));
    const QString path = kmRootPath() + QStringLiteral("cnt.ini");
    {
        // The inner scope closes this reader before kmFinishConfig writes the same file again.
        QSettings ini(path, QSettings::IniFormat);
        QCOMPARE(ini.value("cnt_TagId").toStringList(), (QStringList{"2", "1", "3"}));
        QCOMPARE(ini.value("cnt_TagId_Info/2").toString(), QStringLiteral("4,2"));
        QVERIFY(!ini.contains("cnt_TagId_Info/1"));
        QCOMPARE(ini.value("cnt_TagId_Info/3").toString(), QString());
        QCOMPARE(ini.value("cnt_LineBytes").toString(), QStringLiteral("128"));
    }
    // A changed list replaces every stored information string.
    kmToConfigTag(QStringLiteral("cnt"), 4, QStringLiteral("0,1"));
    kmFinishConfig(QStringLiteral("cnt"), QString());
    {
        QSettings ini(path, QSettings::IniFormat);
        QCOMPARE(ini.value("cnt_TagId").toStringList(), QStringList{"4"});
        ini.beginGroup("cnt_TagId_Info");
        QCOMPARE(ini.childKeys(), QStringList{"4"});
    }
    // Tags without information write the list alone.
    kmToConfigTag(QStringLiteral("prm"), 5, QString());
    kmFinishConfig(QStringLiteral("prm"), QString());
    QSettings prm(kmRootPath() + QStringLiteral("prm.ini"), QSettings::IniFormat);
    QCOMPARE(prm.value("prm_TagId").toStringList(), QStringList{"5"});
    QVERIFY(prm.childGroups().isEmpty());
    // Nothing collected, nothing written.
    kmFinishConfig(QStringLiteral("ytx"), QString());
    QVERIFY(!QFile::exists(kmRootPath() + QStringLiteral("ytx.ini")));
}

void KmLinesTest::offsetsAndCommonFields()
{
    // Tag 1 is one byte at offset 0 with 10 added, tag 2 two bytes at offset 2, tag 3 a common
    // field of four bytes at offset 20. Tag 4 would reach byte 130 of a 128-byte line and tag 5 is
    // three bytes wide; no value is asserted for either.
    mapTags(QStringLiteral("cnt"), {{1, "0,1,10"}, {2, "2,2"}, {3, "20,4,0,1"}, {4, "126,4"}, {5, "40,3"}});
    QByteArray cnt(128 * 5, '\0');
    for (int line = 0; line < 5; ++line) {
        cnt[line * 128] = char(5 + line);
        cnt[line * 128 + 2] = char(0x34);
        cnt[line * 128 + 3] = char(0x12);
        cnt[line * 128 + 20] = char(line);
    }
    writeFile(workFile(QStringLiteral("ROSE.cnt")), cnt);
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 3, 128), 0);
    QCOMPARE(getTagValue(1).toInt(), 18);
    QCOMPARE(getTagValue(2).toInt(), 0x1234);
    QCOMPARE(getTagValue(3).toInt(), 3);
    // The common field keeps the value first read, whatever the line.
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 4, 128), 0);
    QCOMPARE(getTagValue(3).toInt(), 3);
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 0, 128), 0);
    QCOMPARE(getTagValue(1).toInt(), 15);
    QCOMPARE(getTagValue(3).toInt(), 3);

    QVERIFY(setTagValue(1, 15));
    QVERIFY(setTagValue(3, 9));
    QCOMPARE(kmWriteLine(QStringLiteral("cnt"), 2), 0);
    QCOMPARE(kmSaveFile(QStringLiteral("cnt")), 0);
    const QByteArray saved = readFile(workFile(QStringLiteral("ROSE.cnt")));
    QCOMPARE(int(uchar(saved.at(2 * 128))), 5);
    QCOMPARE(int(uchar(saved.at(2 * 128 + 2))), 0x34);
    QCOMPARE(int(uchar(saved.at(20))), 0);
    for (int line = 1; line < 5; ++line)
        QCOMPARE(saved.mid(line * 128 + 20, 4), QByteArray::fromHex("09000000"));
    // Only line 2 was composed: the other lines keep their bytes.
    QCOMPARE(int(uchar(saved.at(3 * 128))), 8);
    QCOMPARE(wordSum(saved), 0u);
}

void KmLinesTest::composedLinesSurvive()
{
    mapTags(QStringLiteral("cnt"), {{1, "0,1"}});
    writeFile(workFile(QStringLiteral("ROSE.cnt")), QByteArray(128 * 4, '\0'));
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 1, 128), 0);
    QVERIFY(setTagValue(1, 11));
    QCOMPARE(kmWriteLine(QStringLiteral("cnt"), 1), 0);
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 3, 128), 0);
    QVERIFY(setTagValue(1, 22));
    QCOMPARE(kmWriteLine(QStringLiteral("cnt"), 2), 0);
    // The line only read is dropped, both composed lines stay.
    QCOMPARE(kmLineCache().value(QStringLiteral("cnt")).keys(), (QList<quint16>{1, 2}));
    QCOMPARE(kmSaveFile(QStringLiteral("cnt")), 0);
    const QByteArray saved = readFile(workFile(QStringLiteral("ROSE.cnt")));
    QCOMPARE(int(uchar(saved.at(128))), 11);
    QCOMPARE(int(uchar(saved.at(256))), 22);
    QVERIFY(kmLineCache().value(QStringLiteral("cnt")).isEmpty());
}

void KmLinesTest::refusedSaveLeavesFile()
{
    mapTags(QStringLiteral("cnt"), {{1, "0,1"}, {3, "20,1,0,1"}});
    QByteArray cnt(128 * 3, '\0');
    cnt[128 + 20] = 7;
    writeFile(workFile(QStringLiteral("ROSE.cnt")), cnt);
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 1, 128), 0);
    QVERIFY(setTagValue(1, 11));
    QCOMPARE(kmWriteLine(QStringLiteral("cnt"), 1), 0);
    QCOMPARE(kmWriteLine(QStringLiteral("cnt"), 3), 0);
    QCOMPARE(kmSaveFile(QStringLiteral("cnt")), -3);
    QCOMPARE(readFile(workFile(QStringLiteral("ROSE.cnt"))), cnt);
    QCOMPARE(kmLineCache().value(QStringLiteral("cnt")).size(), 2);
    QVERIFY(!kmCommonFieldValues().value(QStringLiteral("cnt")).isEmpty());
    // Cancelling drops it all; the next save writes the checksum alone.
    QCOMPARE(kmCancelModifyFile(QStringLiteral("cnt")), 0);
    QVERIFY(kmLineCache().value(QStringLiteral("cnt")).isEmpty());
    QVERIFY(kmCommonFieldValues().value(QStringLiteral("cnt")).isEmpty());
    QCOMPARE(kmSaveFile(QStringLiteral("cnt")), 0);
    const QByteArray saved = readFile(workFile(QStringLiteral("ROSE.cnt")));
    QCOMPARE(saved.mid(128, 128), cnt.mid(128, 128));
    QCOMPARE(wordSum(saved), 0u);
}

void KmLinesTest::knittingPaths_data()
{
    QTest::addColumn<QString>("homeFolder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resolved");

    // Relative to the temporary folder; HOME is its "home" (or the folder
    // given), "real" and "other" lie beside it; an empty result is refused.
    QTest::newRow("pattern folder") << "home" << "home/km/pat/A.pat" << "home/km/pat/A.pat";
    QTest::newRow("storage card") << "home" << "home/mnt/A.pat" << "home/mnt/A.pat";
    QTest::newRow("doubled slash") << "home" << "home//km//pat/A.pat" << "home/km/pat/A.pat";
    QTest::newRow("elsewhere") << "home" << "other/A.pat" << "";
    // Paths are judged by where they lead, after links and ".." are resolved, not by how they are
    // spelled. This one begins inside the knitting folder but ends in "other".
    QTest::newRow("out through ..") << "home" << "home/km/../../other/A.pat" << "";
    // A bare prefix test would accept "kmx" as lying in "km"; the separator has to be part of the
    // comparison.
    QTest::newRow("name sharing the prefix") << "home" << "home/kmx/A.pat" << "";
    QTest::newRow("the folder itself") << "home" << "home/km" << "";
    QTest::newRow("missing") << "home" << "home/km/none.pat" << "";
    QTest::newRow("link out of the folder") << "home" << "home/km/out.pat" << "";
    // The link lies outside both folders but its target is inside, so it is accepted and the
    // target's path is returned.
    QTest::newRow("link into the folder") << "home" << "home/in.pat" << "home/km/pat/A.pat";
    QTest::newRow("link to a folder outside") << "home" << "home/mnt/card/B.pat" << "";
    // The allowed folder is resolved as well: home2/km leads to "real", so files in "real" count
    // as inside it here, though the row above refuses the same file under another HOME.
    QTest::newRow("knitting folder is a link") << "home2" << "home2/km/B.pat" << "real/B.pat";
    QTest::newRow("home through a link") << "homelink" << "homelink/km/pat/A.pat" << "home/km/pat/A.pat";
    QTest::newRow("home with ..") << "home/../home" << "home/km/pat/A.pat" << "home/km/pat/A.pat";
}

void KmLinesTest::knittingPaths()
{
    QFETCH(QString, homeFolder);
    QFETCH(QString, path);
    QFETCH(QString, resolved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder may itself be reached through a link; expected paths are built on its
    // canonical form because the results are canonical too.
    const QString top = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(top + QStringLiteral("home/km/pat")));
    QVERIFY(QDir().mkpath(top + QStringLiteral("home/kmx")));
    QVERIFY(QDir().mkpath(top + QStringLiteral("home/mnt")));
    QVERIFY(QDir().mkpath(top + QStringLiteral("other")));
    QVERIFY(QDir().mkpath(top + QStringLiteral("real")));
    QVERIFY(QDir().mkpath(top + QStringLiteral("home2")));
    for (const QString &file : {"home/km/pat/A.pat", "home/mnt/A.pat", "home/kmx/A.pat", "other/A.pat", "real/B.pat"})
        writeFile(top + file, QByteArray("x"));
    QVERIFY(QFile::link(top + QStringLiteral("other/A.pat"), top + QStringLiteral("home/km/out.pat")));
    QVERIFY(QFile::link(top + QStringLiteral("home/km/pat/A.pat"), top + QStringLiteral("home/in.pat")));
    QVERIFY(QFile::link(top + QStringLiteral("real"), top + QStringLiteral("home/mnt/card")));
    QVERIFY(QFile::link(top + QStringLiteral("home"), top + QStringLiteral("homelink")));
    QVERIFY(QFile::link(top + QStringLiteral("real"), top + QStringLiteral("home2/km")));
    // Replaces the HOME set by init, so the file state must be reset before the paths are asked
    // for. The next row's init sets HOME anew.
    qputenv("HOME", (top + homeFolder).toLocal8Bit());
    kmResetFileState();
    QCOMPARE(kmKnittingFilePath(top + path), resolved.isEmpty() ? QString() : top + resolved);
    QCOMPARE(kmIsKnittingPath(top + path), !resolved.isEmpty());
}

void KmLinesTest::keysStayInFolders_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("parent folder") << "../../evil";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("wildcard") << "*";
    QTest::newRow("dot") << "c.nt";
    QTest::newRow("empty") << "";
}

void KmLinesTest::keysStayInFolders()
{
    QFETCH(QString, key);
    // With ROSE.cnt present, the "*" key would find a match if it were used as a pattern, so -1
    // shows that the key itself is refused.
    writeFile(workFile(QStringLiteral("ROSE.cnt")), QByteArray(256, '\0'));
    kmToConfigTag(key, 1, QStringLiteral("0,1"));
    kmFinishConfig(key, QStringLiteral("128"));
    QCOMPARE(QDir(home->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    // Only init's config.ini may be there: the two config calls return nothing to check, so an
    // absent ini file is the evidence that they wrote none.
    QCOMPARE(QDir(kmRootPath()).entryList(QDir::Files), QStringList{"config.ini"});
    QCOMPARE(kmFileLineCount(key, 128), -1);
    QCOMPARE(kmReadFile(key, 0, 128), -1);
    QCOMPARE(kmReadFile(key, 0, 0), -1);
    QCOMPARE(kmWriteLine(key, 0), -1);
    QCOMPARE(kmSaveFile(key), -1);
    QCOMPARE(kmCancelModifyFile(key), -1);
    QVERIFY(kmLineCache().isEmpty());
    QCOMPARE(readFile(workFile(QStringLiteral("ROSE.cnt"))), QByteArray(256, '\0'));
}

void KmLinesTest::lineCounts_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<int>("count");
    QTest::newRow("eight lines") << "ROSE" << 1024 << 128 << 8;
    // Whole lines only: 1024 / 100 gives 10, and the last 24 bytes are not counted.
    QTest::newRow("not a multiple") << "ROSE" << 1024 << 100 << 10;
    QTest::newRow("line size 0") << "ROSE" << 1024 << 0 << -3;
    QTest::newRow("no current work file") << "" << 1024 << 128 << -1;
    QTest::newRow("no such pattern") << "LILY" << 1024 << 128 << -1;
}

void KmLinesTest::lineCounts()
{
    QFETCH(QString, current);
    QFETCH(int, size);
    QFETCH(int, lineBytes);
    QFETCH(int, count);
    writeFile(workFile(QStringLiteral("ROSE.cnt")), QByteArray(size, '\0'));
    writeCurWorkFlower(current);
    QCOMPARE(kmFileLineCount(QStringLiteral("cnt"), quint8(lineBytes)), count);
    // Reading the whole file changes no tag and no cache.
    QVERIFY(setTagValue(1, 42));
    // The line size 0 row expects -3 from the count but 0 here, since the file exists and this
    // call doesn't use the row's line size. The other negative rows have no current file to read
    // and give -1.
    QCOMPARE(kmReadFile(QStringLiteral("cnt"), 0, 0), count < 0 && lineBytes ? -1 : 0);
    QCOMPARE(getTagValue(1).toInt(), 42);
    QVERIFY(kmLineCache().isEmpty());
}

// The moc include has to follow in this same file, because the class with Q_OBJECT is declared
// here and not in a header.
QTEST_MAIN(KmLinesTest)
#include "tst_kmlines.moc"
