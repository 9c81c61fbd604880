#include "FileTree.h"
#include "NeededTool.h"
#include "RefusingDisk.h"
#include "TestSeed.h"
#include "UpdateJournal.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <future>
#include <vector>
#include <sys/types.h>
#include <unistd.h>

// Runs the built program from a copy in a temporary program folder.
class OrvoupdateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void malformedCommandLineTouchesNothing_data();
    void malformedCommandLineTouchesNothing();
    void installsIntoItsOwnFolder();
    void killedInstallLeavesOneWholeVersion();
    void refusedWriteIsToldAndTakenBack_data();
    void refusedWriteIsToldAndTakenBack();

private:
    QString prog() const { return m_root->path() + QStringLiteral("/prog"); }
    QString temp() const { return prog() + QStringLiteral("/updateTemp"); }
    int runUpdater(const QStringList &args, const QString &workingDir, qint64 *elapsedMs = nullptr);

    QTemporaryDir *m_root = nullptr;
};

void OrvoupdateTest::initTestCase()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY2(QFile::exists(QStringLiteral(ORVOUPDATE_BINARY)), ORVOUPDATE_BINARY);
}

void OrvoupdateTest::init()
{
    m_root = new QTemporaryDir;
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(temp()));
    QVERIFY(QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), prog() + "/orvoupdate"));
}

void OrvoupdateTest::cleanup()
{
    delete m_root;
    m_root = nullptr;
}

int OrvoupdateTest::runUpdater(const QStringList &args, const QString &workingDir, qint64 *elapsedMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(prog() + "/orvoupdate", args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void OrvoupdateTest::malformedCommandLineTouchesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("two") << QStringList{"a.txt", ""};
    QTest::newRow("four") << QStringList{"a.txt", "", "1", "b.txt"};
    QTest::newRow("five") << QStringList{"a.txt", "", "1", "b.txt", "sub"};
}

void OrvoupdateTest::malformedCommandLineTouchesNothing()
{
    QFETCH(QStringList, args);
    QVERIFY(FileTree::writeFile(temp() + "/a.txt", "a"));
    QVERIFY(FileTree::writeFile(temp() + "/b.txt", "b"));
    const auto before = FileTree::snapshot(m_root->path());

    qint64 elapsed = 0;
    QCOMPARE(runUpdater(args, prog(), &elapsed), 0);
    // The pause for the client to quit comes first, whatever the arguments.
    QVERIFY2(elapsed >= 500, qPrintable(QString::number(elapsed)));
    QCOMPARE(FileTree::snapshot(m_root->path()), before);
}

void OrvoupdateTest::installsIntoItsOwnFolder()
{
    const QString elsewhere = m_root->path() + "/elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    const QString name = QString::fromUtf8("更新 說明.txt");
    QVERIFY(FileTree::writeFile(temp() + "/core.dll", "core"));
    QVERIFY(FileTree::writeFile(temp() + '/' + name, "notes"));
    QVERIFY(FileTree::writeFile(prog() + "/core.dll", "old core"));
    QVERIFY(FileTree::writeFile(temp() + "/setup.sh",
                                "#!/bin/sh\nsleep 0.2\necho installed > '" + prog().toUtf8() + "/installed'\nexit 7\n",
                                true));
    QVERIFY(FileTree::writeFile(temp() + "/odd.sh",
                                "#!/bin/sh\necho ran > '" + prog().toUtf8() + "/odd-ran'\n", true));

    const QStringList args{"core.dll", "", "1",
                           name, QString::fromUtf8("文档/help"), "1",
                           "setup.sh", "", "0",
                           "odd.sh", "", "x",
                           "core.dll", "../elsewhere", "1"};
    // Two entries are refused: the program says so.
    QCOMPARE(runUpdater(args, elsewhere), 1);
    QVERIFY(FileTree::readFile(prog() + "/orvoupdate.outcome").startsWith("refused: "));

    QCOMPARE(FileTree::readFile(prog() + "/core.dll"), QByteArray("core"));
    QCOMPARE(FileTree::readFile(prog() + QString::fromUtf8("/文档/help/") + name), QByteArray("notes"));
    QCOMPARE(FileTree::readFile(prog() + "/installed"), QByteArray("installed\n"));
    QVERIFY(!QFile::exists(prog() + "/odd-ran"));
    // Nothing lands in the current directory or next to the program folder.
    QVERIFY(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

namespace {
const qint64 kFileSize = 200LL * 1000 * 1000;

// Bytes that tell every file of every version apart, at any offset.
QByteArray versionBytes(const QByteArray &file, char version, qint64 offset, int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint64 x = qHash(file) * 0x9E3779B97F4A7C15ull + quint64(version) + quint64(offset / 8) * 0xBF58476D1CE4E5B9ull;
    quint64 *words = reinterpret_cast<quint64 *>(out.data());
    for (int i = 0; i < size / 8; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        words[i] = x;
    }
    return out;
}

const int kBlock = 4 * 1024 * 1024;

// Writes one version's file.
bool writeVersionFile(const QString &path, const QByteArray &file, char version)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (qint64 at = 0; at < kFileSize; at += kBlock) {
        const QByteArray bytes = versionBytes(file, version, at, int(qMin<qint64>(kBlock, kFileSize - at)));
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// The version a file holds whole, compared byte for byte with both: 'A',
// 'B', '-' when it is missing, '?' when it is neither.
char versionOf(const QString &path, const QByteArray &file)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return '-';
    if (in.size() != kFileSize)
        return '?';
    char candidate = 0;
    for (qint64 at = 0; at < kFileSize; at += kBlock) {
        const int n = int(qMin<qint64>(kBlock, kFileSize - at));
        const QByteArray bytes = in.read(n);
        if (bytes.size() != n)
            return '?';
        // Every block of one version differs from the other's: the first
        // tells which one the rest must be.
        if (!candidate)
            candidate = bytes == versionBytes(file, 'A', at, n) ? 'A' : 'B';
        if (bytes != versionBytes(file, candidate, at, n))
            return '?';
    }
    return candidate;
}
} // namespace

// An update of three files of 200 MB (two replace old ones, one is new in
// a new folder), installed by the program and killed at random moments:
// once the start the client makes (or the updater's own next start) has
// run, the folder holds the old version whole or the new one whole, with
// nothing of the install left beside it.
void OrvoupdateTest::killedInstallLeavesOneWholeVersion()
{
    struct File {
        QByteArray name;
        QString folder;
        bool inOld;
    };
    QVector<File> files{{"Orvo", QString(), true},
                        {"libcore.so", QStringLiteral("lib"), true},
                        {"libx.so", QStringLiteral("plugins/extra"), false}};
    const QString pristine = m_root->path() + "/old";
    auto target = [&](const File &f) {
        return prog() + '/' + (f.folder.isEmpty() ? QString() : f.folder + '/') + QString::fromLatin1(f.name);
    };
    QStringList args;
    for (const File &f : files) {
        QVERIFY(writeVersionFile(temp() + '/' + QString::fromLatin1(f.name), f.name, 'B'));
        if (f.inOld)
            QVERIFY(writeVersionFile(pristine + '/' + QString::fromLatin1(f.name), f.name, 'A'));
        args << QString::fromLatin1(f.name) << f.folder << "1";
    }
    QVERIFY(QDir().mkpath(prog() + "/plugins"));
    // The old version is put back by links to its files: the updater never
    // writes into an installed file, it replaces it.
    auto putBackOld = [&] {
        for (const File &f : files) {
            QFile::remove(target(f));
            if (!f.inOld)
                continue;
            const QByteArray from = QFile::encodeName(pristine + '/' + QString::fromLatin1(f.name));
            if (!QDir().mkpath(QFileInfo(target(f)).path())
                || ::link(from.constData(), QFile::encodeName(target(f)).constData()) != 0)
                return false;
        }
        QDir(prog()).rmdir("plugins/extra");
        return true;
    };
    QVERIFY(putBackOld());

    // What the folder holds: "old", "new" or what is wrong with it.
    auto version = [&]() -> QString {
        int olds = 0, news = 0;
        QStringList wrong;
        // The three files at once.
        std::vector<std::future<char>> held;
        for (const File &f : files)
            held.push_back(std::async(std::launch::async, versionOf, target(f), f.name));
        for (int i = 0; i < files.size(); ++i) {
            const File &f = files.at(i);
            const char v = held.at(size_t(i)).get();
            const bool isNew = v == 'B';
            const bool isOld = f.inOld ? v == 'A' : v == '-';
            news += isNew;
            olds += isOld;
            if (!isNew && !isOld)
                wrong << QString::fromLatin1(f.name);
        }
        if (!wrong.isEmpty())
            return "neither version: " + wrong.join(',');
        if (olds == files.size())
            return "old";
        if (news == files.size())
            return "new";
        return QStringLiteral("a mix: %1 old, %2 new").arg(olds).arg(news);
    };
    // Anything of the install beside the files.
    auto leftovers = [&] {
        QStringList out;
        QDirIterator it(prog(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.contains("orvoupdate-") || name.contains("orvoupdate.journal"))
                out << it.filePath();
        }
        return out;
    };

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // One whole install first: how long it takes, and that it installs.
    QElapsedTimer timer;
    qint64 whole = 0;
    {
        QProcess run;
        run.setProcessEnvironment(env);
        timer.start();
        run.start(prog() + "/orvoupdate", args);
        QVERIFY(run.waitForFinished(600000));
        whole = timer.elapsed();
        QCOMPARE(version(), QStringLiteral("new"));
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(putBackOld());
        QCOMPARE(version(), QStringLiteral("old"));
    }

    const quint32 seed = testSeed();
    QRandomGenerator random(seed);
    QMap<QString, int> seen;
    const int kills = 30;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess run;
        run.setProcessEnvironment(env);
        timer.start();
        run.start(prog() + "/orvoupdate", args);
        QVERIFY(run.waitForStarted(60000));
        const int kind = kill % 3;
        if (kind == 0) {
            // As soon as the journal says every file is staged: the moment
            // the old files are being replaced.
            QFile journal(prog() + "/orvoupdate.journal");
            while (!run.waitForFinished(0) && run.state() == QProcess::Running) {
                if (journal.open(QIODevice::ReadOnly)) {
                    const bool replacing = journal.readAll().contains("\nreplacing\n");
                    journal.close();
                    if (replacing)
                        break;
                }
            }
        } else if (kind == 1) {
            // Once a random share of the new bytes is staged.
            const qint64 share = qint64(random.bounded(quint32(files.size() * kFileSize / 1000))) * 1000;
            auto staged = [&] {
                qint64 bytes = 0;
                for (const File &f : files)
                    bytes += QFileInfo(UpdateJournal::stagedPath(target(f))).size();
                return bytes;
            };
            while (staged() < share && !run.waitForFinished(1) && run.state() == QProcess::Running) {
            }
        } else {
            // Anywhere from the start to the end of an install.
            const qint64 at = qint64(random.bounded(quint32(whole + 1)));
            while (timer.elapsed() < at && run.state() == QProcess::Running)
                run.waitForFinished(int(qMax<qint64>(1, at - timer.elapsed())));
        }
        if (run.state() == QProcess::Running) {
            ::kill(pid_t(run.processId()), SIGKILL);
            QVERIFY(run.waitForFinished(60000));
        }
        const qint64 killedAt = timer.elapsed();
        // What an install takes with the page cache as it is by now.
        if (run.exitStatus() == QProcess::NormalExit)
            whole = qMin(whole, killedAt);
        const bool journalLeft = QFile::exists(prog() + "/orvoupdate.journal");

        // The next start: the client's, or the updater's own (without
        // anything to install).
        if (kill % 2 == 0) {
            QVERIFY(UpdateJournal::settle(prog()));
        } else {
            QProcess next;
            next.setProcessEnvironment(env);
            next.start(prog() + "/orvoupdate", QStringList());
            QVERIFY(next.waitForFinished(600000));
        }
        const QString after = version();
        QVERIFY2(after == "old" || after == "new",
                 qPrintable(QStringLiteral("kill %1 at %2 ms of %3 (kind %4, journal %5): %6")
                                .arg(kill).arg(killedAt).arg(whole).arg(kind).arg(journalLeft).arg(after)));
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(!QFileInfo::exists(prog() + "/plugins/extra") || after == "new");
        static const char *const kinds[] = {"replacing", "staging", "anywhere"};
        seen[QStringLiteral("%1, %2, %3").arg(kinds[kind], journalLeft ? "journal left" : "no journal", after)] += 1;
        QVERIFY(putBackOld());
    }
    QStringList counts;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        counts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    qInfo("%d kills over installs of %lld ms; %s", kills, whole, qPrintable(counts.join("; ")));
}

REFUSING_DISK_ISOLATE_AT_LOAD();

void OrvoupdateTest::refusedWriteIsToldAndTakenBack_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("noted");
    QTest::newRow("full") << "full" << "no space left on the disk" << true;
    // Where nothing can be written the note cannot be either.
    QTest::newRow("read-only") << "read-only" << "the disk is read-only" << false;
    QTest::newRow("no permission") << "permission" << "permission denied" << false;
}

// An install the disk refuses is taken back whole, ends with a failure
// status, and names the cause: on its error output and, where the folder
// takes it, in the note the client's next start logs.
void OrvoupdateTest::refusedWriteIsToldAndTakenBack()
{
    QFETCH(QString, disk);
    QFETCH(QString, cause);
    QFETCH(bool, noted);
    REFUSING_DISK_OR_SKIP();
    const QString tiny = m_root->path() + "/tiny";
    const qint64 binary = QFileInfo(QStringLiteral(ORVOUPDATE_BINARY)).size();
    const int newSize = 256 * 1024;
    RefusingDisk::Mount mount(tiny, int(binary) + 2 * newSize + 64 * 4096);
    QVERIFY2(mount.ok(), qPrintable(mount.error()));
    const QString folder = tiny + "/prog";
    QVERIFY(QDir().mkpath(folder + "/updateTemp"));
    QVERIFY(QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), folder + "/orvoupdate"));
    QVERIFY(FileTree::writeFile(folder + "/Orvo", "old program", true));
    QVERIFY(FileTree::writeFile(folder + "/lib/core.so", "old core"));
    QVERIFY(FileTree::writeFile(folder + "/updateTemp/Orvo", QByteArray(newSize, 'p'), true));
    QVERIFY(FileTree::writeFile(folder + "/updateTemp/core.so", "new core"));
    const auto before = FileTree::snapshot(folder);
    if (disk == "full") {
        // Room for the journal and the small file, not for the program.
        QVERIFY(RefusingDisk::fillUp(tiny, 8));
    } else if (disk == "read-only") {
        QString error;
        QVERIFY2(RefusingDisk::mountReadOnly(folder, &error), qPrintable(error));
    }
    const QStringList args{"core.so", "lib", "1", "Orvo", "", "1"};
    QString program = folder + "/orvoupdate";
    QStringList arguments = args;
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (disk == "permission") {
        QVERIFY(QFile::setPermissions(folder, readOnly));
        QVERIFY(QFile::setPermissions(folder + "/lib", readOnly));
        if (geteuid() == 0) {
            // Root writes anywhere: the updater runs as nobody, who may
            // read the folder but not write it.
            program = QStandardPaths::findExecutable("setpriv");
            if (program.isEmpty())
                NEEDED_TOOL_OR_SKIP("setpriv (util-linux) is not installed");
            QVERIFY(QFile::setPermissions(m_root->path(), readOnly | QFileDevice::WriteOwner));
            arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", folder + "/orvoupdate"} + args;
        }
    }

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.start(program, arguments);
    QVERIFY(run.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(run.readAllStandardError());
    if (disk == "read-only")
        RefusingDisk::unmount(folder);
    else if (disk == "full")
        QVERIFY(RefusingDisk::makeRoom(tiny));
    else
        QVERIFY(QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner)
                && QFile::setPermissions(folder + "/lib", readOnly | QFileDevice::WriteOwner));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(said.contains(cause), qPrintable(said));
    QVERIFY2(!said.contains("Unknown error"), qPrintable(said));

    auto after = FileTree::snapshot(folder);
    after.remove("orvoupdate.outcome");
    QCOMPARE(after, before);
    const QString note = UpdateJournal(folder).takeNote();
    if (noted)
        QVERIFY2(note.startsWith("rolled back: ") && note.contains(cause) && note.contains("Orvo"), qPrintable(note));
    else
        QCOMPARE(note, QString());
}

QTEST_GUILESS_MAIN(OrvoupdateTest)
#include "OrvoupdateTest.moc"
