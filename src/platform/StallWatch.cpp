/*
 * Measures how long a thread's event loop goes without answering, and records where it was held. A
 * timer in the watched thread stamps the time at each beat; a second thread wakes about every 5 ms
 * and compares the newest stamp with the clock. Past the threshold it opens a stall, takes the
 * watched thread's stack by signal and appends to the report file; a newer stamp closes the stall.
 * Both threads work on one Shared object, where the stamp and counters are atomics and the stall
 * list and stop flag are guarded by its lock.
 */
#include "StallWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(Q_OS_UNIX)
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#include <cstdlib>
#define ORVO_STALL_STACKS 1
#endif
#if defined(Q_OS_LINUX)
#include <sys/syscall.h>
#define ORVO_STALL_SCHEDSTAT 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

#ifdef ORVO_STALL_SCHEDSTAT
// The calls a window's thread may be held in by the disk or a peer.
QString systemCallName(long n)
{
    // Call numbers differ between architectures, and some lack the older calls (64-bit ARM has no
    // open or poll), so each entry depends on its own macro.
    static const struct {
        long number;
        const char* name;
    } known[] = {
#ifdef SYS_fdatasync
        {SYS_fdatasync, "fdatasync"},
#endif
#ifdef SYS_fsync
        {SYS_fsync, "fsync"},
#endif
#ifdef SYS_sync_file_range
        {SYS_sync_file_range, "sync_file_range"},
#endif
#ifdef SYS_unlink
        {SYS_unlink, "unlink"},
#endif
#ifdef SYS_unlinkat
        {SYS_unlinkat, "unlinkat"},
#endif
#ifdef SYS_rmdir
        {SYS_rmdir, "rmdir"},
#endif
#ifdef SYS_mkdir
        {SYS_mkdir, "mkdir"},
#endif
#ifdef SYS_mkdirat
        {SYS_mkdirat, "mkdirat"},
#endif
#ifdef SYS_rename
        {SYS_rename, "rename"},
#endif
#ifdef SYS_renameat
        {SYS_renameat, "renameat"},
#endif
#ifdef SYS_renameat2
        {SYS_renameat2, "renameat2"},
#endif
#ifdef SYS_open
        {SYS_open, "open"},
#endif
#ifdef SYS_openat
        {SYS_openat, "openat"},
#endif
#ifdef SYS_read
        {SYS_read, "read"},
#endif
#ifdef SYS_write
        {SYS_write, "write"},
#endif
#ifdef SYS_pwrite64
        {SYS_pwrite64, "pwrite64"},
#endif
#ifdef SYS_pread64
        {SYS_pread64, "pread64"},
#endif
#ifdef SYS_fcntl
        {SYS_fcntl, "fcntl"},
#endif
#ifdef SYS_poll
        {SYS_poll, "poll"},
#endif
#ifdef SYS_ppoll
        {SYS_ppoll, "ppoll"},
#endif
#ifdef SYS_futex
        {SYS_futex, "futex"},
#endif
#ifdef SYS_connect
        {SYS_connect, "connect"},
#endif
    };
    for (const auto& k : known) {
        if (k.number == n)
            return QString::fromLatin1(k.name);
    }
    // An empty name makes blockedIn() print the bare number.
    return QString();
}
#endif

// Taken from the steady clock, so setting the system's time neither makes nor hides a stall. Only
// differences between two values mean anything.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

#ifdef ORVO_STALL_STACKS
// One grab at a time, whatever the number of watches: the handler writes
// to these and nothing else.
std::mutex g_grabLock;
// Room for 64 frames; of a deeper stack the outermost ones are left out.
void* g_frames[64];
volatile int g_frameCount = 0;
// The handler sets this last, with release order, and grabStack() reads it with acquire order:
// whoever sees 1 also sees the frames and their count.
std::atomic<int> g_grabbed{0};

// A function rather than a constant, since SIGRTMIN may be known only at run time.
int grabSignal()
{
    return SIGRTMIN + 5;
}

// Runs on the watched thread, to which pthread_kill() directs the signal, so the stack is that
// thread's and not the watcher's.
extern "C" void takeStack(int)
{
    g_frameCount = backtrace(g_frames, 64);
    g_grabbed.store(1, std::memory_order_release);
}

void installHandler()
{
    // A signal's handler belongs to the whole process, so one installation serves every watch.
    static std::once_flag once;
    std::call_once(once, [] {
        // backtrace() loads its unwinder at its first call, which must not
        // happen inside the handler.
        void* warm[2];
        backtrace(warm, 2);
        struct sigaction action {};
        action.sa_handler = takeStack;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes many system calls resume after the signal instead of failing with EINTR
        // in the watched thread.
        action.sa_flags = SA_RESTART;
        sigaction(grabSignal(), &action, nullptr);
    });
}

// Gives "module+0xoffset name", or the bare address when no loaded module holds it. For example,
// address 0x7f0000001234 in a module loaded at 0x7f0000000000 gives offset 0x1234, which stays the
// same wherever the module is loaded next time.
QString frameText(void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    // The module and the offset in it, which addr2line turns into a name
    // where the symbol is not exported.
    const quintptr offset = quintptr(address) - quintptr(info.dli_fbase);
    QString module = QString::fromLocal8Bit(info.dli_fname);
    // The program itself is named as it was started ("./Orvo"): its whole
    // path lets a reader of the report look the offset up from anywhere.
    if (!module.startsWith(QLatin1Char('/'))) {
        char self[4096];
        // readlink() writes no terminating zero, so the text is built from the length it returns.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0)
            module = QString::fromLocal8Bit(self, int(n));
    }
    QString text = QStringLiteral("%1+0x%2").arg(module).arg(offset, 0, 16);
    if (info.dli_sname) {
        int status = 0;
        // Fails for names that are not mangled C++, such as those of C functions; they are shown
        // as they are. The result comes from malloc(), hence the free() below, which accepts null.
        char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        text += QLatin1Char(' ') + QString::fromLocal8Bit(status == 0 && plain ? plain : info.dli_sname);
        std::free(plain);
    }
    return text;
}
#endif

#ifdef ORVO_STALL_SCHEDSTAT
// One of the kernel's files on a thread of this process.
std::FILE* openTaskFile(long tid, const char* name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/%s", tid, name);
    return std::fopen(path, "r");
}

// The kernel's account of one thread: nanoseconds on a processor and
// nanoseconds ready to run but waiting for one.
bool readSchedstat(long tid, qint64* onProcessor, qint64* waiting)
{
    std::FILE* f = openTaskFile(tid, "schedstat");
    if (!f)
        return false;
    long long run = 0, wait = 0;
    const bool ok = std::fscanf(f, "%lld %lld", &run, &wait) == 2;
    std::fclose(f);
    // The outputs are set only when both numbers were read; on failure the caller's values stay as
    // they were.
    if (ok) {
        *onProcessor = run;
        *waiting = wait;
    }
    return ok;
}

// Pages the thread has waited to have read from disk (its major faults):
// the tenth field after the command's name in its stat line.
bool readMajorFaults(long tid, qint64* faults)
{
    std::FILE* f = openTaskFile(tid, "stat");
    if (!f)
        return false;
    char line[1024];
    // One byte is kept back for the terminating zero that strrchr() and sscanf() rely on.
    const size_t got = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[got] = '\0';
    // The name may hold blanks and brackets; it ends at the last ')'.
    const char* p = std::strrchr(line, ')');
    if (!p)
        return false;
    long long fields[10] = {};
    char state = 0;
    // The state letter and nine numbers make 10 conversions, so any other result means a line cut
    // short. The major faults are the ninth number, fields[8].
    if (std::sscanf(p + 1, " %c %lld %lld %lld %lld %lld %lld %lld %lld %lld", &state, &fields[0], &fields[1],
                    &fields[2], &fields[3], &fields[4], &fields[5], &fields[6], &fields[7], &fields[8])
        != 10)
        return false;
    *faults = fields[8];
    return true;
}

// Bytes the thread has had read from storage, not served from the page
// cache: the "read_bytes" line of its io file.
bool readStorageBytes(long tid, qint64* bytes)
{
    std::FILE* f = openTaskFile(tid, "io");
    if (!f)
        return false;
    char line[128];
    bool ok = false;
    // The literal text in the format picks the line out, so its place in the file does not matter.
    while (!ok && std::fgets(line, sizeof line, f)) {
        long long value = 0;
        if (std::sscanf(line, "read_bytes: %lld", &value) == 1) {
            *bytes = value;
            ok = true;
        }
    }
    std::fclose(f);
    return ok;
}
#endif

} // namespace

// The state the watched thread and the watcher have in common. The threshold, report path and
// thread identities are set before the watcher starts and stay unchanged, so they are read without
// the lock.
struct StallWatch::Shared {
    // Time of the newest beat in nanoseconds; 0 until the first beat.
    std::atomic<qint64> lastBeat{0};
    std::atomic<qint64> longestGap{0};
    std::atomic<quint64> beats{0};
    qint64 thresholdNs = 0;
    QString reportPath;
#ifdef ORVO_STALL_STACKS
    pthread_t watched{};
#endif
    // The kernel's number for the thread, which names its folder under /proc; a pthread_t cannot
    // serve for that. It stays 0 where there are no such files.
    long watchedTid = 0;
    mutable std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    // Guarded by the lock. While a stall lasts, the last entry is the one run() keeps updating.
    QVector<Stall> stalls;
    std::thread watcher;

    // Signals the watched thread, then waits up to 500 ms for the handler to fill the frames. The
    // list is empty if the signal could not be sent.
    QStringList grabStack()
    {
        QStringList frames;
#ifdef ORVO_STALL_STACKS
        std::lock_guard<std::mutex> one(g_grabLock);
        // Cleared before the signal is sent: a 1 left from the previous grab would end the wait at
        // once and pass off old frames as new.
        g_grabbed.store(0);
        if (pthread_kill(watched, grabSignal()) != 0)
            return frames;
        const auto deadline = Clock::now() + std::chrono::milliseconds(500);
        // Polled with short sleeps, because a signal handler may not notify a condition variable.
        while (!g_grabbed.load(std::memory_order_acquire) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!g_grabbed.load(std::memory_order_acquire))
            return {QStringLiteral("(the thread did not take the signal)"), blockedIn()};
        // The first frame is the handler's own.
        for (int i = 1; i < g_frameCount; ++i)
            frames << frameText(g_frames[i]);
#else
        frames << QStringLiteral("(no stacks on this system)");
#endif
        return frames;
    }

    // Where a thread that takes no signal is held: a system call the kernel
    // does not interrupt, such as a sync waiting for the disk.
    QString blockedIn() const
    {
#ifdef ORVO_STALL_SCHEDSTAT
        const QString task = QStringLiteral("/proc/self/task/%1/").arg(watchedTid);
        QFile call(task + QStringLiteral("syscall"));
        QFile wchan(task + QStringLiteral("wchan"));
        // The line's first word is the call's number, or "running" for a thread that is not
        // blocked, which is then shown as it stands. On x86-64 a line beginning with 74 gives
        // "fsync".
        const QByteArray number = call.open(QIODevice::ReadOnly) ? call.readLine().split(' ').value(0).trimmed() : QByteArray();
        const QByteArray waiting = wchan.open(QIODevice::ReadOnly) ? wchan.readAll().trimmed() : QByteArray();
        bool ok = false;
        const long n = number.toLong(&ok);
        const QString name = ok ? systemCallName(n) : QString::fromLatin1(number);
        return QStringLiteral("in system call %1, waiting in %2")
            .arg(name.isEmpty() ? QString::number(n) : name,
                 waiting.isEmpty() || waiting == "0" ? QStringLiteral("?") : QString::fromLatin1(waiting));
#else
        return QStringLiteral("(where is not known on this system)");
#endif
    }

    // The file is opened and closed for each text, so that what was reported during a stall is
    // already handed to the system if the process is killed before the stall ends. When the file
    // cannot be opened the text is dropped, while the stall stays in the list.
    void report(const QString& text)
    {
        if (reportPath.isEmpty())
            return;
        if (std::FILE* f = std::fopen(QFile::encodeName(reportPath).constData(), "a")) {
            const QByteArray bytes = text.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
            std::fclose(f);
        }
    }

    // The watcher thread's loop. A punctual beat is already one interval old when the next comes,
    // so one interval is taken off every length. With a threshold of 250 ms and an interval of,
    // say, 10 ms, a stall opens once the last beat is more than 260 ms old.
    void run()
    {
        const qint64 beatNs = qint64(kBeatMs) * 1000000;
        bool inStall = false;
        // The last beat before the current stall; any other value in lastBeat means the thread has
        // answered.
        qint64 stallBeat = 0;
        int lookedAgain = 0;
        // The watched thread's account as of its last beat seen, so that a
        // stall's share spent waiting for a processor (the machine's load,
        // not a wait of the program's) can be told apart.
        qint64 accountBeat = 0, baseOnProcessor = -1, baseWaiting = -1, baseFaults = -1, baseRead = -1;
        // A stack taken halfway to the threshold: a thread that was blocked
        // may have moved on by the time the stall is seen, and this one
        // shows where it waited.
        qint64 earlyBeat = 0, earlyMs = 0;
        QStringList earlyStack;
        std::unique_lock<std::mutex> held(lock);
        while (!stop) {
            // Gives up the lock while it sleeps. Waking early does no harm, since each pass judges
            // by the clock.
            wake.wait_for(held, std::chrono::milliseconds(5));
            const qint64 last = lastBeat.load();
            // Before the first beat there is nothing to measure from, and a zero stamp would look
            // like a huge gap.
            if (!last || stop)
                continue;
            const qint64 now = nowNs();
            if (!inStall) {
#ifdef ORVO_STALL_SCHEDSTAT
                // Read once per beat and not during a stall, so the base stays at the last beat
                // before it and the differences taken at its end cover the stall. A base of -1
                // marks an account that could not be read and is left out of the report.
                if (last != accountBeat && watchedTid) {
                    accountBeat = last;
                    if (!readSchedstat(watchedTid, &baseOnProcessor, &baseWaiting))
                        baseOnProcessor = baseWaiting = -1;
                    if (!readMajorFaults(watchedTid, &baseFaults))
                        baseFaults = -1;
                    if (!readStorageBytes(watchedTid, &baseRead))
                        baseRead = -1;
                }
#endif
                // Taken once per beat, as earlyBeat remembers. With 250 ms and a 10 ms interval
                // this comes after 135 ms.
                if (earlyBeat != last && now - last > thresholdNs / 2 + beatNs) {
                    earlyBeat = last;
                    // A grab can last 500 ms; with the lock held, stalls() and the destructor
                    // would have to wait for it.
                    held.unlock();
                    earlyStack = grabStack();
                    held.lock();
                    earlyMs = (nowNs() - last - beatNs) / 1000000;
                    // A beat may have arrived during the grab, so the next pass loads the stamp
                    // again before judging.
                    continue;
                }
                if (now - last <= thresholdNs + beatNs)
                    continue;
                inStall = true;
                stallBeat = last;
                lookedAgain = 0;
                held.unlock();
                const QStringList stack = grabStack();
                held.lock();
                Stall s;
                s.lengthMs = (nowNs() - last - beatNs) / 1000000;
                s.stack = stack;
                // An early stack taken after another beat belongs to a shorter delay that ended by
                // itself, and is not attached to this stall.
                if (earlyBeat == last)
                    s.earlierStack = earlyStack;
                stalls << s;
                // Entries are only ever appended, so the list's size is the stall's number,
                // counted from 1, until the next one opens.
                report(QStringLiteral("stall %1 began: no answer for %2 ms; the window's thread was at:\n  %3\n")
                           .arg(stalls.size())
                           .arg(s.lengthMs)
                           .arg(stack.join(QStringLiteral("\n  "))));
                if (!s.earlierStack.isEmpty())
                    report(QStringLiteral("stall %1 earlier, after %2 ms, was at:\n  %3\n")
                               .arg(stalls.size())
                               .arg(earlyMs)
                               .arg(s.earlierStack.join(QStringLiteral("\n  "))));
            } else if (last != stallBeat) {
                inStall = false;
                // The final length runs from beat to beat, not to the watcher's clock: beats at
                // 1000 and 1400 ms with a 10 ms interval give 390 ms.
                stalls.last().lengthMs = (last - stallBeat - beatNs) / 1000000;
                stalls.last().ended = true;
                QStringList account;
#ifdef ORVO_STALL_SCHEDSTAT
                qint64 onProcessor = 0, waiting = 0;
                if (baseOnProcessor >= 0 && readSchedstat(watchedTid, &onProcessor, &waiting)) {
                    stalls.last().onProcessorMs = qMax<qint64>(0, onProcessor - baseOnProcessor) / 1000000;
                    stalls.last().waitingForProcessorMs = qMax<qint64>(0, waiting - baseWaiting) / 1000000;
                    account << QStringLiteral("on a processor %1 ms, waiting for one %2 ms")
                                   .arg(stalls.last().onProcessorMs)
                                   .arg(stalls.last().waitingForProcessorMs);
                }
                qint64 faults = 0;
                if (baseFaults >= 0 && readMajorFaults(watchedTid, &faults)) {
                    stalls.last().majorFaults = qMax<qint64>(0, faults - baseFaults);
                    account << QStringLiteral("%1 major page faults").arg(stalls.last().majorFaults);
                }
                qint64 read = 0;
                if (baseRead >= 0 && readStorageBytes(watchedTid, &read)) {
                    stalls.last().diskReadBytes = qMax<qint64>(0, read - baseRead);
                    account << QStringLiteral("%1 bytes read from the disk").arg(stalls.last().diskReadBytes);
                }
                // No beat has the stamp 0, so the next pass outside a stall reads a fresh base.
                accountBeat = 0;
#endif
                report(QStringLiteral("stall %1 ended after %2 ms%3\n")
                           .arg(stalls.size())
                           .arg(stalls.last().lengthMs)
                           .arg(account.isEmpty() ? QString()
                                                  : QStringLiteral(" (%1)").arg(account.join(QStringLiteral(", ")))));
            } else {
                // Updated on each pass, so that stalls() can tell the length so far.
                stalls.last().lengthMs = (now - last - beatNs) / 1000000;
                // A long stall may have moved on from where it began: its
                // stack again after 1, 2, 4 and 8 s.
                if (lookedAgain < 4 && now - stallBeat - beatNs >= (qint64(1000) << lookedAgain) * 1000000) {
                    ++lookedAgain;
                    held.unlock();
                    const QStringList stack = grabStack();
                    held.lock();
                    report(QStringLiteral("stall %1 still going after %2 ms; the window's thread is at:\n  %3\n")
                               .arg(stalls.size())
                               .arg(stalls.last().lengthMs)
                               .arg(stack.join(QStringLiteral("\n  "))));
                }
            }
        }
        // The watch was stopped within a stall, which would otherwise have no closing line in the
        // report.
        if (inStall)
            report(QStringLiteral("stall %1 still going after %2 ms when the watch ended\n")
                       .arg(stalls.size())
                       .arg(stalls.last().lengthMs));
    }
};

// Must run on the thread to be watched: the thread identities are the caller's, and the timer
// beats in the caller's event loop. The watcher is started last, once everything it reads without
// the lock is set.
StallWatch::StallWatch(int thresholdMs, const QString& reportPath, QObject* parent)
    : QObject(parent)
    , m_thresholdMs(thresholdMs)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->thresholdNs = qint64(thresholdMs) * 1000000;
    m_shared->reportPath = reportPath;
#ifdef ORVO_STALL_STACKS
    // Comes before the watcher can send the signal, whose default action would end the process.
    installHandler();
    m_shared->watched = pthread_self();
#endif
#ifdef ORVO_STALL_SCHEDSTAT
    m_shared->watchedTid = long(syscall(SYS_gettid));
#endif
    m_timer = new QTimer(this);
    // A coarse timer may move its beats, and that shift would be counted as lateness of the
    // thread.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kBeatMs);
    connect(m_timer, &QTimer::timeout, this, &StallWatch::beat);
    m_timer->start();
    m_shared->watcher = std::thread([s = m_shared] { s->run(); });
}

// Waits for the watcher to finish, which includes any grab it is in the middle of.
StallWatch::~StallWatch()
{
    {
        // run() tests this plain bool under the lock, so it is set under the same lock.
        std::lock_guard<std::mutex> held(m_shared->lock);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    // Destroying a std::thread that was not joined would terminate the program.
    m_shared->watcher.join();
}

void StallWatch::beat()
{
    const qint64 now = nowNs();
    // Stores the new stamp and fetches the old one in one step; 0 means this is the first beat,
    // with no gap to measure.
    const qint64 previous = m_shared->lastBeat.exchange(now);
    ++m_shared->beats;
    if (!previous)
        return;
    const qint64 gap = now - previous - qint64(kBeatMs) * 1000000;
    qint64 longest = m_shared->longestGap.load();
    // A failed exchange loads the stored value into longest, so the loop ends once this gap is
    // stored or is no longer the larger.
    while (gap > longest && !m_shared->longestGap.compare_exchange_weak(longest, gap)) {
    }
}

// Null, with no thread started, when ORVO_STALL_WATCH is unset or empty; otherwise it names the
// report file. A threshold that is missing, not a number, zero or negative becomes 250 ms.
StallWatch* StallWatch::fromEnvironment(QObject* parent)
{
    const QString path = qEnvironmentVariable("ORVO_STALL_WATCH");
    if (path.isEmpty())
        return nullptr;
    bool ok = false;
    int threshold = qEnvironmentVariableIntValue("ORVO_STALL_WATCH_MS", &ok);
    if (!ok || threshold <= 0)
        threshold = 250;
    // The path is made absolute now, so a later change of the working directory does not move the
    // report.
    return new StallWatch(threshold, QFileInfo(path).absoluteFilePath(), parent);
}

// Returns a copy made under the lock, because the watcher goes on changing the list.
QVector<StallWatch::Stall> StallWatch::stalls() const
{
    std::lock_guard<std::mutex> held(m_shared->lock);
    return m_shared->stalls;
}

// Counts delays below the threshold too, but a stall still going on enters only with the beat that
// ends it. Fractions are cut off: 1.9 ms gives 1.
qint64 StallWatch::longestGapMs() const
{
    return qMax<qint64>(0, m_shared->longestGap.load() / 1000000);
}

quint64 StallWatch::beatCount() const
{
    return m_shared->beats.load();
}
