// ThreadSanitizer builds only: Qt's mutexes are futex-based inside an
// uninstrumented library, so the sanitizer cannot see them order memory.
// These definitions take the place of QMutex's exported lock and unlock
// for calls from this program and tell the sanitizer what they do.
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

namespace {

template <typename Fn>
Fn real(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

void QMutex::lock()
{
    static auto fn = real<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    fn(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout)
{
    static auto fn = real<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const bool ok = fn(this, timeout);
    if (ok)
        __tsan_acquire(this);
    return ok;
}

void QMutex::unlock() noexcept
{
    static auto fn = real<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    fn(this);
}

// A wait gives the mutex up and takes it again inside Qt.
bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static auto fn = real<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(lockedMutex);
    const bool ok = fn(this, lockedMutex, deadline);
    __tsan_acquire(lockedMutex);
    return ok;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static auto fn = real<bool (*)(QWaitCondition *, QMutex *, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(lockedMutex);
    const bool ok = fn(this, lockedMutex, time);
    __tsan_acquire(lockedMutex);
    return ok;
}

// Qt's threads are detached and joined through its own wait condition:
// the thread's end (its finished signal, the last thing it emits) comes
// before a successful wait() returns.
void QThread::start(Priority priority)
{
    static auto fn = real<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    QObject::connect(this, &QThread::finished, this, [this]() { __tsan_release(this); }, Qt::DirectConnection);
    fn(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static auto fn = real<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ok = fn(this, deadline);
    if (ok)
        __tsan_acquire(this);
    return ok;
}

bool QThread::wait(unsigned long time)
{
    static auto fn = real<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool ok = fn(this, time);
    if (ok)
        __tsan_acquire(this);
    return ok;
}


// A deferred delete is handed to the object's own thread through Qt's
// event queue: what the poster did before deleteLater() comes before the
// destructor. Every event to one of this program's objects passes here;
// only deleteLater() releases on the object, so nothing else is ordered.
void QObject::deleteLater()
{
    static auto fn = real<void (*)(QObject *)>("_ZN7QObject11deleteLaterEv");
    __tsan_release(this);
    fn(this);
}

bool QObject::event(QEvent *e)
{
    static auto fn = real<bool (*)(QObject *, QEvent *)>("_ZN7QObject5eventEP6QEvent");
    __tsan_acquire(this);
    return fn(this, e);
}
