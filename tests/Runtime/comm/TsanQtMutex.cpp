// ThreadSanitizer builds only: Qt's mutexes are futex-based inside an
// uninstrumented library, so the sanitizer cannot see them order memory.
// These definitions take the place of QMutex's exported lock and unlock
// for calls from this program and tell the sanitizer what they do.
#include <QMutex>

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
