// Whole-file writes: the new content in place, or the old file untouched and
// the failure told, also when the disk refuses the last buffered bytes.
#include "RefusingDisk.h"
#include "WholeFileWriter.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

REFUSING_DISK_ISOLATE_AT_LOAD();

// After a write the tests look at the return value, the error text and the bytes in the file.
// Several also list the folder with hidden files, so a temporary file left behind counts as a
// failure.
class TestWholeFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesAndKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        QVERIFY(RefusingDisk::writePlain(path, "old"));
        // Narrow permissions, so that a replacement file created with the usual defaults would
        // show. The mask 0xF0FF below drops the bits for the current user, which Qt reports beside
        // those of the owner: 0x6600 becomes 0x6000, which is ReadOwner | WriteOwner.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QString error;
        QVERIFY(WholeFileWriter::write(path, QByteArray("new\nlines\n"), &error));
        QCOMPARE(RefusingDisk::contents(path), QByteArray("new\nlines\n"));
        // Owner, group and others as they were.
        QCOMPARE(QFile::permissions(path) & 0xF0FF, QFile::ReadOwner | QFile::WriteOwner);
        // A fill that gives up leaves the file as it was.
        QVERIFY(!WholeFileWriter::write(path, [](QIODevice &d) { return d.write("half") == 4 && false; }, &error));
        // The device took all four bytes and the fill still returned false, so the fill's own
        // verdict has to be enough to discard the content and give an error text.
        QVERIFY(!error.isEmpty());
        QCOMPARE(RefusingDisk::contents(path), QByteArray("new\nlines\n"));
        // A folder that is not there.
        QVERIFY(!WholeFileWriter::write(dir.filePath(QStringLiteral("no/f.txt")), QByteArray("x"), &error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.txt")});
    }

    void refusedBytesKeepTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        // Picks the entry point: 0 hands over the bytes, 1 fills the device through a text stream,
        // 2 commits a QSaveFile the caller opened.
        QTest::addColumn<int>("way");
        // Below the file's write buffer the bytes only reach the disk when
        // the file is committed; above it they go at once.
        for (int size : {6000, 100000}) {
            QTest::addRow("bytes %d", size) << size << 0;
            QTest::addRow("stream %d", size) << size << 1;
            QTest::addRow("own save file %d", size) << size << 2;
        }
    }

    void refusedBytesKeepTheOldFile()
    {
        REFUSING_DISK_OR_SKIP();
        QFETCH(int, size);
        QFETCH(int, way);
        QTemporaryDir base;
        const QString dir = base.filePath(QStringLiteral("tiny"));
        // Declared after base and so destroyed first, before base removes the folder around it.
        RefusingDisk::Mount disk(dir);
        QVERIFY2(disk.ok(), qPrintable(disk.error()));
        const QString path = dir + QStringLiteral("/f.dat");
        QVERIFY(RefusingDisk::writePlain(path, "old"));
        const QByteArray bytes(size, 'n');
        QString error;
        bool written = false;
        if (way == 0) {
            written = WholeFileWriter::write(path, bytes, &error);
        } else if (way == 1) {
            written = WholeFileWriter::write(
                path,
                [&bytes](QIODevice &d) {
                    QTextStream out(&d);
                    out << bytes;
                    // Moves the text from the stream's buffer to the device before the status is
                    // read. With 6000 bytes the status can still be Ok, as they wait in the file's
                    // buffer, so the refusal must then be caught at the commit.
                    out.flush();
                    return out.status() == QTextStream::Ok;
                },
                &error, QIODevice::Text);
        } else {
            QSaveFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The result is not looked at, which leaves it to commit() to report the lost bytes.
            file.write(bytes);
            written = WholeFileWriter::commit(file, &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(RefusingDisk::contents(path), QByteArray("old"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.dat")});
    }

    void refusedAppendCutsBack_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<int>("size");
        // Serves twice: as the expected return value and as whether the error stays empty.
        QTest::addColumn<bool>("written");
        // The one page holds the old bytes and a little more.
        QTest::newRow("fits") << QByteArray("old\n") << 100 << true;
        QTest::newRow("beyond the room") << QByteArray("old\n") << 100000 << false;
        QTest::newRow("beyond the room, no file yet") << QByteArray() << 100000 << false;
    }

    void refusedAppendCutsBack()
    {
        REFUSING_DISK_OR_SKIP();
        QFETCH(QByteArray, old);
        QFETCH(int, size);
        QFETCH(bool, written);
        QTemporaryDir base;
        const QString dir = base.filePath(QStringLiteral("tiny"));
        RefusingDisk::Mount disk(dir);
        QVERIFY2(disk.ok(), qPrintable(disk.error()));
        const QString path = dir + QStringLiteral("/f.csv");
        // Empty old bytes stand for no file at all, so none is created.
        if (!old.isEmpty())
            QVERIFY(RefusingDisk::writePlain(path, old));
        const QByteArray bytes(size, 'n');
        QString error;
        // The appended bytes hold no line break, so text mode leaves them unchanged and the
        // contents can be compared byte for byte.
        QCOMPARE(WholeFileWriter::append(path, bytes, &error, QIODevice::Text), written);
        QCOMPARE(error.isEmpty(), written);
        // After a refusal the part that did fit must be gone again: "old\n" is back at its four
        // bytes, and a file that did not exist before is missing again, not left empty.
        if (written)
            QCOMPARE(RefusingDisk::contents(path), old + bytes);
        else
            QCOMPARE(RefusingDisk::contents(path), old.isEmpty() ? QByteArray("<missing>") : old);
    }
};

QTEST_MAIN(TestWholeFileWriter)
#include "tst_WholeFileWriter.moc"
