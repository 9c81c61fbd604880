#include "ProcessMemory.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#elif defined(Q_OS_LINUX)
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <cstdlib>
#endif

// Under a sanitizer the C library's allocator hands out nothing: the
// sanitizer's own allocator does, and counts it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVO_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVO_SANITIZER_ALLOCATOR 1
#endif
#ifdef ORVO_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

qint64 ProcessMemory::residentBytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize);
#elif defined(Q_OS_LINUX)
    // Read often while a script runs: one read of a small file, no buffers.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    char *end = nullptr;
    std::strtoll(text, &end, 10);
    const long long pages = std::strtoll(end, nullptr, 10);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : -1;
#else
    return -1;
#endif
}

qint64 ProcessMemory::allocatedBytes()
{
#if defined(ORVO_SANITIZER_ALLOCATOR)
    return qint64(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    // Handed out from the arenas, and in blocks mapped on their own.
    const qint64 bytes = qint64(info.uordblks) + qint64(info.hblkhd);
    return bytes > 0 ? bytes : -1;
#else
    return -1;
#endif
}
