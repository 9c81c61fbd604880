/*
 * Checks that a SystemMutex name has one holder at a time, across processes and within one, with a
 * helper program as the other process. helperResult() runs the helper to its end and returns the
 * word it printed; tests that need a lasting foreign hold keep the helper running and end the hold
 * by writing "release". Every test uses names of its own, so the tests do not block one another.
 */
#include "NamedMutexBackend.h"
#include "SystemMutex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
// The helper has ended when its answer is returned, so a lock it took is no longer in the way of
// the caller. After ten seconds the result is "timeout", which matches none of the expected
// answers.
QString helperResult(const QString& name, const char* mode = "try")
{
    QProcess p;
    p.start(QStringLiteral(MUTEX_HELPER), {name, QString::fromLatin1(mode)});
    if (!p.waitForFinished(10000))
        return QStringLiteral("timeout");
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

QString sceneName(const char* tag)
{
    return QDir::homePath() + QStringLiteral("/Documents/Projects/%1/runtime.rcc").arg(QLatin1String(tag));
}
}

class TestSystemMutex : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void otherProcessSeesHold();
    void holdInOtherProcessBlocks();
    void waitsForRelease();
    void sameProcessHoldCountsAsInUse();
    void lockTwiceUnlockOnce();
    void unlockWithoutLock();
    void endedOwnerFreesTheName();
    void nameNeverBecomesAPath();
};

void TestSystemMutex::initTestCase()
{
    // The user's runtime folder is private to the user.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSystemMutex::otherProcessSeesHold()
{
    const QString name = sceneName("first");
    SystemMutex mine(name);
    QVERIFY(mine.lock(0));
    QCOMPARE(helperResult(name), QStringLiteral("busy"));
    mine.unlock();
    QCOMPARE(helperResult(name), QStringLiteral("locked"));
    // Other names are independent.
    QVERIFY(mine.lock(0));
    QCOMPARE(helperResult(sceneName("second")), QStringLiteral("locked"));
}

void TestSystemMutex::holdInOtherProcessBlocks()
{
    const QString name = sceneName("held");
    QProcess holder;
    holder.start(QStringLiteral(MUTEX_HELPER), {name, QStringLiteral("hold")});
    // The helper must have reported its hold before this process tries, or the test could get the
    // name first.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    SystemMutex mine(name);
    QVERIFY(!mine.lock(0));
    QVERIFY(!mine.isHeld());
    holder.write("release\n");
    // lock(0) does not wait, so the helper has to be gone before the last attempt.
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(mine.lock(0));
}

void TestSystemMutex::waitsForRelease()
{
    const QString name = sceneName("wait");
    QProcess holder;
    holder.start(QStringLiteral(MUTEX_HELPER), {name, QStringLiteral("hold")});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    SystemMutex mine(name);
    QElapsedTimer t;
    t.start();
    QVERIFY(!mine.lock(100));
    // Asks for 90 of the 100 milliseconds, so a timer that fires slightly early still passes.
    QVERIFY(t.elapsed() >= 90);
    holder.write("release\n");
    // No event loop runs here to send the line later, so it is pushed out before lock() blocks.
    // Unlike in the test above, the helper may still hold the name at that point, and the waiting
    // lock() has to notice the release.
    QVERIFY(holder.waitForBytesWritten(5000));
    QVERIFY(mine.lock(5000));
    QVERIFY(holder.waitForFinished(10000));
}

void TestSystemMutex::sameProcessHoldCountsAsInUse()
{
    // The runtime window holds the scene; the deleting page must see it.
    const QString name = sceneName("runtime");
    // On the heap so that its life can end at a chosen point: deleting it without unlock() must
    // free the name.
    auto* runtime = new SystemMutex(name);
    QVERIFY(runtime->lock(0));
    {
        SystemMutex deleting(name);
        QVERIFY(!deleting.lock(0));
    }
    delete runtime;
    SystemMutex deleting(name);
    QVERIFY(deleting.lock(0));
}

void TestSystemMutex::lockTwiceUnlockOnce()
{
    const QString name = sceneName("twice");
    SystemMutex m(name);
    QVERIFY(m.lock(0));
    // Locking again through the same object succeeds but is not counted: a single unlock() frees
    // the name for other processes.
    QVERIFY(m.lock(0));
    m.unlock();
    QVERIFY(!m.isHeld());
    QCOMPARE(helperResult(name), QStringLiteral("locked"));
}

void TestSystemMutex::unlockWithoutLock()
{
    const QString name = sceneName("never");
    SystemMutex holder(name);
    QVERIFY(holder.lock(0));
    {
        // Shares the name but holds nothing, so neither its unlock() nor its destruction may end
        // the hold of the first object.
        SystemMutex other(name);
        other.unlock(); // not ours: changes nothing
    }
    QCOMPARE(helperResult(name), QStringLiteral("busy"));
}

void TestSystemMutex::endedOwnerFreesTheName()
{
    const QString name = sceneName("abandoned");
    QCOMPARE(helperResult(name, "abandon"), QStringLiteral("locked"));
    SystemMutex m(name);
    QVERIFY(m.lock(0));
}

void TestSystemMutex::nameNeverBecomesAPath()
{
    // Contains parent folders, slashes and a line break; the lock file must still lie directly in
    // the lock folder under the usual prefix.
    const QString hostile = QStringLiteral("../../etc/passwd\n;rm -rf /");
    const QString file = NamedMutexBackend::lockFilePath(hostile);
    QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(NamedMutexBackend::lockDirectory()).absoluteFilePath());
    QVERIFY(QFileInfo(file).fileName().startsWith(QLatin1String("orvo-mutex-")));
    SystemMutex m(hostile);
    QVERIFY(m.lock(0));
    // Shows that lock() really uses the path that lockFilePath() gives.
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestSystemMutex)
#include "tst_system_mutex.moc"
