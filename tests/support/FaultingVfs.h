#pragma once

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

// An SQLite file layer over the default one for the tests of the cache's
// writers: it passes every call on, and on demand refuses writes as a full
// disk does (SQLITE_FULL), opens databases read-only as for a file on a
// read-only mount, or kills the process at the Nth write, sync or unlink
// of any file, before that call is made.
class FaultingVfs
{
public:
    enum class Mode { Pass, Full, ReadOnly };

    // Once per process, before the first connection is opened.
    static void install()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "orvo-faulting";
        s_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = &open;
        // A journal's unlink is the commit of a rollback-journal database.
        s_vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            count();
            return s_real->xDelete(s_real, name, syncDir);
        };
        sqlite3_vfs_register(&s_vfs, 1);
    }
    static void setMode(Mode mode) { s_mode = mode; }
    static Mode mode() { return s_mode; }
    // Counting starts now; killAt(n) with n > 0 ends the process by SIGKILL
    // at the nth write, sync or unlink from here on.
    static void killAt(int n)
    {
        s_calls = 0;
        s_killAt = n;
    }
    static int calls() { return s_calls; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static void count()
    {
        const int n = ++s_calls;
        if (s_killAt > 0 && n >= s_killAt)
            ::kill(::getpid(), SIGKILL);
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        std::memset(file->real, 0, size_t(s_real->szOsFile));
        // As on a read-only mount: a file there opens for reading only (a
        // write-ahead log too, which readers need), a new one not at all.
        if (s_mode == Mode::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
            int exists = 0;
            if (name && !(flags & SQLITE_OPEN_MAIN_DB)
                && (s_real->xAccess(s_real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists))
                return SQLITE_CANTOPEN;
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = s_real->xOpen(s_real, name, file->real, flags, outFlags);
        if (!file->real->pMethods) {
            file->base.pMethods = nullptr;
            return rc;
        }
        if (!s_methods.iVersion) {
            s_methods = *file->real->pMethods;
            s_methods.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            s_methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
            s_methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                count();
                if (s_mode == Mode::Full)
                    return SQLITE_FULL;
                if (s_mode == Mode::ReadOnly)
                    return SQLITE_READONLY;
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            };
            s_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
            s_methods.xSync = [](sqlite3_file* f, int flags) {
                count();
                return real(f)->pMethods->xSync(real(f), flags);
            };
            s_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); };
            s_methods.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            s_methods.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
            s_methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); };
            s_methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
            s_methods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            s_methods.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
            s_methods.xShmMap = [](sqlite3_file* f, int i, int n, int w, void volatile** p) { return real(f)->pMethods->xShmMap(real(f), i, n, w, p); };
            s_methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); };
            s_methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            s_methods.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
            s_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); };
            s_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); };
        }
        file->base.pMethods = &s_methods;
        return rc;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_io_methods s_methods{};
    static inline std::atomic<Mode> s_mode{Mode::Pass};
    static inline std::atomic<int> s_calls{0};
    static inline std::atomic<int> s_killAt{0};
};
