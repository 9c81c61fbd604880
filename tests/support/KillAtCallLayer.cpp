// Loaded with LD_PRELOAD into a program under test (see KillAtCall.h):
// numbers the calls by which the program changes files or makes their
// changes durable, and ends the process with SIGKILL at one of them, before
// that call takes effect. Enumerating the numbers puts a kill at every such
// point in turn, which random kills only sample.
//
//   ORVO_KILL_AT_CALL  the number (from 1) of the call to die at; absent or
//                      0: never, the run only numbers its calls
//   ORVO_KILL_UNDER    only calls on paths in this folder count
//   ORVO_KILL_TRACE    each counted call is added to this file as a line
//                      "<number> <call> <path>", the killed one included
//
// The variables and LD_PRELOAD are taken out of the environment at load:
// programs the one under test starts run as they would.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace {

// Plain data only: a C++ object here would be set up by the library's own
// start code, which may run after the first call has read the settings.
long g_killAt = 0;
// Milliseconds each sync of a file in the folder takes first: a busy disk.
long g_syncDelayMs = 0;
char g_under[4096];
size_t g_underLength = 0;
int g_trace = -1;
std::atomic<long> g_count{0};

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void *, size_t);

using SyscallFn = long (*)(long, ...);

// The C library's own: this library's syscall() below numbers calls.
long realSyscall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0)
{
    static const auto fn = real<SyscallFn>("syscall");
    return fn(number, a, b, c, d, e, f);
}

ssize_t rawWrite(int fd, const void *data, size_t size)
{
    return ssize_t(realSyscall(SYS_write, fd, long(data), long(size)));
}

void readSettings()
{
    const int saved = errno;
    if (const char *at = std::getenv("ORVO_KILL_AT_CALL"))
        g_killAt = std::strtol(at, nullptr, 10);
    if (const char *delay = std::getenv("ORVO_SYNC_DELAY_MS"))
        g_syncDelayMs = std::strtol(delay, nullptr, 10);
    if (const char *under = std::getenv("ORVO_KILL_UNDER")) {
        g_underLength = std::strlen(under);
        if (g_underLength >= sizeof g_under)
            g_underLength = 0;
        std::memcpy(g_under, under, g_underLength);
    }
    while (g_underLength > 1 && g_under[g_underLength - 1] == '/')
        --g_underLength;
    if (const char *trace = std::getenv("ORVO_KILL_TRACE"))
        g_trace = int(realSyscall(SYS_openat, AT_FDCWD, long(trace), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    unsetenv("ORVO_KILL_AT_CALL");
    unsetenv("ORVO_KILL_UNDER");
    unsetenv("ORVO_KILL_TRACE");
    unsetenv("ORVO_SYNC_DELAY_MS");
    unsetenv("LD_PRELOAD");
    errno = saved;
}

// At the first call: libraries loaded with the program run their own start
// code before this library's, and may change files in it.
void load()
{
    static const bool read = (readSettings(), true);
    (void)read;
}

__attribute__((constructor)) void loadAtStart()
{
    load();
}

std::string fdPath(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

// The absolute form of a path given relative to a folder descriptor.
std::string pathAt(int dirfd, const char *path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            base = cwd;
    } else {
        base = fdPath(dirfd);
    }
    return base + "/" + path;
}

bool isUnder(const std::string &path)
{
    if (g_underLength == 0)
        return true;
    return path.compare(0, g_underLength, g_under, g_underLength) == 0
        && (path.size() == g_underLength || path[g_underLength] == '/');
}

// Numbers the call when it concerns a path in the folder; dies at the
// chosen one.
void note(const char *call, const std::string &path, const std::string &other = std::string())
{
    load();
    if (!isUnder(path) && (other.empty() || !isUnder(other)))
        return;
    const int saved = errno;
    const long n = ++g_count;
    if (g_trace >= 0) {
        std::string line = std::to_string(n) + " " + call + " " + path;
        if (!other.empty())
            line += " " + other;
        line += "\n";
        rawWrite(g_trace, line.data(), line.size());
    }
    if (n == g_killAt)
        realSyscall(SYS_kill, getpid(), SIGKILL);
    errno = saved;
}

// Writes count only into files: pipes, sockets and event descriptors carry
// no state that outlives the process.
void noteWrite(const char *call, int fd)
{
    const int saved = errno;
    struct stat st;
    const bool file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    errno = saved;
    if (file)
        note(call, fdPath(fd));
}

void noteSync(const char *call, int fd)
{
    const int saved = errno;
    struct stat st;
    const bool counts = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    errno = saved;
    if (!counts)
        return;
    const std::string path = fdPath(fd);
    note(call, path);
    if (g_syncDelayMs > 0 && isUnder(path)) {
        struct timespec wait = {g_syncDelayMs / 1000, (g_syncDelayMs % 1000) * 1000000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
        errno = saved;
    }
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *data, size_t size)
{
    static const auto fn = real<WriteFn>("write");
    noteWrite("write", fd);
    return fn(fd, data, size);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    static const auto fn = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    noteWrite("pwrite", fd);
    return fn(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    static const auto fn = real<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    noteWrite("pwrite", fd);
    return fn(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec *iov, int count)
{
    static const auto fn = real<ssize_t (*)(int, const struct iovec *, int)>("writev");
    noteWrite("writev", fd);
    return fn(fd, iov, count);
}

ssize_t pwritev(int fd, const struct iovec *iov, int count, off_t offset)
{
    static const auto fn = real<ssize_t (*)(int, const struct iovec *, int, off_t)>("pwritev");
    noteWrite("pwritev", fd);
    return fn(fd, iov, count, offset);
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    static const auto fn = real<ssize_t (*)(int, int, off_t *, size_t)>("sendfile");
    noteWrite("sendfile", out);
    return fn(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off64_t *offset, size_t count)
{
    static const auto fn = real<ssize_t (*)(int, int, off64_t *, size_t)>("sendfile64");
    noteWrite("sendfile", out);
    return fn(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned int flags)
{
    static const auto fn
        = real<ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned int)>("copy_file_range");
    noteWrite("copy_file_range", out);
    return fn(in, inOffset, out, outOffset, count, flags);
}

int ftruncate(int fd, off_t length)
{
    static const auto fn = real<int (*)(int, off_t)>("ftruncate");
    noteWrite("ftruncate", fd);
    return fn(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    static const auto fn = real<int (*)(int, off64_t)>("ftruncate64");
    noteWrite("ftruncate", fd);
    return fn(fd, length);
}

int truncate(const char *path, off_t length)
{
    static const auto fn = real<int (*)(const char *, off_t)>("truncate");
    note("truncate", pathAt(AT_FDCWD, path));
    return fn(path, length);
}

int fsync(int fd)
{
    static const auto fn = real<int (*)(int)>("fsync");
    noteSync("fsync", fd);
    return fn(fd);
}

int fdatasync(int fd)
{
    static const auto fn = real<int (*)(int)>("fdatasync");
    noteSync("fdatasync", fd);
    return fn(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    static const auto fn = real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    noteSync("sync_file_range", fd);
    return fn(fd, offset, count, flags);
}

int rename(const char *from, const char *to)
{
    static const auto fn = real<int (*)(const char *, const char *)>("rename");
    note("rename", pathAt(AT_FDCWD, from), pathAt(AT_FDCWD, to));
    return fn(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto fn = real<int (*)(int, const char *, int, const char *)>("renameat");
    note("rename", pathAt(fromDir, from), pathAt(toDir, to));
    return fn(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const auto fn = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    note("rename", pathAt(fromDir, from), pathAt(toDir, to));
    return fn(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto fn = real<int (*)(const char *, const char *)>("link");
    note("link", pathAt(AT_FDCWD, from), pathAt(AT_FDCWD, to));
    return fn(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto fn = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    note("link", pathAt(fromDir, from), pathAt(toDir, to));
    return fn(fromDir, from, toDir, to, flags);
}

int symlink(const char *target, const char *path)
{
    static const auto fn = real<int (*)(const char *, const char *)>("symlink");
    note("symlink", pathAt(AT_FDCWD, path));
    return fn(target, path);
}

int unlink(const char *path)
{
    static const auto fn = real<int (*)(const char *)>("unlink");
    note("unlink", pathAt(AT_FDCWD, path));
    return fn(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    static const auto fn = real<int (*)(int, const char *, int)>("unlinkat");
    note("unlink", pathAt(dir, path));
    return fn(dir, path, flags);
}

int remove(const char *path)
{
    static const auto fn = real<int (*)(const char *)>("remove");
    note("unlink", pathAt(AT_FDCWD, path));
    return fn(path);
}

int rmdir(const char *path)
{
    static const auto fn = real<int (*)(const char *)>("rmdir");
    note("rmdir", pathAt(AT_FDCWD, path));
    return fn(path);
}

int mkdir(const char *path, mode_t mode)
{
    static const auto fn = real<int (*)(const char *, mode_t)>("mkdir");
    note("mkdir", pathAt(AT_FDCWD, path));
    return fn(path, mode);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    static const auto fn = real<int (*)(int, const char *, mode_t)>("mkdirat");
    note("mkdir", pathAt(dir, path));
    return fn(dir, path, mode);
}

// Programs that call the system directly for what the C library lacks or
// hides (renameat2 with its flags).
long syscall(long number, ...)
{
    va_list args;
    va_start(args, number);
    long a[6];
    for (long &x : a)
        x = va_arg(args, long);
    va_end(args);
    if (number == SYS_renameat2 || number == SYS_renameat)
        note("rename", pathAt(int(a[0]), reinterpret_cast<const char *>(a[1])),
             pathAt(int(a[2]), reinterpret_cast<const char *>(a[3])));
    else if (number == SYS_unlinkat)
        note("unlink", pathAt(int(a[0]), reinterpret_cast<const char *>(a[1])));
    return realSyscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

} // extern "C"
