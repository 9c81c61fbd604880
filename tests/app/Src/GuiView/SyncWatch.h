/*
 * Registers a copy of SQLite's default VFS under its own name, with an open call that hands SQLite
 * wrapped file handles. Each handle is a small header with the real file object right behind it in
 * the same block, and one shared method table forwards calls from the header to the real file.
 * Only xSync does more than forward: it compares the calling thread with the one recorded at
 * install. A connection keeps the VFS it was opened with, so install has to run before the
 * databases to be watched are opened, and on the thread that is to count as home.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <thread>

// Counts SQLite's disk syncs by the thread that makes them: installed as
// the default file layer over the real one, it passes every call on and
// notes each sync as made on the thread that installed it or elsewhere.
class SyncWatch
{
public:
    static void install()
    {
        // A second pass would find this VFS as the default, so s_real would point at s_vfs and
        // open would call itself without end.
        static bool done = false;
        if (done)
            return;
        done = true;
        s_real = sqlite3_vfs_find(nullptr);
        s_home = std::this_thread::get_id();
        // The copy keeps the real layer's other entries and its app data, so deleting, path and
        // time calls go straight to the real functions.
        s_vfs = *s_real;
        s_vfs.zName = "orvo-sync-watch";
        // SQLite allocates this many bytes per file, so the size must cover both parts: a 16-byte
        // header and a 120-byte real file need 136.
        s_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = &open;
        // The 1 makes this the default, used by connections that name no VFS.
        sqlite3_vfs_register(&s_vfs, 1);
    }
    static void reset()
    {
        s_onHome = 0;
        s_elsewhere = 0;
    }
    static int onHomeThread() { return s_onHome; }
    static int elsewhere() { return s_elsewhere; }

private:
    struct File {
        // Must stay the first member, because SQLite's sqlite3_file pointer is cast to File and
        // back.
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Zeroed so that pMethods reads as null if the real open fails before setting it.
        std::memset(file->real, 0, size_t(s_real->szOsFile));
        const int rc = s_real->xOpen(s_real, name, file->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open. A null is
        // therefore passed on as null, and a set table is wrapped whatever rc says.
        if (!file->real->pMethods) {
            file->base.pMethods = nullptr;
            return rc;
        }
        // Filled once, from the first file opened; a zero iVersion marks the table as still empty.
        // The forwarders look up the file's own table on each call.
        if (!s_methods.iVersion) {
            s_methods = *file->real->pMethods;
            s_methods.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            s_methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
            s_methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); };
            s_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
            // Counted before forwarding, so a sync that fails counts too.
            s_methods.xSync = [](sqlite3_file* f, int flags) {
                if (std::this_thread::get_id() == s_home)
                    ++s_onHome;
                else
                    ++s_elsewhere;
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
    static inline std::thread::id s_home;
    // Atomic because syncs can come from several threads at once.
    static inline std::atomic<int> s_onHome{0};
    static inline std::atomic<int> s_elsewhere{0};
};
