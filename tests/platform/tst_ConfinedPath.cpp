/*
 * Puts ConfinedPath to work on a real file system, with one temporary folder as the root and
 * another standing for files that must not change. Three of the tests are driven by tables whose
 * setup word the body turns into a link, pipe, folder or file under the root. Those tests list the
 * outside folder once the setup is done and compare it again after the calls, so reaching through
 * a link can fail a row even when the returned answer was right. The other two check a descriptor
 * against a name that was given to another file, and paths that lie outside the root.
 */
#include "ConfinedPath.h"
#include "FolderListing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// QVERIFY is a plain return on failure, so a file that can't be opened marks the test failed but
// leaves this helper, not the test that called it. The file is closed when f goes out of scope, so
// the bytes are on view for the caller's next line.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Files below a folder someone else made: links, second links, pipes and
// folders that are no folders are refused, and nothing outside changes.
class TestConfinedPath : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void placesOfAFile_data();
    void placesOfAFile();
    void foldersMadeOnlyWhereReal_data();
    void foldersMadeOnlyWhereReal();
    void readAndReplaced_data();
    void readAndReplaced();
    void aSwappedFileIsNotTheOneOpened();
    void pathsOutsideTheRootAreNotItsConcern();

private:
    // Held by pointer so that init() can swap both folders for new ones; dropping a QTemporaryDir
    // deletes it with what is in it.
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QTemporaryDir> outside;
};

// Qt Test runs this before each test function and before each row of a table, so no row sees links
// or files that an earlier one left.
void TestConfinedPath::init()
{
    root.reset(new QTemporaryDir);
    outside.reset(new QTemporaryDir);
    QVERIFY(root->isValid() && outside->isValid());
    write(outside->filePath(QStringLiteral("file")), "the user's own");
    // A real folder with a file in it, so that a link to it could be walked through: a refusal
    // then comes from the link, not from a missing target.
    QDir().mkpath(outside->filePath(QStringLiteral("folder")));
    write(outside->filePath(QStringLiteral("folder/inner")), "also the user's");
}

void TestConfinedPath::placesOfAFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("allowed");
    // The empty word matches no branch of the test body: Logs is made and log.db is not.
    QTest::newRow("missing") << "" << true;
    QTest::newRow("a file of its own") << "file" << true;
    QTest::newRow("its folder missing") << "no-folder" << true;
    QTest::newRow("a link to a file outside") << "link-out" << false;
    QTest::newRow("a link to nothing outside") << "dangling" << false;
    // The target lies within the root and the row is still refused: being a link is what counts,
    // not where it leads.
    QTest::newRow("a link to a file beside it") << "link-in" << false;
    QTest::newRow("a hard link to a file outside") << "hard" << false;
    QTest::newRow("a pipe") << "fifo" << false;
    // Here the folder stands where log.db belongs. The words that begin with "folder-" below
    // replace Logs itself.
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("its folder a link outside") << "folder-link" << false;
    QTest::newRow("its folder a link to nothing") << "folder-dangling" << false;
    QTest::newRow("its folder a file") << "folder-file" << false;
}

// Asks writable() first and then open() about the same place; both must give the row's answer,
// since a caller may decide by the first and act by the second.
void TestConfinedPath::placesOfAFile()
{
    QFETCH(QString, setup);
    QFETCH(bool, allowed);
    const QString sub = root->filePath(QStringLiteral("Logs"));
    const QString file = sub + QStringLiteral("/log.db");
    const QByteArray local = QFile::encodeName(file);
    // "folder" has no dash and so gets its Logs folder here. The "folder-" rows need the name Logs
    // free, because they put a link or a file there themselves.
    if (setup != QLatin1String("no-folder") && !setup.startsWith(QLatin1String("folder-")))
        QVERIFY(QDir().mkpath(sub));
    if (setup == QLatin1String("file")) {
        write(file, "ours");
    } else if (setup == QLatin1String("link-out")) {
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("file")), file));
    } else if (setup == QLatin1String("dangling")) {
        // Nothing of this name exists outside. If a creating open followed the link, the file
        // would appear there and the listing at the end would differ.
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("made-through-a-link")), file));
    } else if (setup == QLatin1String("link-in")) {
        write(sub + QStringLiteral("/other.db"), "ours");
        QVERIFY(QFile::link(sub + QStringLiteral("/other.db"), file));
    } else if (setup == QLatin1String("hard")) {
        // Both names now stand for one inode, so a write to log.db would change the outside file
        // with no symbolic link involved. Hard links need both folders on one file system.
        QCOMPARE(::link(QFile::encodeName(outside->filePath(QStringLiteral("file"))).constData(), local.constData()), 0);
    } else if (setup == QLatin1String("fifo")) {
        // No process holds the other end, so an ordinary blocking open for writing would hang
        // here.
        QCOMPARE(mkfifo(local.constData(), 0600), 0);
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (setup == QLatin1String("folder-link")) {
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("folder")), sub));
    } else if (setup == QLatin1String("folder-dangling")) {
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("made-through-a-link")), sub));
    } else if (setup == QLatin1String("folder-file")) {
        write(sub, "a file");
    }
    // Taken after the setup, so that whatever the setup did outside counts as the starting state.
    const QStringList before = FolderListing::of(outside->path());

    QString why;
    QCOMPARE(ConfinedPath::writable(root->path(), QStringLiteral("Logs/log.db"), &why), allowed);
    // A reason is given exactly when the answer is no.
    QCOMPARE(why.isEmpty(), allowed);
    // A pipe is refused without waiting for a peer.
    QElapsedTimer clock;
    clock.start();
    // The "no-folder" row expects a descriptor too, so this call has to make Logs as well as the
    // file.
    const int fd = ConfinedPath::open(root->path(), QStringLiteral("Logs/log.db"), true, &why);
    QCOMPARE(fd >= 0, allowed);
    if (fd >= 0) {
        QCOMPARE(::write(fd, "x", 1), ssize_t(1));
        QVERIFY(ConfinedPath::names(fd, root->path(), QStringLiteral("Logs/log.db")));
        ConfinedPath::close(fd);
        // isFile() follows links, so a link to a regular file would pass it; isSymLink() looks at
        // the name itself.
        QVERIFY(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
    }
    // Reached by allowed and refused rows alike: a refusal must leave the outside folder as it was
    // too.
    QCOMPARE(FolderListing::of(outside->path()), before);
}

void TestConfinedPath::readAndReplaced_data()
{
    // What is read must be a file of the folder's own; a replacement is made
    // beside the name and renamed over it, so whatever the name is (a link,
    // a pipe, a second link) it is replaced as a name, never written
    // through; only folders on the way must be real.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("missing") << "" << false << true;
    QTest::newRow("a file of its own") << "file" << true << true;
    // Reading finds nothing, but replacing must make the missing Logs folder first.
    QTest::newRow("its folder missing") << "no-folder" << false << true;
    QTest::newRow("a link to a file outside") << "link-out" << false << true;
    QTest::newRow("a link to nothing outside") << "dangling" << false << true;
    QTest::newRow("a link to a file beside it") << "link-in" << false << true;
    // Read, it is the file the name holds; replaced, the other link keeps
    // the old bytes.
    QTest::newRow("a hard link to a file outside") << "hard" << true << true;
    QTest::newRow("a pipe") << "fifo" << false << true;
    // A rename can't put a file over a folder, so this is the one row with a real Logs folder
    // where the replacement fails.
    QTest::newRow("a folder") << "folder" << false << false;
    QTest::newRow("its folder a link outside") << "folder-link" << false << false;
    QTest::newRow("its folder a link to nothing") << "folder-dangling" << false << false;
    QTest::newRow("its folder a file") << "folder-file" << false << false;
    // The file has 65 bytes and the test reads with a limit of 64. The limit concerns reading; the
    // old size does not stop a replacement.
    QTest::newRow("too large") << "large" << false << true;
}

void TestConfinedPath::readAndReplaced()
{
    QFETCH(QString, setup);
    QFETCH(bool, readable);
    QFETCH(bool, replaced);
    const QString sub = root->filePath(QStringLiteral("Logs"));
    const QString file = sub + QStringLiteral("/log.ini");
    const QByteArray local = QFile::encodeName(file);
    if (setup != QLatin1String("no-folder") && !setup.startsWith(QLatin1String("folder-")))
        QVERIFY(QDir().mkpath(sub));
    if (setup == QLatin1String("file"))
        write(file, "ours");
    else if (setup == QLatin1String("large"))
        write(file, QByteArray(65, 'x'));
    else if (setup == QLatin1String("link-out"))
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("file")), file));
    else if (setup == QLatin1String("dangling"))
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("made-through-a-link")), file));
    else if (setup == QLatin1String("link-in")) {
        write(sub + QStringLiteral("/other.ini"), "ours");
        QVERIFY(QFile::link(sub + QStringLiteral("/other.ini"), file));
    } else if (setup == QLatin1String("hard")) {
        // A separate outside file holding "ours", so that each readable row expects the same
        // bytes. It is made before the listing and so belongs to the starting state.
        write(outside->filePath(QStringLiteral("linked")), "ours");
        QCOMPARE(::link(QFile::encodeName(outside->filePath(QStringLiteral("linked"))).constData(), local.constData()), 0);
    } else if (setup == QLatin1String("fifo"))
        QCOMPARE(mkfifo(local.constData(), 0600), 0);
    else if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));
    else if (setup == QLatin1String("folder-link"))
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("folder")), sub));
    else if (setup == QLatin1String("folder-dangling"))
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("made-through-a-link")), sub));
    else if (setup == QLatin1String("folder-file"))
        write(sub, "a file");
    const QStringList before = FolderListing::of(outside->path());

    // A marker that no setup writes: a refused read must leave the caller's buffer alone, neither
    // emptied nor partly filled.
    QByteArray bytes = "untouched";
    bool missing = false;
    QString why;
    // A pipe is neither waited on nor read.
    QCOMPARE(ConfinedPath::read(root->path(), QStringLiteral("Logs/log.ini"), 64, &bytes, &missing, &why), readable);
    QCOMPARE(bytes, readable ? QByteArray("ours") : QByteArray("untouched"));
    // Tells "not there" from "refused". A dangling link counts as refused, although following it
    // would also find no file.
    QCOMPARE(missing, setup.isEmpty() || setup == QLatin1String("no-folder"));
    // A missing file gives a reason as well, so callers tell it apart by the flag and not by an
    // empty text.
    QCOMPARE(why.isEmpty(), readable);
    QCOMPARE(FolderListing::of(outside->path()), before);

    QCOMPARE(ConfinedPath::replace(root->path(), QStringLiteral("Logs/log.ini"), "new", &why), replaced);
    // In the "hard" row this is where the outside name must still hold "ours" while log.ini gets
    // "new".
    QCOMPARE(FolderListing::of(outside->path()), before);
    if (replaced) {
        QVERIFY(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        // Rows that could not be read before, such as the pipe or the 65 byte file, must be
        // readable now, since the name holds a plain file of 3 bytes.
        QCOMPARE(ConfinedPath::read(root->path(), QStringLiteral("Logs/log.ini"), 64, &bytes), true);
        QCOMPARE(bytes, QByteArray("new"));
    }
    // No sibling is left behind, whether the rename was made or refused.
    if (QFileInfo(sub).isDir() && !QFileInfo(sub).isSymLink()) {
        // Names that begin with a dot are left out unless QDir::Hidden is given, and the loop
        // below looks for just such names.
        const QStringList left = QDir(sub).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : left)
            QVERIFY2(!name.startsWith(QLatin1String(".log.ini.")), qPrintable(name));
    }
}

// The setup describes "a", the first part of "a/b"; the second part is left for the call to make.
void TestConfinedPath::foldersMadeOnlyWhereReal_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("made");
    QTest::newRow("missing") << "" << true;
    QTest::newRow("there") << "real" << true;
    QTest::newRow("a link outside") << "link" << false;
    QTest::newRow("a link to nothing") << "dangling" << false;
    QTest::newRow("a file") << "file" << false;
}

void TestConfinedPath::foldersMadeOnlyWhereReal()
{
    QFETCH(QString, setup);
    QFETCH(bool, made);
    const QString first = root->filePath(QStringLiteral("a"));
    if (setup == QLatin1String("real"))
        QVERIFY(QDir().mkpath(first));
    else if (setup == QLatin1String("link"))
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("folder")), first));
    else if (setup == QLatin1String("dangling"))
        QVERIFY(QFile::link(outside->filePath(QStringLiteral("nowhere")), first));
    else if (setup == QLatin1String("file"))
        write(first, "a file");
    const QStringList before = FolderListing::of(outside->path());
    QCOMPARE(ConfinedPath::makeFolders(root->path(), QStringLiteral("a/b"), nullptr), made);
    // The path a/b is resolved through "a" when that is a link, so "a" is looked at on its own as
    // well.
    QCOMPARE(QFileInfo(root->filePath(QStringLiteral("a/b"))).isDir() && !QFileInfo(first).isSymLink(), made);
    QCOMPARE(FolderListing::of(outside->path()), before);
    // Step by step this goes into "a", back to the root, above it and then to "out" beside it. It
    // must be refused in each row, also where "a" is a real folder.
    QVERIFY(!ConfinedPath::makeFolders(root->path(), QStringLiteral("a/../../out"), nullptr));
}

// A descriptor stays with the file it opened, while a name can be given to another one. names()
// must notice that the two have parted.
void TestConfinedPath::aSwappedFileIsNotTheOneOpened()
{
    const int fd = ConfinedPath::open(root->path(), QStringLiteral("log.db"), true);
    QVERIFY(fd >= 0);
    QVERIFY(ConfinedPath::names(fd, root->path(), QStringLiteral("log.db")));
    // Made while log.db still exists, so the two files can't share an inode number and be taken
    // for one another.
    write(root->filePath(QStringLiteral("other")), "another");
    // QFile::rename does not overwrite, so the old name has to go first. The open descriptor keeps
    // the removed file alive.
    QVERIFY(QFile::remove(root->filePath(QStringLiteral("log.db"))));
    QVERIFY(QFile::rename(root->filePath(QStringLiteral("other")), root->filePath(QStringLiteral("log.db"))));
    QVERIFY(!ConfinedPath::names(fd, root->path(), QStringLiteral("log.db")));
    ConfinedPath::close(fd);
}

// writableIfBelow() takes a full path: one outside the root is let through, one below it must pass
// the check for links.
void TestConfinedPath::pathsOutsideTheRootAreNotItsConcern()
{
    QVERIFY(QFile::link(outside->filePath(QStringLiteral("folder")), root->filePath(QStringLiteral("linked"))));
    QVERIFY(ConfinedPath::writableIfBelow(root->path(), outside->filePath(QStringLiteral("file"))));
    QVERIFY(ConfinedPath::writableIfBelow(root->path(), root->filePath(QStringLiteral("new.csv"))));
    QVERIFY(!ConfinedPath::writableIfBelow(root->path(), root->filePath(QStringLiteral("linked/new.csv"))));
    // A root written with a trailing slash must still be recognised as the start of the path, or
    // the link would go unchecked.
    QVERIFY(!ConfinedPath::writableIfBelow(root->path() + QLatin1Char('/'), root->filePath(QStringLiteral("linked/x"))));
}

QTEST_GUILESS_MAIN(TestConfinedPath)
#include "tst_ConfinedPath.moc"
