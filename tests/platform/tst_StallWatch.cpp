#include "StallWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <thread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// Keeps the thread from its loop: asleep (where the stack ends in the
// system's sleep) or busy on the processor.
void block(int ms, bool asleep)
{
    if (asleep) {
        QThread::msleep(ulong(ms));
        return;
    }
    QElapsedTimer t;
    t.start();
    volatile int spin = 0;
    while (t.elapsed() < ms)
        spin = spin + 1;
}

// Lets the loop beat a few times, so the watch has seen it run.
void beats(StallWatch& watch)
{
    const quint64 seen = watch.beatCount();
    QTRY_VERIFY(watch.beatCount() >= seen + 3);
}
}

class tst_StallWatch : public QObject
{
    Q_OBJECT
private slots:
    void blockedLoop_data();
    void blockedLoop();
    void majorFaultsAreCounted();
    void storageReadsAreCounted();
    void signalNotTaken();
    void reportFile();
    void offByDefault();
};

void tst_StallWatch::blockedLoop_data()
{
    QTest::addColumn<int>("blockMs");
    QTest::addColumn<bool>("asleep");
    QTest::addColumn<bool>("stall");
    // Well under and well over the threshold of 250 ms, both ways of blocking.
    QTest::newRow("short sleep") << 40 << true << false;
    QTest::newRow("short spin") << 40 << false << false;
    QTest::newRow("long sleep") << 600 << true << true;
    QTest::newRow("long spin") << 600 << false << true;
}

void tst_StallWatch::blockedLoop()
{
    QFETCH(int, blockMs);
    QFETCH(bool, asleep);
    QFETCH(bool, stall);
    StallWatch watch(250);
    beats(watch);
    QElapsedTimer held;
    held.start();
    block(blockMs, asleep);
    const qint64 blocked = held.elapsed();
    // The loop beats again once it runs.
    beats(watch);
    const QVector<StallWatch::Stall> stalls = watch.stalls();
    if (!stall) {
        // A busy machine may hold the thread longer than it was asked to.
        if (blocked < 200)
            QVERIFY2(stalls.isEmpty(), qPrintable(QString::number(stalls.value(0).lengthMs)));
        QVERIFY(watch.longestGapMs() >= blocked - StallWatch::kBeatMs);
        return;
    }
    QTRY_COMPARE(watch.stalls().size(), 1);
    QTRY_VERIFY(watch.stalls().first().ended);
    const StallWatch::Stall s = watch.stalls().first();
    // Its length is the time without a beat, less at most one interval.
    QVERIFY2(s.lengthMs >= blocked - 2 * StallWatch::kBeatMs, qPrintable(QString::number(s.lengthMs)));
    QVERIFY(s.lengthMs <= watch.longestGapMs());
    // The stack is the blocked thread's: a sleep there ends in the system's
    // sleep call, a spin in this program.
    QVERIFY(!s.stack.isEmpty());
    const QString where = s.stack.join(QLatin1Char('\n'));
    if (asleep)
        QVERIFY2(where.contains(QLatin1String("sleep")), qPrintable(where));
    // Halfway to the threshold the thread was already held where it is.
    const QString earlier = s.earlierStack.join(QLatin1Char('\n'));
    QVERIFY2(earlier.contains(asleep ? QLatin1String("sleep") : QCoreApplication::applicationFilePath()),
             qPrintable(earlier));
    QVERIFY2(where.contains(QCoreApplication::applicationFilePath()), qPrintable(where));
#ifdef Q_OS_LINUX
    // The kernel's account of the stall: a sleep spends it off the
    // processor and not waiting for one; a spin spends most of it on one
    // or, on a busy machine, waiting for one.
    QVERIFY(s.onProcessorMs >= 0 && s.waitingForProcessorMs >= 0);
    const QString account = QStringLiteral("%1 ms: on a processor %2 ms, waiting %3 ms")
                                .arg(s.lengthMs).arg(s.onProcessorMs).arg(s.waitingForProcessorMs);
    if (asleep)
        QVERIFY2(s.onProcessorMs < s.lengthMs / 4, qPrintable(account));
    else
        QVERIFY2(s.onProcessorMs + s.waitingForProcessorMs >= s.lengthMs * 3 / 4, qPrintable(account));
#endif
}

// A thread held where it takes no signal (as in a sync waiting for the
// disk) still tells where it is held: the system call it is in.
void tst_StallWatch::signalNotTaken()
{
#ifdef Q_OS_LINUX
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    StallWatch watch(250);
    beats(watch);
    // Every real-time signal kept from this thread while it reads.
    sigset_t all, before;
    sigemptyset(&all);
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n)
        sigaddset(&all, n);
    QCOMPARE(pthread_sigmask(SIG_BLOCK, &all, &before), 0);
    std::thread writer([&] {
        while (watch.stalls().isEmpty() || watch.stalls().first().stack.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const char byte = 'x';
        (void)!::write(pipe[1], &byte, 1);
    });
    char byte = 0;
    const ssize_t got = ::read(pipe[0], &byte, 1);
    writer.join();
    QCOMPARE(pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
    // What was pending is taken now, by the handler the watch set.
    beats(watch);
    QCOMPARE(got, ssize_t(1));
    QTRY_VERIFY(!watch.stalls().isEmpty() && watch.stalls().first().ended);
    const QString where = watch.stalls().first().stack.join(QLatin1Char('\n'));
    QVERIFY2(where.contains(QLatin1String("did not take the signal")), qPrintable(where));
    QVERIFY2(where.contains(QLatin1String("in system call read,")), qPrintable(where));
    ::close(pipe[0]);
    ::close(pipe[1]);
#else
    QSKIP("the system call of a thread is told on Linux only");
#endif
}

#ifdef Q_OS_LINUX
namespace {
// What the kernel counts as read from storage for the calling thread.
qint64 threadStorageReads()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("read_bytes: "))
            return line.mid(12).toLongLong();
    return -1;
}
} // namespace
#endif

// A stall spent reading a file whose pages the kernel dropped tells how many
// bytes the thread waited to have read from storage, as the kernel counts
// them for the thread itself.
void tst_StallWatch::storageReadsAreCounted()
{
#ifndef Q_OS_LINUX
    QSKIP("reads from storage are counted on Linux only");
#else
    // Beside the build, on a disk: a file system in memory reads from none.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/stallwatch-XXXXXX"));
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("blocks")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray chunk(1 << 20, 'b');
    for (int i = 0; i < 16; ++i)
        QCOMPARE(file.write(chunk), qint64(chunk.size()));
    QVERIFY(file.flush());
    const int fd = file.handle();
    QCOMPARE(::fsync(fd), 0);
    const size_t size = size_t(file.size());
    ::posix_fadvise(fd, 0, off_t(size), POSIX_FADV_DONTNEED);

    StallWatch watch(250);
    beats(watch);
    QThread::msleep(100);
    const qint64 before = threadStorageReads();
    QVERIFY(before >= 0);
    QByteArray back(int(size), '\0');
    QCOMPARE(::pread(fd, back.data(), size, 0), ssize_t(size));
    const qint64 counted = threadStorageReads() - before;
    QThread::msleep(300);
    QCOMPARE(back.count('b'), int(size));
    beats(watch);
    QTRY_VERIFY(!watch.stalls().isEmpty() && watch.stalls().first().ended);
    const StallWatch::Stall s = watch.stalls().first();
    qInfo("%lld bytes read from storage in a stall of %lld ms", counted, s.lengthMs);
    QCOMPARE(s.diskReadBytes, counted);
#endif
}

// A stall spent reading pages of a file back from disk tells how many the
// thread waited for, as the kernel counts them for the thread itself (on a
// file system held in memory both are 0).
void tst_StallWatch::majorFaultsAreCounted()
{
#ifndef Q_OS_LINUX
    QSKIP("major page faults are counted on Linux only");
#else
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("pages")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray chunk(1 << 20, 'p');
    for (int i = 0; i < 32; ++i)
        QCOMPARE(file.write(chunk), qint64(chunk.size()));
    QVERIFY(file.flush());
    const int fd = file.handle();
    QCOMPARE(::fsync(fd), 0);
    const size_t size = size_t(file.size());
    void *mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    QVERIFY(mapped != MAP_FAILED);
    // Clean now, so the kernel may drop them: the touches below read them again.
    ::posix_fadvise(fd, 0, off_t(size), POSIX_FADV_DONTNEED);

    StallWatch watch(250);
    beats(watch);
    rusage before {};
    QCOMPARE(::getrusage(RUSAGE_THREAD, &before), 0);
    // The watch takes its account after the last beat, well before the touches.
    QThread::msleep(100);
    const auto *bytes = static_cast<const volatile char *>(mapped);
    long sum = 0;
    for (size_t at = 0; at < size; at += 4096)
        sum += bytes[at];
    QThread::msleep(300);
    rusage after {};
    QCOMPARE(::getrusage(RUSAGE_THREAD, &after), 0);
    ::munmap(mapped, size);
    QCOMPARE(sum, long('p') * long(size / 4096));
    beats(watch);
    QTRY_VERIFY(!watch.stalls().isEmpty() && watch.stalls().first().ended);
    const StallWatch::Stall s = watch.stalls().first();
    const qint64 counted = after.ru_majflt - before.ru_majflt;
    qInfo("%lld major page faults in a stall of %lld ms", counted, s.lengthMs);
    QCOMPARE(s.majorFaults, counted);
#endif
}

void tst_StallWatch::reportFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stalls.txt"));
    {
        StallWatch watch(250, path);
        beats(watch);
        // Long enough to be looked at again after a second.
        block(1400, true);
        beats(watch);
        QTRY_VERIFY(!watch.stalls().isEmpty() && watch.stalls().first().ended);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(QLatin1String("stall 1 began: no answer for")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("stall 1 still going after")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("stall 1 ended after")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("sleep")), qPrintable(text));
}

void tst_StallWatch::offByDefault()
{
    qunsetenv("ORVO_STALL_WATCH");
    QVERIFY(!StallWatch::fromEnvironment());
    QTemporaryDir dir;
    qputenv("ORVO_STALL_WATCH", dir.filePath(QStringLiteral("s.txt")).toLocal8Bit());
    qputenv("ORVO_STALL_WATCH_MS", "400");
    QScopedPointer<StallWatch> watch(StallWatch::fromEnvironment());
    QVERIFY(watch);
    QCOMPARE(watch->thresholdMs(), 400);
    qunsetenv("ORVO_STALL_WATCH");
    qunsetenv("ORVO_STALL_WATCH_MS");
}

QTEST_GUILESS_MAIN(tst_StallWatch)
#include "tst_StallWatch.moc"
