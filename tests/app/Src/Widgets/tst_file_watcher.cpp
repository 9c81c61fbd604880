#include "FileWatcher.h"
#include "FileWatcherMapper.h"
#include "FileWatcherNew.h"
#include "FileWatcherServer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

QStringList names(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}

// Records both kinds in arrival order.
struct Log : QObject {
    QStringList events;
    void attach(FileWatcherNew* w)
    {
        connect(w, &FileWatcherNew::fileAdded, this, [this](const QString& n) { events << "+" + n; });
        connect(w, &FileWatcherNew::fileDeleted, this, [this](const QString& n) { events << "-" + n; });
    }
};
}

class TestFileWatcher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void addsAndRemoves();
    void subfolderEntriesByName();
    void renameAndWriteReportNothing();
    void burstIsCoalesced();
    void addThenRemoveInOrder();
    void twoWatchersShareAFolder();
    void fileArgumentWatchesItsFolder();
    void missingFolderReportsNothing();
    void manyChangesArrive();
    void watchedFolderRemoved();
    void overflowReportsRescan();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestFileWatcher::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestFileWatcher::addsAndRemoves()
{
    FileWatcherNew watcher(m_dir->path(), QString());
    QSignalSpy added(&watcher, &FileWatcherNew::fileAdded);
    QSignalSpy deleted(&watcher, &FileWatcherNew::fileDeleted);
    QVERIFY(FileWatcherServer::instance()->isWatched(watcher.folderPath()));
    QVERIFY(touch(m_dir->filePath("a.txt")));
    QTRY_COMPARE(names(added), QStringList{"a.txt"});
    QVERIFY(QFile::remove(m_dir->filePath("a.txt")));
    QTRY_COMPARE(names(deleted), QStringList{"a.txt"});
}

void TestFileWatcher::subfolderEntriesByName()
{
    FileWatcherNew watcher(m_dir->path(), QString());
    QSignalSpy added(&watcher, &FileWatcherNew::fileAdded);
    QVERIFY(QDir(m_dir->path()).mkdir("A"));
    QVERIFY(touch(m_dir->filePath("A/b.txt")));
    QTRY_VERIFY(names(added).contains("b.txt"));
    const QStringList got = names(added);
    QCOMPARE(got.first(), QStringLiteral("A"));
    QVERIFY(!got.contains("A/b.txt"));
    // Entries deeper down are reported as well.
    QVERIFY(QDir(m_dir->path()).mkpath("A/C"));
    QVERIFY(touch(m_dir->filePath("A/C/d.txt")));
    QTRY_VERIFY(names(added).contains("d.txt"));
}

void TestFileWatcher::renameAndWriteReportNothing()
{
    QVERIFY(touch(m_dir->filePath("x.txt")));
    FileWatcherNew watcher(m_dir->path(), QString());
    Log log;
    log.attach(&watcher);
    QVERIFY(QFile::rename(m_dir->filePath("x.txt"), m_dir->filePath("y.txt")));
    QFile f(m_dir->filePath("y.txt"));
    QVERIFY(f.open(QIODevice::Append));
    f.write("more data");
    f.close();
    // A later addition proves the earlier changes were seen and dropped.
    QVERIFY(touch(m_dir->filePath("z.txt")));
    QTRY_COMPARE(log.events, QStringList{"+z.txt"});
}

void TestFileWatcher::burstIsCoalesced()
{
    FileWatcher watcher(m_dir->path(), QString());
    watcher.start();
    QSignalSpy added(&watcher, &FileWatcherNew::fileAdded);
    for (int i = 0; i < 10; ++i) {
        QVERIFY(touch(m_dir->filePath("same.txt")));
        QVERIFY(QFile::remove(m_dir->filePath("same.txt")));
    }
    QTRY_VERIFY(added.count() >= 1);
    QTest::qWait(300);
    QCOMPARE(names(added), QStringList{"same.txt"});
}

void TestFileWatcher::addThenRemoveInOrder()
{
    FileWatcher watcher(m_dir->path(), QString());
    Log log;
    log.attach(&watcher);
    QVERIFY(touch(m_dir->filePath("n.txt")));
    QVERIFY(QFile::remove(m_dir->filePath("n.txt")));
    QTRY_COMPARE(log.events, QStringList({"+n.txt", "-n.txt"}));
}

void TestFileWatcher::twoWatchersShareAFolder()
{
    auto* first = new FileWatcherNew(m_dir->path(), QString());
    FileWatcherNew second(m_dir->path(), QString());
    QCOMPARE(FileWatcherMapper::instance()->listenerCount(second.folderPath()), 2);
    QSignalSpy a(first, &FileWatcherNew::fileAdded);
    QSignalSpy b(&second, &FileWatcherNew::fileAdded);
    QVERIFY(touch(m_dir->filePath("one")));
    QTRY_COMPARE(a.count(), 1);
    QTRY_COMPARE(b.count(), 1);
    delete first;
    QVERIFY(FileWatcherServer::instance()->isWatched(second.folderPath()));
    QVERIFY(touch(m_dir->filePath("two")));
    QTRY_COMPARE(b.count(), 2);
    // The last listener leaving stops the watch.
    const QString folder = second.folderPath();
    FileWatcherMapper::instance()->removeWatcher(folder, &second);
    QVERIFY(!FileWatcherServer::instance()->isWatched(folder));
    FileWatcherMapper::instance()->addWatcher(folder, &second); // for its destructor
}

void TestFileWatcher::fileArgumentWatchesItsFolder()
{
    QVERIFY(touch(m_dir->filePath("project.hmidb")));
    FileWatcherNew watcher(m_dir->filePath("project.hmidb"), QString());
    QCOMPARE(watcher.folderPath(), QFileInfo(m_dir->path()).absoluteFilePath());
    QSignalSpy added(&watcher, &FileWatcherNew::fileAdded);
    QVERIFY(touch(m_dir->filePath("other.ini")));
    QTRY_COMPARE(names(added), QStringList{"other.ini"});
}

void TestFileWatcher::missingFolderReportsNothing()
{
    const QString missing = m_dir->filePath("nope");
    FileWatcherNew watcher(missing, QString());
    QVERIFY(!FileWatcherServer::instance()->isWatched(watcher.folderPath()));
    QCOMPARE(FileWatcherMapper::instance()->listenerCount(watcher.folderPath()), 1);
}

void TestFileWatcher::manyChangesArrive()
{
    FileWatcher watcher(m_dir->path(), QString());
    QSignalSpy added(&watcher, &FileWatcherNew::fileAdded);
    for (int i = 0; i < 300; ++i)
        QVERIFY(touch(m_dir->filePath(QStringLiteral("f%1.dat").arg(i))));
    QTRY_COMPARE(added.count(), 300);
    const QStringList got = names(added);
    QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), 300);
}

void TestFileWatcher::watchedFolderRemoved()
{
    // The folder can go away here (Linux does not lock it): the watch ends
    // quietly and the folder can be watched again once it is back.
    const QString folder = m_dir->filePath("Local");
    QVERIFY(QDir().mkpath(folder));
    {
        FileWatcherNew watcher(folder, QString());
        const QString key = watcher.folderPath();
        QVERIFY(FileWatcherServer::instance()->isWatched(key));
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY(!FileWatcherServer::instance()->isWatched(key));
    }
    QVERIFY(QDir().mkpath(folder));
    FileWatcherNew again(folder, QString());
    QSignalSpy added(&again, &FileWatcherNew::fileAdded);
    QVERIFY(touch(folder + "/back.txt"));
    QTRY_COMPARE(names(added), QStringList{"back.txt"});
}

void TestFileWatcher::overflowReportsRescan()
{
    QFile limitFile("/proc/sys/fs/inotify/max_queued_events");
    if (!limitFile.open(QIODevice::ReadOnly))
        QSKIP("the system's change queue size is unknown");
    const int limit = limitFile.readAll().trimmed().toInt();
    if (limit <= 0 || limit > (1 << 20))
        QSKIP("the system's change queue is too large to fill here");
    FileWatcher watcher(m_dir->path(), QString());
    QSignalSpy rescans(&watcher, &FileWatcherNew::rescanNeeded);
    // With the queue unread, more changes than it holds overflow it; an
    // addition and a removal are two changes.
    FileWatcherServer::instance()->setReadingPaused(true);
    const QString file = m_dir->filePath("churn");
    bool made = true;
    for (int i = 0; i < limit / 2 + 64 && made; ++i)
        made = touch(file) && QFile::remove(file);
    FileWatcherServer::instance()->setReadingPaused(false);
    QVERIFY(made);
    QTRY_VERIFY_WITH_TIMEOUT(rescans.count() >= 1, 30000);
    // Reports go on after the overflow.
    QSignalSpy added(&watcher, &FileWatcherNew::fileAdded);
    QVERIFY(touch(m_dir->filePath("after.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(names(added).contains("after.txt"), 30000);
}

QTEST_MAIN(TestFileWatcher)
#include "tst_file_watcher.moc"
