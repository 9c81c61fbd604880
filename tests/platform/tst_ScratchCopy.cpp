// The private copies Qt's INI parser reads: a name never used before, the
// file there while the copy lives and gone after, and none of it on the
// disk the settings themselves are on, where another program's syncs would
// hold the window while a copy is made or removed.
#include "ConfinedSettings.h"
#include "KillAtCall.h"
#include "ScratchCopy.h"
#include "SettingsWriter.h"
#include "TestSeed.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

#include <sys/vfs.h>

namespace {
bool onTmpfs(const QString &path)
{
    struct statfs fs;
    return ::statfs(QFile::encodeName(path).constData(), &fs) == 0 && fs.f_type == 0x01021994;
}

// What a run of the program does to settings of a scene: read, change one
// key, read again, and the writer's own parse of the bytes.
int changeSettings(const char *root)
{
    ConfinedSettings settings(QFile::decodeName(root), QStringLiteral("runtime.ini"));
    QString why;
    if (!settings.change({{QStringLiteral("Language/current"), QStringLiteral("zh_CN")}}, &why)) {
        fprintf(stderr, "not changed: %s\n", qPrintable(why));
        return 1;
    }
    ConfinedSettings again(QFile::decodeName(root), QStringLiteral("runtime.ini"));
    QSettings::Status status = QSettings::NoError;
    const QVariantMap values = SettingsWriter::valuesOf("[a]\nb=1\n", nullptr, &status);
    const bool right = again.value(QStringLiteral("Language/current")).toString() == QLatin1String("zh_CN")
                       && again.value(QStringLiteral("Screen/kept")).toString() == QLatin1String("yes")
                       && values.value(QStringLiteral("a/b")).toString() == QLatin1String("1");
    return right ? 0 : 2;
}
}

class TestScratchCopy : public QObject
{
    Q_OBJECT

private slots:
    // Generated runs of copies made and dropped in any order against a
    // model of the names handed out and the copies alive.
    void namesAreNewAndFilesLiveWithTheirCopy()
    {
        QRandomGenerator random(testSeed());
        QSet<QString> given;
        std::map<int, std::unique_ptr<ScratchCopy>> alive;
        std::map<int, QByteArray> holds;
        std::vector<QString> dropped;
        int next = 0;
        for (int step = 0; step < 400; ++step) {
            if (alive.empty() || random.bounded(3) != 0) {
                QByteArray bytes;
                if (random.bounded(4) != 0)
                    bytes = "[s]\nk=" + QByteArray::number(step) + "\n";
                auto copy = std::make_unique<ScratchCopy>(bytes);
                QVERIFY(copy->isValid());
                QVERIFY2(!given.contains(copy->path()), qPrintable(copy->path()));
                given.insert(copy->path());
                holds[next] = bytes;
                alive[next++] = std::move(copy);
            } else {
                auto it = std::next(alive.begin(), random.bounded(int(alive.size())));
                dropped.push_back(it->second->path());
                holds.erase(it->first);
                alive.erase(it);
            }
            for (const auto &entry : alive) {
                const QByteArray &bytes = holds.at(entry.first);
                const QString path = entry.second->path();
                if (bytes.isEmpty()) {
                    QVERIFY(!QFile::exists(path));
                } else {
                    QFile file(path);
                    QVERIFY(file.open(QIODevice::ReadOnly));
                    QCOMPARE(file.readAll(), bytes);
                }
            }
        }
        for (const QString &path : dropped)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        // A copy Qt wrote, and its lock file, go with it.
        QString written;
        {
            ScratchCopy empty;
            written = empty.path();
            QSettings settings(written, QSettings::IniFormat);
            settings.setValue(QStringLiteral("x"), 1);
            settings.sync();
            QVERIFY(QFile::exists(written));
        }
        QVERIFY(!QFile::exists(written));
        QVERIFY(!QFile::exists(written + QStringLiteral(".lock")));
    }

    // A program's own runtime folder and temporary folder on the same disk
    // as the settings, a memory file system beside them: the copies go to
    // memory, and on the disk only the settings file itself is touched.
    void changingSettingsTouchesOnlyTheirFileOnDisk()
    {
        if (!onTmpfs(QStringLiteral("/dev/shm")))
            QFAIL("this machine has no tmpfs at /dev/shm");
        // Below the build tree, which is on a disk, not in memory.
        QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/scratch-disk-XXXXXX"));
        QVERIFY(disk.isValid());
        QVERIFY2(!onTmpfs(disk.path()), "the build tree is on a memory file system");
        const QString root = disk.filePath(QStringLiteral("scene"));
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QDir().mkpath(disk.filePath(QStringLiteral("tmp"))));
        QVERIFY(QDir().mkpath(disk.filePath(QStringLiteral("run"))));
        {
            QFile ini(root + QStringLiteral("/runtime.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Screen]\nkept=yes\n");
        }
        const QString trace = disk.filePath(QStringLiteral("calls.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), disk.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), disk.filePath(QStringLiteral("run")));
        QProcess run;
        run.setProcessEnvironment(KillAtCall::armed(env, 0, disk.path(), trace));
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--change"), root});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        const QStringList calls = KillAtCall::calls(trace);
        QVERIFY(!calls.isEmpty());
        for (const QString &call : calls) {
            const QStringList parts = call.split(QLatin1Char(' '));
            for (int i = 1; i < parts.size(); ++i)
                QVERIFY2(parts.at(i) == root || parts.at(i).startsWith(root + QLatin1Char('/')), qPrintable(call));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--change") == 0) {
        QCoreApplication app(argc, argv);
        return changeSettings(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestScratchCopy test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ScratchCopy.moc"
