/*
 * Checks the Modbus checksum, the folder copy and the system info file through their visible
 * results. The copy and info tests work on real files in a temporary folder of their own, written
 * and read back with the two small helpers, so the tests share no state and can run in any order.
 */
#include "EntryUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failed open marks the running test as failed but leaves only this helper; the calling test
// goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, so a missing copy shows up as a failed comparison
// with the expected bytes.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestEntryUtils : public QObject
{
    Q_OBJECT
private slots:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("crc");
        // With no bytes to process the start value 0xFFFF comes back, and swapping its equal bytes
        // changes nothing.
        QTest::newRow("empty") << QByteArray() << 0xFFFF;
        // Expected values from a bitwise reference (poly 0xA001, init 0xFFFF).
        // CRC-16/MODBUS check value 0x4B37, returned swapped.
        QTest::newRow("123456789") << QByteArray("123456789") << 0x374B;
        // Read holding registers request: the frame ends C5 CD on the wire.
        QTest::newRow("modbus request") << QByteArray::fromHex("01030000000A") << 0xC5CD;
        // The usual CRC for one zero byte is 0x40BF; with its bytes swapped it is 0xBF40.
        QTest::newRow("single zero") << QByteArray(1, '\0') << 0xBF40;
    }

    void crc()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, crc);
        QCOMPARE(int(crc16Modbus(data)), crc);
    }

    void copyTree()
    {
        QTemporaryDir tmp;
        QDir root(tmp.path());
        root.mkpath("from/sub/deeper");
        writeFile(root.filePath("from/a.txt"), "A");
        writeFile(root.filePath("from/sub/b.txt"), "B");
        writeFile(root.filePath("from/sub/deeper/c.txt"), "C");

        QVERIFY(copyDirectoryFiles(QDir(root.filePath("from")), QDir(root.filePath("to")), false));
        QCOMPARE(readFile(root.filePath("to/a.txt")), QByteArray("A"));
        QCOMPARE(readFile(root.filePath("to/sub/deeper/c.txt")), QByteArray("C"));

        // An existing file without replacement fails the copy.
        writeFile(root.filePath("from/a.txt"), "A2");
        QVERIFY(!copyDirectoryFiles(QDir(root.filePath("from")), QDir(root.filePath("to")), false));
        QCOMPARE(readFile(root.filePath("to/a.txt")), QByteArray("A"));

        // With replacement it is overwritten; sub-folders always replace.
        writeFile(root.filePath("from/sub/b.txt"), "B2");
        QVERIFY(copyDirectoryFiles(QDir(root.filePath("from")), QDir(root.filePath("to")), true));
        QCOMPARE(readFile(root.filePath("to/a.txt")), QByteArray("A2"));
        QCOMPARE(readFile(root.filePath("to/sub/b.txt")), QByteArray("B2"));
    }

    void copyToUncreatableTarget()
    {
        QTemporaryDir tmp;
        QDir root(tmp.path());
        root.mkpath("from");
        // Only one level is created.
        QVERIFY(!copyDirectoryFiles(QDir(root.filePath("from")), QDir(root.filePath("x/y/z")), false));
    }

    void systemInfo()
    {
        QTemporaryDir tmp;
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.path()));
        writeFile(tmp.filePath("orvoInfos.txt"), "stale content\n");
        writeSystemInfo();
        writeSystemInfo();
        // The old folder is restored before the checks, because a failed check leaves the test at
        // once.
        QDir::setCurrent(old);
        const QByteArray text = readFile(tmp.filePath("orvoInfos.txt"));
        QVERIFY(!text.contains("stale content"));
        QCOMPARE(text.count("App font:"), 2);
        QCOMPARE(text.count("Screen Height:640\n"), 2);
        QCOMPARE(text.count("Screen Width:400\n"), 2);
        // The two calls leave two font and screen entries but one family list, so the second call
        // appends without repeating the families.
        QCOMPARE(text.count("Font families:"), 1);
    }
};

QTEST_MAIN(TestEntryUtils)
#include "tst_EntryUtils.moc"
