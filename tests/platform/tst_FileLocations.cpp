// Where the client keeps its files: beside a program folder it may write,
// in the user's XDG folders for an installed one (a folder it may not
// write, or an installed tree), and scenes in xdg-user-dirs' documents.
#include "FileLocations.h"
#include "RefusingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An XDG base folder as the suite's environment sets it, or its default.
QString env(const char* name)
{
    const QString set = qEnvironmentVariable(name);
    if (!set.isEmpty())
        return set;
    const QByteArray n(name);
    return QDir::homePath() + (n == "XDG_CONFIG_HOME" ? "/.config" : n == "XDG_CACHE_HOME" ? "/.cache" : "/.local/share");
}

} // namespace

class TestFileLocations : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

private slots:
    void init()
    {
        qunsetenv("XDG_STATE_HOME");
        QFile::remove(env("XDG_CONFIG_HOME") + "/dunmarsh/network.config");
        QFile::remove(env("XDG_CONFIG_HOME") + "/user-dirs.dirs");
    }

    // A program folder that may be written keeps everything where it was:
    // the names resolve in the current folder (the program's, once main
    // changed to it), the logs under the folder it was started from.
    void writableFolderKeepsFilesBeside()
    {
        const QString program = m_root.filePath("build/src/app/Src");
        QVERIFY(QDir().mkpath(program));
        const FileLocations files(program, "/start/here");
        QVERIFY(files.besideProgram());
        QVERIFY(FileLocations::keepsFilesBeside(program));
        QCOMPARE(files.networkConfig(), QString("network.config"));
        QCOMPARE(files.localCache(), QString("HistoryInfo.sqlite"));
        QCOMPARE(files.logFolder(), QString("/start/here/logs"));
        QCOMPARE(files.updateFolder(), program);
        QCOMPARE(files.updater(), program + "/orvoupdate");
        QCOMPARE(files.programFile("data.db"), program + "/data.db");
        QCOMPARE(files.programFile("Help"), program + "/Help");
        QCOMPARE(files.systemInfoReport(), QDir::currentPath() + "/orvoInfos.txt");
    }

    // An installed program, whether its folder may not be written or it is
    // an installed tree (root may write /usr/bin): the user's folders, the
    // installed default network settings unless the user has their own.
    void installedProgramUsesTheUsersFolders_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("installedTree");
        QTest::addColumn<bool>("userConfig");
        QTest::addColumn<QString>("stateHome");
        QTest::newRow("installed tree") << false << true << false << QString();
        QTest::newRow("installed tree, the user's network.config") << false << true << true << QString();
        QTest::newRow("read-only folder") << true << false << false << QString();
        QTest::newRow("read-only installed tree, state home set") << true << true << true << "state";
        QTest::newRow("relative state home ignored") << false << true << false << "relative/state";
    }

    void installedProgramUsesTheUsersFolders()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, installedTree);
        QFETCH(bool, userConfig);
        QFETCH(QString, stateHome);
        const QString prefix = m_root.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        const QString program = prefix + "/bin";
        QVERIFY(QDir().mkpath(program));
        if (installedTree) {
            QVERIFY(writeFile(prefix + "/share/orvo/data.db", "table"));
            QVERIFY(writeFile(prefix + "/libexec/orvo/orvoupdate", "#!/bin/sh\n"));
        }
        const QString home = QDir::homePath();
        const QString state = stateHome.isEmpty() ? QString()
                              : stateHome.startsWith("relative") ? stateHome : m_root.filePath(stateHome);
        if (!state.isEmpty())
            qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        const QString userFile = env("XDG_CONFIG_HOME") + "/dunmarsh/network.config";
        if (userConfig)
            QVERIFY(writeFile(userFile, "<orvoSettings/>"));
        if (readOnly) {
            REFUSING_DISK_OR_SKIP();
            QString error;
            QVERIFY2(RefusingDisk::mountReadOnly(program, &error), qPrintable(error));
        }
        const FileLocations files(program, "/start/here");
        if (readOnly)
            RefusingDisk::unmount(program);

        QVERIFY(!files.besideProgram());
        if (userConfig)
            QCOMPARE(files.networkConfig(), userFile);
        QCOMPARE(files.localCache(), env("XDG_DATA_HOME") + "/dunmarsh/Orvo/HistoryInfo.sqlite");
        const QString stateFolder = (state.isEmpty() || !QDir::isAbsolutePath(state) ? home + "/.local/state" : state)
            + "/dunmarsh/Orvo";
        QCOMPARE(files.logFolder(), stateFolder + "/logs");
        QCOMPARE(files.systemInfoReport(), stateFolder + "/orvoInfos.txt");
        QCOMPARE(files.updateFolder(), env("XDG_CACHE_HOME") + "/dunmarsh/Orvo");
        QCOMPARE(files.updater(), prefix + "/libexec/orvo/orvoupdate");
        QCOMPARE(files.programFile("data.db"), prefix + "/share/orvo/data.db");
        // The folders the program writes into are there, for the user alone.
        for (const QString& folder : {env("XDG_DATA_HOME") + "/dunmarsh/Orvo", stateFolder,
                                      env("XDG_CACHE_HOME") + "/dunmarsh/Orvo"}) {
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
            QVERIFY(!(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther)));
        }
        QVERIFY(!QFileInfo::exists(program + "/HistoryInfo.sqlite"));
    }

    // An installed program's network settings: the user's copy, else the
    // administrator's in the prefix's etc/orvo, else none (the built-in
    // defaults). Each file names another server, so a wrong pick shows.
    void installedNetworkSettingsOrder_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user and system") << true << true << "user.example";
        QTest::newRow("user only") << true << false << "user.example";
        QTest::newRow("system only") << false << true << "system.example";
        QTest::newRow("neither: built-in") << false << false << QString();
    }

    void installedNetworkSettingsOrder()
    {
        QFETCH(bool, user);
        QFETCH(bool, system);
        QFETCH(QString, expected);
        const QString prefix = m_root.filePath("order_" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(':'));
        const QString program = prefix + "/bin";
        QVERIFY(QDir().mkpath(program));
        if (!FileLocations::installedConfigFolder(program).startsWith(prefix + "/"))
            QSKIP("built for the /usr prefix: the system's file is /etc/orvo/network.config");
        QVERIFY(writeFile(prefix + "/share/orvo/data.db", "table"));
        // Where the file was shipped before, no longer read.
        QVERIFY(writeFile(prefix + "/share/orvo/network.config", "data.example"));
        const QString userFile = env("XDG_CONFIG_HOME") + "/dunmarsh/network.config";
        if (user)
            QVERIFY(writeFile(userFile, "user.example"));
        if (system)
            QVERIFY(writeFile(prefix + "/etc/orvo/network.config", "system.example"));
        const FileLocations files(program, "/start/here");
        QVERIFY(!files.besideProgram());
        QFile chosen(files.networkConfig());
        if (expected.isEmpty()) {
            QVERIFY2(!chosen.exists(), qPrintable(chosen.fileName()));
            QCOMPARE(QFileInfo(chosen.fileName()).fileName(), QString("network.config"));
            return;
        }
        QVERIFY2(chosen.open(QIODevice::ReadOnly), qPrintable(chosen.fileName()));
        QCOMPARE(QString::fromUtf8(chosen.readAll()), expected);
    }

    // Scenes and pictures: xdg-user-dirs' documents folder in both ways of
    // running, ~/Documents without one.
    void documentsFollowUserDirs()
    {
        QCOMPARE(FileLocations::documents(), QDir::homePath() + "/Documents");
        QVERIFY(writeFile(env("XDG_CONFIG_HOME") + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
        QCOMPARE(FileLocations::documents(), QDir::homePath() + "/Dokumente");
    }

    // The running program's answer is the one start-up made.
    void currentIsTheOneMade()
    {
        const QString program = m_root.filePath("made");
        QVERIFY(QDir().mkpath(program));
        FileLocations::setCurrent(FileLocations(program, "/started"));
        QCOMPARE(FileLocations::current().programFolder(), program);
        QCOMPARE(FileLocations::current().logFolder(), QString("/started/logs"));
    }
};

QTEST_GUILESS_MAIN(TestFileLocations)
#include "tst_FileLocations.moc"
