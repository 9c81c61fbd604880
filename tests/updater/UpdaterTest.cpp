/*
 * Drives the updater against a throwaway folder tree and judges it by return values and by what is
 * on disk afterwards. The tree holds a program folder, the updateTemp folder inside it with the
 * downloads, and a folder next to it that installs must not touch; init builds it and cleanup
 * removes it around a test row, so rows share no files. Entries are triples of name, path and
 * type, given either to Updater::run as arguments or to install and installAll, which show the
 * outcome per entry. Tests of refusals and failures take a snapshot first, run the install and
 * expect an equal snapshot.
 */
#include "ExecutableLocation.h"
#include "FileTree.h"
#include "UpdateEntry.h"
#include "UpdateJournal.h"
#include "Updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

Q_DECLARE_METATYPE(Updater::Outcome)

class UpdaterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void argumentCounts_data();
    void argumentCounts();
    void typeText_data();
    void typeText();

    void copyLayout_data();
    void copyLayout();
    void refusals_data();
    void refusals();
    void failedCopyKeepsOldFile_data();
    void failedCopyKeepsOldFile();
    void setIsInstalledWholeOrNotAtAll_data();
    void setIsInstalledWholeOrNotAtAll();
    void journalThatDoesNotReadIsLeftAlone_data();
    void journalThatDoesNotReadIsLeftAlone();
    void copyTakesSourcePermissions();
    void packagesRunInOrderAndAreWaitedFor();
    void pluginFolderIsFoundWithoutApplication();

private:
    // These helpers read m_root, which is set only between init and cleanup. Qt Test calls a _data
    // function before init, so rows cannot use them; a row that needs a real folder carries a
    // marker such as @OUTSIDE@, which the test function replaces.
    QString prog() const { return m_root->path() + QStringLiteral("/prog"); }
    QString temp() const { return prog() + QStringLiteral("/updateTemp"); }
    QString outside() const { return m_root->path() + QStringLiteral("/outside"); }
    QByteArray markerScript() const;

    // Owned by the fixture: created in init, deleted in cleanup, null in between.
    QTemporaryDir *m_root = nullptr;
};

// Runs once before the first test. The rows with Chinese file names depend on it, since under a
// plain C locale Qt could not turn those names into bytes for the file system.
void UpdaterTest::initTestCase()
{
    // As in the program: names are UTF-8 on disk.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

// Runs before each data row as well as before tests without rows, so a file written by one row can
// never satisfy or spoil the next.
void UpdaterTest::init()
{
    m_root = new QTemporaryDir;
    QVERIFY(m_root->isValid());
    // Creating updateTemp creates the program folder above it too, as mkpath makes the missing
    // parents.
    QVERIFY(QDir().mkpath(temp()));
    QVERIFY(QDir().mkpath(outside()));
}

void UpdaterTest::cleanup()
{
    // Deleting the QTemporaryDir removes the folder with its contents from disk. This also runs
    // after a failed check, so a test may return early without tidying up.
    delete m_root;
    m_root = nullptr;
}

namespace {
// Runs work with writes beyond 64 KiB failing (EFBIG, not a signal) when
// limited; false when the limit could not be set.
bool withFileSizeLimit(bool limited, const std::function<void()> &work)
{
#ifdef Q_OS_UNIX
    // The limit holds for the whole process, so only the install call belongs in work; fixture
    // files larger than 64 KiB have to be written before.
    if (limited) {
        struct rlimit saved;
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
            return false;
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise that one again afterwards.
        small.rlim_cur = 64 * 1024;
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with EFBIG instead, and the code under test sees an
        // ordinary error. It is therefore ignored before the limit is set and restored after the
        // limit is lifted.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            return false;
        work();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        return true;
    }
#endif
    // Reached when no limit was asked for, or on a platform without one. In the second case work
    // runs unlimited and the result is false, so the caller's QVERIFY fails rather than passing a
    // test that limited nothing.
    work();
    return !limited;
}
} // namespace

// A package that leaves a trace when it is run.
QByteArray UpdaterTest::markerScript() const
{
    // The marker goes into the root, beside the program folder, so a snapshot of the root differs
    // as soon as the script has run. The quotes keep a temporary path with spaces in one piece.
    return "#!/bin/sh\necho ran > '" + m_root->path().toUtf8() + "/ran-marker'\n";
}

// Only a positive multiple of three is accepted. Four and five stand for a complete triple
// followed by a partial one, and that complete triple must not be installed either.
void UpdaterTest::argumentCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("two") << 2 << false;
    QTest::newRow("three") << 3 << true;
    QTest::newRow("four") << 4 << false;
    QTest::newRow("five") << 5 << false;
    QTest::newRow("six") << 6 << true;
}

void UpdaterTest::argumentCounts()
{
    QFETCH(int, count);
    QFETCH(bool, accepted);
    QStringList args;
    // Builds triples of name, empty path and type 1. A count of 5 gives f0.txt, "", 1, f3.txt, ""
    // and so lacks the last type; a count of 6 gives two whole entries.
    for (int i = 0; i < count; ++i)
        args << (i % 3 == 0 ? QStringLiteral("f%1.txt").arg(i) : i % 3 == 1 ? QString() : QStringLiteral("1"));
    FileTree::writeFile(temp() + "/f0.txt", "x");
    FileTree::writeFile(temp() + "/f3.txt", "y");

    if (!accepted) {
        bool thrown = false;
        // A bad count is reported by throwing an int, which is the exit status: 0 here, although
        // nothing is installed. Updater::run has to turn the same case into a return value of 0
        // and leave the tree alone.
        try {
            UpdateEntry::listFromArguments(args);
        } catch (int status) {
            thrown = true;
            QCOMPARE(status, 0);
        }
        QVERIFY(thrown);
        const auto before = FileTree::snapshot(m_root->path());
        QCOMPARE(Updater::run(args, prog()), 0);
        QCOMPARE(FileTree::snapshot(m_root->path()), before);
        return;
    }

    const QList<UpdateEntry> entries = UpdateEntry::listFromArguments(args);
    QCOMPARE(entries.size(), count / 3);
    for (int i = 0; i < entries.size(); ++i) {
        // Entry i is read from arguments 3i to 3i + 2, so the second entry of six arguments has
        // its name at index 3.
        QCOMPARE(entries.at(i).name, args.at(3 * i));
        QCOMPARE(entries.at(i).path, args.at(3 * i + 1));
        QCOMPARE(entries.at(i).type, int(UpdateEntry::PlainFile));
    }
    // What an earlier install left to tell is past once this one is in.
    QVERIFY(UpdateJournal(prog()).leaveNote("rolled back: an earlier install"));
    QCOMPARE(Updater::run(args, prog()), 0);
    QVERIFY(QFile::exists(prog() + "/f0.txt"));
    // With three arguments f3.txt lies in updateTemp but is not named, so it must stay out of the
    // program folder: downloads are installed by argument, not by being there.
    QCOMPARE(QFile::exists(prog() + "/f3.txt"), count == 6);
    // A note left before a successful run must be gone, otherwise the next reader would be told of
    // a failure that has since been overtaken.
    QCOMPARE(UpdateJournal(prog()).takeNote(), QString());
}

// The text has to match exactly. A plain QString::toInt would take " 1" and "01" as 1 and "-0" as
// 0, so the last three rows fail if the comparison is ever replaced by a number conversion.
void UpdaterTest::typeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("0") << "0" << int(UpdateEntry::Package);
    QTest::newRow("1") << "1" << int(UpdateEntry::PlainFile);
    QTest::newRow("2") << "2" << int(UpdateEntry::Invalid);
    QTest::newRow("word") << "exe" << int(UpdateEntry::Invalid);
    QTest::newRow("empty") << "" << int(UpdateEntry::Invalid);
    QTest::newRow("padded") << " 1" << int(UpdateEntry::Invalid);
    QTest::newRow("leading zero") << "01" << int(UpdateEntry::Invalid);
    QTest::newRow("minus zero") << "-0" << int(UpdateEntry::Invalid);
}

void UpdaterTest::typeText()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QCOMPARE(UpdateEntry::typeFromText(text), type);
}

// The expected path is the entry's path with its name appended, after backslashes have become
// slashes and single dots have been dropped: "./x/./y" with e.txt gives x/y/e.txt.
void UpdaterTest::copyLayout_data()
{
    // Triples; files present before the run (relative to the program folder,
    // content "old"); files expected afterwards with content "new:<name>".
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty path is the program folder")
        << QStringList{"a.dll", "", "1"} << QStringList() << QStringList{"a.dll"};
    QTest::newRow("missing chain of folders")
        << QStringList{"b.qm", "translations/zh/sub", "1"} << QStringList()
        << QStringList{"translations/zh/sub/b.qm"};
    // keep.dll is listed as existing but not as expected, so the test checks that a neighbour of
    // the replaced file keeps its old content.
    QTest::newRow("old copy replaced")
        << QStringList{"c.dll", "plugins", "1"} << QStringList{"plugins/c.dll", "plugins/keep.dll"}
        << QStringList{"plugins/c.dll"};
    QTest::newRow("backslash separators")
        << QStringList{"d.png", "res\\img\\", "1"} << QStringList() << QStringList{"res/img/d.png"};
    QTest::newRow("dot components")
        << QStringList{"e.txt", "./x/./y", "1"} << QStringList() << QStringList{"x/y/e.txt"};
    // h.txt goes into a folder that the entry before it had to create on the way to one/two, so
    // existing and missing folders meet within one run.
    QTest::newRow("several entries in order")
        << QStringList{"f.txt", "", "1", "g.txt", "one/two", "1", "h.txt", "one", "1"}
        << QStringList{"f.txt"} << QStringList{"f.txt", "one/two/g.txt", "one/h.txt"};
    QTest::newRow("non-ASCII names")
        << QStringList{QString::fromUtf8("更新.txt"), QString::fromUtf8("语言"), "1"} << QStringList()
        << QStringList{QString::fromUtf8("语言/更新.txt")};
}

void UpdaterTest::copyLayout()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);

    // Sources lie flat in updateTemp under their bare names; the path of a triple applies to the
    // target only. Each content carries its name, so two mixed-up files would be noticed.
    for (int i = 0; i + 2 < args.size(); i += 3)
        QVERIFY(FileTree::writeFile(temp() + '/' + args.at(i), "new:" + args.at(i).toUtf8()));
    for (const QString &rel : existing)
        QVERIFY(FileTree::writeFile(prog() + '/' + rel, "old"));

    QCOMPARE(Updater::run(args, prog()), 0);

    for (const QString &rel : expected)
        QCOMPARE(FileTree::readFile(prog() + '/' + rel), "new:" + QFileInfo(rel).fileName().toUtf8());
    for (const QString &rel : existing) {
        if (!expected.contains(rel))
            QCOMPARE(FileTree::readFile(prog() + '/' + rel), QByteArray("old"));
    }
    // Downloads stay where they were; no temporary files are left behind.
    for (int i = 0; i + 2 < args.size(); i += 3)
        QVERIFY(QFile::exists(temp() + '/' + args.at(i)));
    // Looks at every file in the program folder, not only the expected ones, so a leftover working
    // file fails the row with its path as the message. Folders are passed over, because missing
    // ones may be created.
    const auto tree = FileTree::snapshot(prog());
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.value().startsWith("file:")) {
            const QString rel = it.key();
            QVERIFY2(expected.contains(rel) || existing.contains(rel) || rel.startsWith("updateTemp/"),
                     qPrintable(rel));
        }
    }
}

// One row per reason to refuse an entry. The setup column names a file system state that the test
// builds first; empty means the entry is refused by its text alone.
void UpdaterTest::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("setup");

    QTest::newRow("empty name") << "" << "" << "1" << "";
    QTest::newRow("dot name") << "." << "" << "1" << "";
    QTest::newRow("dot-dot name") << ".." << "sub" << "1" << "";
    QTest::newRow("slash in name") << "sub/f.txt" << "" << "1" << "";
    // Packages are run rather than copied, but their names and paths go through checks as well,
    // hence the rows of type 0 among those of type 1.
    QTest::newRow("backslash in name") << "sub\\f.txt" << "" << "0" << "";
    QTest::newRow("climbing name for package") << "../../outside/p.sh" << "" << "0" << "";
    QTest::newRow("absolute path") << "f.txt" << "@OUTSIDE@" << "1" << "";
    QTest::newRow("leading backslash") << "f.txt" << "\\outside" << "1" << "";
    QTest::newRow("drive letter") << "f.txt" << "C:/Windows" << "1" << "";
    QTest::newRow("drive-relative") << "f.txt" << "c:x" << "1" << "";
    QTest::newRow("dot-dot path") << "f.txt" << "../outside" << "1" << "";
    // Judged by where the path leads: a/b goes down two folders and the three dot-dots climb
    // three, which ends one level above the program folder.
    QTest::newRow("inner dot-dot") << "f.txt" << "a/b/../../../outside" << "1" << "";
    QTest::newRow("backslash dot-dot") << "f.txt" << "a\\..\\..\\outside" << "1" << "";
    QTest::newRow("dot-dot path for package") << "f.txt" << ".." << "0" << "";
    QTest::newRow("type 2") << "f.txt" << "" << "2" << "";
    QTest::newRow("type word") << "f.txt" << "" << "exe" << "";
    QTest::newRow("type empty") << "f.txt" << "" << "" << "";
#ifdef Q_OS_UNIX
    QTest::newRow("folder link leading out") << "f.txt" << "out" << "1" << "linkDirOut";
    // The folders new/deeper do not exist, so the check has to resolve the nearest existing
    // parent, the link. Otherwise the missing folders would be created on the far side of it.
    QTest::newRow("missing folder below link leading out") << "f.txt" << "out/new/deeper" << "1" << "linkDirOut";
    QTest::newRow("dangling folder link") << "f.txt" << "gone/x" << "1" << "danglingDir";
    QTest::newRow("target link leading out") << "f.txt" << "" << "1" << "linkTargetOut";
    QTest::newRow("source link leading out") << "f.txt" << "" << "1" << "linkSourceOut";
    QTest::newRow("package link leading out") << "f.txt" << "" << "0" << "linkSourceOut";
#endif
    QTest::newRow("file in the way of a folder") << "f.txt" << "blocker/sub" << "1" << "fileBlocks";
    QTest::newRow("folder in the way of the target") << "f.txt" << "" << "1" << "dirBlocks";
}

void UpdaterTest::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, type);
    QFETCH(QString, setup);
    // Changes only the absolute path row; the other paths do not contain the marker.
    path.replace("@OUTSIDE@", outside());

    // Every plausible source exists and would leave a trace when run.
    QVERIFY(FileTree::writeFile(temp() + "/f.txt", markerScript(), true));
    QVERIFY(FileTree::writeFile(outside() + "/p.sh", markerScript(), true));
    QVERIFY(FileTree::writeFile(outside() + "/f.txt", "victim"));
    QVERIFY(FileTree::writeFile(temp() + "/sub/f.txt", markerScript(), true));

    if (setup == "linkDirOut")
        QVERIFY(QFile::link(outside(), prog() + "/out"));
    else if (setup == "danglingDir")
        QVERIFY(QFile::link(m_root->path() + "/nowhere", prog() + "/gone"));
    else if (setup == "linkTargetOut")
        QVERIFY(QFile::link(outside() + "/f.txt", prog() + "/f.txt"));
    else if (setup == "linkSourceOut") {
        // Replaces the download by a link to an executable script outside. As a package it would
        // run and leave the marker, as a plain file it would copy foreign content.
        QVERIFY(QFile::remove(temp() + "/f.txt"));
        QVERIFY(QFile::link(outside() + "/p.sh", temp() + "/f.txt"));
    } else if (setup == "fileBlocks")
        QVERIFY(FileTree::writeFile(prog() + "/blocker", "plain file"));
    else if (setup == "dirBlocks")
        QVERIFY(QDir().mkpath(prog() + "/f.txt/inner"));

    // Taken after the setup and over the whole root, so it covers the outside folder, the marker
    // and the links as well as the program folder.
    const auto before = FileTree::snapshot(m_root->path());
    Updater updater(prog());
    UpdateEntry entry;
    entry.name = name;
    entry.path = path;
    entry.type = UpdateEntry::typeFromText(type);
    QCOMPARE(updater.install(entry), Updater::Refused);
    QCOMPARE(FileTree::snapshot(m_root->path()), before);

    // The same entry through the whole program changes nothing either, and
    // fails: the status and the note for the client's start say so.
    QCOMPARE(Updater::run({name, path, type}, prog()), int(Updater::NotInstalled));
    // The prefix "refused: " has 9 characters, so a size above 20 demands at least 12 more that
    // give a reason. The note is taken before the last snapshot, so taking it must leave no trace
    // of it in the tree.
    const QString note = UpdateJournal(prog()).takeNote();
    QVERIFY2(note.startsWith("refused: ") && note.size() > 20, qPrintable(note));
    QCOMPARE(FileTree::snapshot(m_root->path()), before);
}

void UpdaterTest::failedCopyKeepsOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("source missing") << "missing";
#ifdef Q_OS_UNIX
    QTest::newRow("write fails part way") << "fileSizeLimit";
#endif
}

void UpdaterTest::failedCopyKeepsOldFile()
{
    QFETCH(QString, failure);
    QVERIFY(FileTree::writeFile(prog() + "/lib/big.dat", "old contents"));
    // 512 KiB is eight times the limit of 64 KiB, so the copy starts well and breaks off part way.
    // In the other row the file is not written at all.
    if (failure != "missing")
        QVERIFY(FileTree::writeFile(temp() + "/big.dat", QByteArray(512 * 1024, 'n')));
    const auto before = FileTree::snapshot(prog() + "/lib");

    Updater updater(prog());
    UpdateEntry entry;
    entry.name = "big.dat";
    entry.path = "lib";
    entry.type = UpdateEntry::PlainFile;

    // Starts as the value the test does not expect, so an install that was never called cannot
    // pass for a failed one.
    Updater::Outcome outcome = Updater::Copied;
    QVERIFY(withFileSizeLimit(failure == "fileSizeLimit", [&] { outcome = updater.install(entry); }));

    QCOMPARE(outcome, Updater::Failed);
    // Compares the folder and not just the file, so that a half-written copy left beside the old
    // file counts as a failure too.
    QCOMPARE(FileTree::snapshot(prog() + "/lib"), before);
    QCOMPARE(FileTree::readFile(prog() + "/lib/big.dat"), QByteArray("old contents"));
}

// Three files of one version, the second of which cannot be installed:
// none of them is, and the program folder is as it was.
void UpdaterTest::setIsInstalledWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("outcome");
    QTest::newRow("source missing") << "missing" << int(Updater::Failed);
    QTest::newRow("folder in the way of the target") << "dirBlocks" << int(Updater::Refused);
#ifdef Q_OS_UNIX
    QTest::newRow("target link leading out") << "linkTargetOut" << int(Updater::Refused);
    QTest::newRow("write fails part way") << "fileSizeLimit" << int(Updater::Failed);
#endif
    QTest::newRow("nothing fails") << "" << int(Updater::Copied);
}

void UpdaterTest::setIsInstalledWholeOrNotAtAll()
{
    QFETCH(QString, failure);
    QFETCH(int, outcome);
    QVERIFY(FileTree::writeFile(prog() + "/a.dll", "old a"));
    QVERIFY(FileTree::writeFile(prog() + "/lib/c.dll", "old c"));
    QVERIFY(FileTree::writeFile(temp() + "/a.dll", "new a"));
    QVERIFY(FileTree::writeFile(temp() + "/c.dll", "new c"));
    if (failure != "missing")
        QVERIFY(FileTree::writeFile(temp() + "/b.dat", QByteArray(512 * 1024, 'b')));
    if (failure == "dirBlocks")
        QVERIFY(QDir().mkpath(prog() + "/data/b.dat/inner"));
    // The link points to a file that does not exist outside, so following it would create one
    // there instead of replacing something.
    if (failure == "linkTargetOut") {
        QVERIFY(QDir().mkpath(prog() + "/data"));
        QVERIFY(QFile::link(outside() + "/b.dat", prog() + "/data/b.dat"));
    }
    const auto before = FileTree::snapshot(prog());

    const QList<UpdateEntry> entries =
        UpdateEntry::listFromArguments({"a.dll", "", "1", "b.dat", "data/new", "1", "c.dll", "lib", "1"});
    // Normally the second entry goes to data/new, which is missing and would have to be created.
    // The two blocked rows put their obstacle at data/b.dat, so their entry must aim at data to
    // meet it.
    QList<UpdateEntry> set = entries;
    if (failure == "dirBlocks" || failure == "linkTargetOut")
        set[1].path = "data";
    Updater updater(prog());
    QVector<Updater::Outcome> outcomes;
    QVERIFY(withFileSizeLimit(failure == "fileSizeLimit", [&] { outcomes = updater.installAll(set); }));

    if (outcome == Updater::Copied) {
        QCOMPARE(outcomes, QVector<Updater::Outcome>(3, Updater::Copied));
        QCOMPARE(FileTree::readFile(prog() + "/a.dll"), QByteArray("new a"));
        QCOMPARE(FileTree::readFile(prog() + "/data/new/b.dat"), QByteArray(512 * 1024, 'b'));
        QCOMPARE(FileTree::readFile(prog() + "/lib/c.dll"), QByteArray("new c"));
        // Three new tree entries: the folders data and data/new, and b.dat in it. a.dll and
        // lib/c.dll were there before and only change content, so one more entry would be a
        // leftover.
        QCOMPARE(FileTree::snapshot(prog()).size(), before.size() + 3);
        return;
    }
    // A file refused by its checks withholds the others before anything
    // is written; one whose copy fails takes the staged ones back with it.
    const bool checkedFirst = failure != "fileSizeLimit";
    QCOMPARE(outcomes.at(1), Updater::Outcome(outcome));
    QCOMPARE(outcomes.at(0), checkedFirst ? Updater::Withheld : Updater::Failed);
    QCOMPARE(outcomes.at(2), checkedFirst ? Updater::Withheld : Updater::Failed);
    QCOMPARE(FileTree::snapshot(prog()), before);
}

// A journal this program did not write (cut, or naming a place outside the
// program folder) is never acted upon: the files it names stay as they are.
void UpdaterTest::journalThatDoesNotReadIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("journal");
    // A valid opening shared by the first six rows, so that each is rejected for its file line or
    // its missing end and not for its header.
    const QByteArray head = "orvoupdate install\nreplacing\n";
    QTest::newRow("climbing") << head + "file ../outside/f.txt\nend\n";
    // %2E%2E decodes to two dots and, further down, %5C to a backslash. Names have to be checked
    // after decoding, or these would slip past a check of the raw text.
    QTest::newRow("climbing, encoded") << head + "file %2E%2E/outside/f.txt\nend\n";
    QTest::newRow("absolute") << head + "file @OUTSIDE@/f.txt\nend\n";
    QTest::newRow("drive") << head + "file C:/f.txt\nend\n";
    QTest::newRow("backslash") << head + "file a%5Cf.txt\nend\n";
    QTest::newRow("cut before its end") << head + "file f.txt\n";
    QTest::newRow("another state") << QByteArray("orvoupdate install\nfinishing\nfile f.txt\nend\n");
    QTest::newRow("another kind") << QByteArray("orvoupdate\nreplacing\nfile f.txt\nend\n");
    QTest::newRow("empty") << QByteArray();
}

void UpdaterTest::journalThatDoesNotReadIsLeftAlone()
{
    QFETCH(QByteArray, journal);
    journal.replace("@OUTSIDE@", outside().toUtf8());
    // Both places get an old file and a new one beside it under the updater's working name, so a
    // journal acted upon would have something to move and the snapshot would show it.
    QVERIFY(FileTree::writeFile(outside() + "/f.txt", "victim"));
    QVERIFY(FileTree::writeFile(outside() + "/.f.txt.orvoupdate-new", "new"));
    QVERIFY(FileTree::writeFile(prog() + "/f.txt", "old"));
    QVERIFY(FileTree::writeFile(prog() + "/.f.txt.orvoupdate-new", "new"));
    QVERIFY(FileTree::writeFile(prog() + "/orvoupdate.journal", journal));
    const auto before = FileTree::snapshot(m_root->path());
    UpdateJournal::Plan plan;
    QVERIFY(!UpdateJournal::decode(journal, &plan));
    // Qt Test fails the row if this warning does not appear, so the journal has to be rejected
    // aloud. It must be announced before the call that prints it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("install journal not understood"));
    // The journal file itself is part of the compared tree, so settle may neither delete nor
    // rewrite what it could not read.
    QVERIFY(!UpdateJournal::settle(prog()));
    QCOMPARE(FileTree::snapshot(m_root->path()), before);
}

void UpdaterTest::copyTakesSourcePermissions()
{
#ifndef Q_OS_UNIX
    QSKIP("execute permission bits are a Unix notion");
#endif
    // Covers both directions: tool is executable and must stay so in a new folder, while data is
    // not and must take the bit away from the executable file it replaces.
    QVERIFY(FileTree::writeFile(temp() + "/tool", "#!/bin/sh\n", true));
    QVERIFY(FileTree::writeFile(temp() + "/data", "plain"));
    QVERIFY(FileTree::writeFile(prog() + "/data", "old", true));
    QCOMPARE(Updater::run({"tool", "bin", "1", "data", "", "1"}, prog()), 0);
    QVERIFY(QFileInfo(prog() + "/bin/tool").isExecutable());
    QVERIFY(!QFileInfo(prog() + "/data").isExecutable());
    QCOMPARE(FileTree::readFile(prog() + "/data"), QByteArray("plain"));
}

void UpdaterTest::packagesRunInOrderAndAreWaitedFor()
{
#ifndef Q_OS_UNIX
    QSKIP("test packages are shell scripts");
#endif
    const QByteArray log = m_root->path().toUtf8() + "/log";
    const QByteArray p = prog().toUtf8();
    // The package looks at the program folder when it starts and again
    // after a pause, and records what it saw.
    const QByteArray setup =
        "#!/bin/sh\n"
        "seen() { if [ -e '" + p + "/'\"$1\" ]; then echo \"$1=yes\"; else echo \"$1=no\"; fi; }\n"
        "{ seen first.txt; seen second.txt; } >> '" + log + "'\n"
        "sleep 0.3\n"
        "{ seen second.txt; echo setup-done; } >> '" + log + "'\n";
    const QByteArray failing =
        "#!/bin/sh\necho failing-ran >> '" + log + "'\nexit 3\n";
    // Names a shell would take apart.
    const QString setupName = QStringLiteral("setup v2;touch pwned $(id).sh");

    QVERIFY(FileTree::writeFile(temp() + "/first.txt", "1"));
    QVERIFY(FileTree::writeFile(temp() + '/' + setupName, setup, true));
    QVERIFY(FileTree::writeFile(temp() + "/second.txt", "2"));
    QVERIFY(FileTree::writeFile(temp() + "/failing.sh", failing, true));
    QVERIFY(FileTree::writeFile(temp() + "/noexec.bin", "not runnable"));
    QVERIFY(FileTree::writeFile(temp() + "/third.txt", "3"));

    const QList<UpdateEntry> entries = UpdateEntry::listFromArguments({
        "first.txt", "", "1",
        setupName, "whatever", "0",
        "second.txt", "", "1",
        "failing.sh", "", "0",
        "noexec.bin", "", "0",
        "third.txt", "", "1"});
    Updater updater(prog());
    const QVector<Updater::Outcome> outcomes = updater.installAll(entries);

    // A package that ran counts as Ran even with exit status 3. One that cannot be started is
    // Failed, yet third.txt after it is still copied, so neither stops the list.
    QCOMPARE(outcomes, (QVector<Updater::Outcome>{Updater::Copied, Updater::Ran, Updater::Copied,
                                                   Updater::Ran, Updater::Failed, Updater::Copied}));
    QCOMPARE(FileTree::readFile(QString::fromUtf8(log)),
             QByteArray("first.txt=yes\nsecond.txt=no\nsecond.txt=no\nsetup-done\nfailing-ran\n"));
    QCOMPARE(FileTree::readFile(prog() + "/third.txt"), QByteArray("3"));
    QVERIFY(!QFile::exists(prog() + "/pwned"));
    QVERIFY(!QFile::exists(QDir::currentPath() + "/pwned"));
    // The path of a package is checked but not used as a target, so no folder of that name may
    // appear.
    QVERIFY(!QFile::exists(prog() + "/whatever"));
}

void UpdaterTest::pluginFolderIsFoundWithoutApplication()
{
    // The updater asks before its application object exists; the answer
    // must be the executable's folder, not the current directory.
    const QString saved = QDir::currentPath();
    // Moves away from the executable's folder, so that an answer taken from the current directory
    // would differ from the right one.
    QVERIFY(QDir::setCurrent(m_root->path()));
    const QString dir = ExecutableLocation::directory();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the process in a folder that cleanup deletes.
    QDir::setCurrent(saved);
    QCOMPARE(dir, QCoreApplication::applicationDirPath());
}

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
