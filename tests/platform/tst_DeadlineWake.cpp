/*
 * Tests DeadlineWake by letting a second thread wait on it while the test thread sets, cancels or
 * triggers the wake. Whether that thread sleeps, and how often it did, is read from Linux's /proc,
 * so the tests act once it is seen asleep and need no guessed delay. Each test joins the thread
 * before it reads the sleep count or the time of return.
 */
#include "DeadlineWake.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The kernel's own number for the thread, which is what the folders under /proc/self/task are
// named by.
long threadId()
{
    return long(syscall(SYS_gettid));
}

// Times the thread gave up the processor of its own accord: once per sleep.
long sleeps(long tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line for involuntary switches begins with "non" and so does not match. sizeof counts
        // the closing zero, hence the minus 1: "voluntary_ctxt_switches:", a tab and 5 give 5.
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(int(sizeof("voluntary_ctxt_switches:")) - 1).trimmed().toLong();
    }
    return -1;
}

// Whether the thread sleeps now.
bool asleep(long tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The thread's name stands in brackets and may itself hold spaces or brackets, so the last one
    // is sought. In "12 (a b) S 1" it is at 7 and the state letter at 9.
    const int end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) == "S";
}

// One wait in a thread of its own: what woke it and how often it slept.
struct Sleeper
{
    DeadlineWake wake;
    std::atomic<long> tid{0};
    std::atomic<bool> returned{false};
    std::atomic<long> slept{-1};
    QElapsedTimer clock;
    std::atomic<qint64> returnedAtNs{0};
    std::thread thread;

    void start()
    {
        clock.start();
        thread = std::thread([this] {
            tid = threadId();
            const long before = sleeps(tid);
            wake.wait();
            // Read before the status file is opened, so the time that takes is not counted as
            // waiting.
            returnedAtNs = clock.nsecsElapsed();
            slept = sleeps(tid) - before;
            // Set last, so whoever sees it true also finds the time and the count filled in.
            returned = true;
        });
    }
    bool waitAsleep()
    {
        // A tid of 0 means the thread has not got as far as storing its number.
        return QTest::qWaitFor([this] { return tid.load() != 0 && asleep(tid); }, 10000);
    }
    bool waitReturned()
    {
        return QTest::qWaitFor([this] { return returned.load(); }, 10000);
    }
    ~Sleeper()
    {
        // A failed check leaves the test early, and destroying a std::thread that is still
        // joinable ends the program. The wake comes first, or the join could wait for good.
        if (thread.joinable()) {
            wake.wakeNow();
            thread.join();
        }
    }
};
} // namespace

class TestDeadlineWake : public QObject
{
    Q_OBJECT
private slots:
    void aWakeGivenBeforeTheSleepIsKept();
    void aDeadlineSetDuringTheSleepWakesItOnceAndNotBefore();
    void aWakeComesBeforeTheDeadline();
    void aCancelledDeadlineIsForgottenEvenWhenItPassed();
};

void TestDeadlineWake::aWakeGivenBeforeTheSleepIsKept()
{
    Sleeper s;
    s.wake.wakeNow();
    s.start();
    QVERIFY(s.waitReturned());
    s.thread.join();
}

void TestDeadlineWake::aDeadlineSetDuringTheSleepWakesItOnceAndNotBefore()
{
    Sleeper s;
    s.start();
    QVERIFY(s.waitAsleep());
    // Taken before the deadline is set, so the measured span can't come out shorter than the real
    // one: 50 ms is 50,000,000 ns.
    const qint64 setAt = s.clock.nsecsElapsed();
    s.wake.wakeAfter(50);
    QVERIFY(s.waitReturned());
    s.thread.join();
    QVERIFY2(s.returnedAtNs - setAt >= 50 * 1000000LL, qPrintable(QString::number(s.returnedAtNs - setAt)));
    // Setting the deadline did not wake it: it slept once.
    QCOMPARE(s.slept.load(), 1L);
}

void TestDeadlineWake::aWakeComesBeforeTheDeadline()
{
    Sleeper s;
    // An hour, far beyond the 10 seconds waitReturned() allows, so a return in time must come from
    // wakeNow().
    s.wake.wakeAfter(60 * 60 * 1000);
    s.start();
    QVERIFY(s.waitAsleep());
    s.wake.wakeNow();
    QVERIFY(s.waitReturned());
    s.thread.join();
    QCOMPARE(s.slept.load(), 1L);
}

void TestDeadlineWake::aCancelledDeadlineIsForgottenEvenWhenItPassed()
{
    Sleeper s;
    s.wake.wakeAfter(1);
    QElapsedTimer passed;
    passed.start();
    // Lets the 1 ms deadline run out while no thread is waiting.
    QVERIFY(QTest::qWaitFor([&passed] { return passed.elapsed() >= 5; }, 10000));
    s.wake.cancelDeadline();
    s.start();
    // Still asleep, since the passed deadline was dropped; a wake ends it.
    QVERIFY(s.waitAsleep());
    QVERIFY(!s.returned);
    s.wake.wakeNow();
    QVERIFY(s.waitReturned());
    s.thread.join();
    QCOMPARE(s.slept.load(), 1L);
}

QTEST_GUILESS_MAIN(TestDeadlineWake)
#include "tst_DeadlineWake.moc"
