/*
 * Packs files with ResourcePacker, registers the result with Qt's resource system and compares
 * what Qt reads back with what went in. checkReadsBack() does the comparing for most tests. Each
 * registration goes under a root of its own from nextRoot(), because the resource tree is shared
 * by the whole process. The packed bytes have to outlive their registration, so the tests
 * unregister before the buffer or the temporary folder goes.
 */
#include "ResourcePacker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QResource>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Files = QMap<QString, QByteArray>;
// Lets the map travel through QTest columns and QFETCH. The alias is needed: the macro would split
// the plain type at its comma.
Q_DECLARE_METATYPE(Files)

class tst_resourcepacker : public QObject
{
    Q_OBJECT

private:
    // Counted up before use, so the first root is "/packed1". A registration left behind by a
    // failed check cannot mix with the next one.
    int roots = 0;
    QString nextRoot() { return QStringLiteral("/packed%1").arg(++roots); }

    // Every file reads back byte for byte under `root`, and every folder
    // lists exactly the names put into it.
    static void checkReadsBack(const QString &root, const Files &files)
    {
        // Folder path to the names expected in it. For "images/a.png" under "/packed1", "/packed1"
        // gets "images" and "/packed1/images" gets "a.png"; the set merges a folder shared by
        // several files. A failed check returns from this helper alone, so the caller still goes
        // on to unregister.
        QMap<QString, QSet<QString>> folders;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = QLatin1Char(':') + root + QLatin1Char('/') + it.key();
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            QCOMPARE(f.readAll(), it.value());
            QCOMPARE(QFileInfo(path).size(), qint64(it.value().size()));
            // Nodes carry no locale: found under C and under any other.
            for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
                const QResource r(path, locale);
                QVERIFY2(r.isValid(), qPrintable(path + QLatin1Char(' ') + locale.name()));
                // Has to hold before the next line: data() gives the stored bytes, which are the
                // file's content just when they are not compressed.
                QCOMPARE(r.compressionAlgorithm(), QResource::NoCompression);
                QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.data()), int(r.size())), it.value());
            }
            QString parent = root;
            // The last round moves `parent` to the file's own path, but nothing is inserted under
            // it, so files do not turn into expected folders.
            for (const QString &part : it.key().split(QLatin1Char('/'))) {
                folders[parent].insert(part);
                parent += QLatin1Char('/') + part;
            }
        }
        for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
            const QString path = QLatin1Char(':') + it.key();
            QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
            // The listing is compared in full, so a surplus or doubled entry fails as well as a
            // lost one. Both sides are sorted because a set has no order of its own.
            QStringList listed = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                      QDir::Unsorted);
            QStringList expected = it.value().values();
            listed.sort();
            expected.sort();
            QCOMPARE(listed, expected);
        }
    }

private slots:
    void readsBack_data()
    {
        QTest::addColumn<Files>("files");

        // The length is given because the text starts with a zero byte, where a plain conversion
        // would stop: three bytes and " data" make 8.
        QTest::newRow("one file") << Files{{QStringLiteral("log.dat"), QByteArray("\x00\x01\x02 data", 8)}};

        QTest::newRow("nested folders") << Files{
            {QStringLiteral("variable.dat"), "tags"},
            {QStringLiteral("images/a.png"), "png bytes"},
            {QStringLiteral("images/icons/small/b.png"), "deep"},
            {QStringLiteral("images/icons/c.png"), "middle"},
            {QStringLiteral("screens/3.sr"), "screen"},
        };

        // Enough names in one folder that a lookup needs the hash order;
        // "@a", "AQ" and "BA" share a hash, as do "Aa" and "BQ".
        Files many;
        for (int i = 0; i < 400; ++i)
            many.insert(QStringLiteral("many/file%1.txt").arg(i), QByteArray::number(i * 7919));
        // The hash shifts by four bits and adds the character: "@a" is 0x400 + 0x61, "AQ" 0x410 +
        // 0x51 and "BA" 0x420 + 0x41, all 0x461. "Aa" and "BQ" both give 0x471. Each file holds
        // its own name, so a lookup that stops at the wrong one of equal hashes is noticed.
        for (const char *name : {"@a", "AQ", "BA", "Aa", "BQ"})
            many.insert(QStringLiteral("many/") + QLatin1String(name), QByteArray("named ") + name);
        QTest::newRow("many in one folder") << many;

        QTest::newRow("empty file") << Files{
            {QStringLiteral("empty.dat"), QByteArray()},
            {QStringLiteral("after.dat"), "after the empty one"},
            {QStringLiteral("sub/empty"), QByteArray()},
        };

        QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator random(44);
        for (char &c : large)
            c = char(random.bounded(256));
        QTest::newRow("large binary") << Files{{QStringLiteral("images/big.bin"), large},
                                               {QStringLiteral("images/small.bin"), "small"}};

        // The emoji takes two UTF-16 units, so a name length counted in characters would be one
        // short.
        QTest::newRow("non-ASCII names") << Files{
            {QStringLiteral("Größe/wärme.dat"), "umlauts"},
            {QStringLiteral("日本語/テスト.txt"), "kana"},
            {QStringLiteral("emoji \U0001F600.bin"), "beyond the BMP"},
            {QStringLiteral("with space.txt"), "space"},
        };
    }

    void readsBack()
    {
        QFETCH(Files, files);
        ResourcePacker packer;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QString error;
            QVERIFY2(packer.addFile(it.key(), it.value(), &error), qPrintable(error));
        }
        const QByteArray packed = packer.pack();
        QVERIFY(packed.startsWith("qres"));

        // From memory, as registerResource(const uchar *) reads it.
        const QString memoryRoot = nextRoot();
        // Qt reads straight from this buffer. `packed` must stay alive and unchanged until the
        // unregister call, which finds the registration by the same pointer and root.
        const auto *bytes = reinterpret_cast<const uchar *>(packed.constData());
        QVERIFY(QResource::registerResource(bytes, memoryRoot));
        checkReadsBack(memoryRoot, files);
        QVERIFY(QResource::unregisterResource(bytes, memoryRoot));
        QVERIFY(!QFileInfo::exists(QLatin1Char(':') + memoryRoot + QLatin1Char('/') + files.firstKey()));

        // From a file, as the projects are mounted.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString rcc = dir.filePath(QStringLiteral("packed.rcc"));
        QString error;
        // The same packer is used again after pack(), so packing must leave its files in place.
        QVERIFY2(packer.write(rcc, &error), qPrintable(error));
        const QString fileRoot = nextRoot();
        QVERIFY(QResource::registerResource(rcc, fileRoot));
        checkReadsBack(fileRoot, files);
        QVERIFY(QResource::unregisterResource(rcc, fileRoot));
    }

    void replacesAndNormalisesPaths()
    {
        ResourcePacker packer;
        QVERIFY(packer.isEmpty());
        // Leading, doubled and trailing slashes are dropped, so both calls mean "data/alarm.dat"
        // and the second content replaces the first. The folder listing in checkReadsBack() shows
        // that no second entry remains.
        QVERIFY(packer.addFile(QStringLiteral("/data//alarm.dat"), "first"));
        QVERIFY(packer.addFile(QStringLiteral("data/alarm.dat/"), "second"));
        QVERIFY(!packer.isEmpty());
        const QByteArray packed = packer.pack();
        const QString root = nextRoot();
        QVERIFY(QResource::registerResource(reinterpret_cast<const uchar *>(packed.constData()), root));
        checkReadsBack(root, Files{{QStringLiteral("data/alarm.dat"), "second"}});
        QVERIFY(QResource::unregisterResource(reinterpret_cast<const uchar *>(packed.constData()), root));
    }

    void rejectsBadPaths_data()
    {
        // A path added beforehand, or empty for none. The last two rows need it: "a/b" cannot be a
        // file and a folder at once, whichever comes first.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only slashes") << QString() << QStringLiteral("//");
        QTest::newRow("dot dot") << QString() << QStringLiteral("a/../b");
        QTest::newRow("dot") << QString() << QStringLiteral("./a");
        QTest::newRow("under a file") << QStringLiteral("a/b") << QStringLiteral("a/b/c");
        QTest::newRow("over a folder") << QStringLiteral("a/b/c") << QStringLiteral("a/b");
    }

    void rejectsBadPaths()
    {
        QFETCH(QString, before);
        QFETCH(QString, path);
        ResourcePacker packer;
        Files kept;
        if (!before.isEmpty()) {
            QVERIFY(packer.addFile(before, "kept"));
            kept.insert(before, "kept");
        }
        QString error;
        QVERIFY(!packer.addFile(path, "refused", &error));
        QVERIFY(!error.isEmpty());
        // What was there before stays as it was.
        const QByteArray packed = packer.pack();
        const QString root = nextRoot();
        QVERIFY(QResource::registerResource(reinterpret_cast<const uchar *>(packed.constData()), root));
        checkReadsBack(root, kept);
        // With no files checkReadsBack() has nothing to loop over, so the empty root is checked
        // here.
        if (kept.isEmpty())
            QVERIFY(QDir(QLatin1Char(':') + root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(QResource::unregisterResource(reinterpret_cast<const uchar *>(packed.constData()), root));
    }

    void recordsWhenFilesWereAdded()
    {
        ResourcePacker packer;
        // A millisecond of slack on each side allows for rounding. `after` is taken before pack(),
        // so the stamp has to come from addFile() and not from a later packing.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        QVERIFY(packer.addFile(QStringLiteral("stamped.dat"), "x"));
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
        const QByteArray packed = packer.pack();
        const QString root = nextRoot();
        QVERIFY(QResource::registerResource(reinterpret_cast<const uchar *>(packed.constData()), root));
        const QDateTime stamp = QFileInfo(QLatin1Char(':') + root + QStringLiteral("/stamped.dat")).lastModified();
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(stamp.toString(Qt::ISODateWithMs)));
        QVERIFY(QResource::unregisterResource(reinterpret_cast<const uchar *>(packed.constData()), root));
    }
};

// No GUI application is needed for resources.
QTEST_GUILESS_MAIN(tst_resourcepacker)
#include "tst_resourcepacker.moc"
