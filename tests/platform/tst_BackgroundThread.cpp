/*
 * Checks that marking a thread as background switches that thread to the batch scheduling policy
 * and leaves its creator's policy alone.
 */
#include "BackgroundThread.h"

#include <QThread>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

#include <atomic>

class BackgroundThreadTest : public QObject
{
    Q_OBJECT
private slots:
    void onlyTheCallingThread();
};

void BackgroundThreadTest::onlyTheCallingThread()
{
#ifndef Q_OS_LINUX
    QSKIP("The policy is only changed on Linux.");
#else
    const int before = sched_getscheduler(0);
    // Starts at -1, which is no valid policy, so a body that never ran cannot pass.
    std::atomic<int> inside{-1};
    std::atomic<bool> taken{false};
    QThread *thread = QThread::create([&] {
        taken = Platform::markCurrentThreadAsBackground();
        inside = sched_getscheduler(0);
    });
    thread->start();
    // Waiting first makes the results final and the deletion allowed.
    QVERIFY(thread->wait(30000));
    delete thread;
    QVERIFY(taken);
    QCOMPARE(inside.load(), SCHED_BATCH);
    // The thread that started it keeps its own policy.
    QCOMPARE(sched_getscheduler(0), before);
#endif
}

QTEST_GUILESS_MAIN(BackgroundThreadTest)
#include "tst_BackgroundThread.moc"
