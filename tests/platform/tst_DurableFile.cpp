/*
 * Checks the error texts that Platform gives for errno, and how an old file is kept under a second
 * name while a new one takes its place. The error tests set errno themselves; the file test works
 * on real files in a temporary folder.
 */
#include "DurableFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TestDurableFile : public QObject
{
    Q_OBJECT
private slots:
    void errorsAreNamed_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("no space") << ENOSPC << "no space left on the disk";
        QTest::newRow("quota") << EDQUOT << "no space left on the disk";
        QTest::newRow("read-only file system") << EROFS << "the disk is read-only";
        QTest::newRow("no access") << EACCES << "permission denied";
        QTest::newRow("not permitted") << EPERM << "permission denied";
        // An errno of 0 means no call reported an error, which needs words of its own.
        QTest::newRow("none given") << 0 << "the system gave no reason";
    }

    // A failed write is told as what it is, never as "Unknown error".
    void errorsAreNamed()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        // Set after the row is fetched and right before the call, since other library calls may
        // change errno.
        errno = error;
        QCOMPARE(Platform::lastErrorText(), text);
    }

    void otherErrorsKeepTheSystemsText()
    {
        errno = ENOENT;
        const QString text = Platform::lastErrorText();
        QVERIFY2(text.contains("No such file", Qt::CaseInsensitive), qPrintable(text));
    }

    // A second name keeps the old content once a new file is renamed over
    // the first, and is never made over a file that is there.
    void secondNameKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("Orvo");
        // All three names lie in one folder and so on one file system, which a rename needs.
        const QString kept = dir.filePath(".Orvo.old");
        const QString staged = dir.filePath(".Orvo.new");
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // The marker keeps a file that can't be opened apart from an empty one.
        auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        QVERIFY(write(target, "old"));
        QVERIFY(write(staged, "new"));
        // Must come before the replacement: afterwards the target holds "new", and the second name
        // would keep that instead of "old".
        QVERIFY(Platform::keepUnderSecondName(target, kept));
        QVERIFY(Platform::replaceFile(staged, target));
        QCOMPARE(read(target), QByteArray("new"));
        QCOMPARE(read(kept), QByteArray("old"));
        // The target now differs from the kept file, so an overwrite would show as "new" on the
        // next line.
        QVERIFY(!Platform::keepUnderSecondName(target, kept));
        QCOMPARE(read(kept), QByteArray("old"));
        // A source that does not exist must fail and leave no empty file under the second name.
        QVERIFY(!Platform::keepUnderSecondName(dir.filePath("missing"), dir.filePath("other")));
        QVERIFY(!QFile::exists(dir.filePath("other")));
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_DurableFile.moc"
