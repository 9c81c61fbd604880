#include "JournalGatherVfs.h"

#include "ConfinedPath.h"

#include <QFileInfo>
#include <QUrl>
#include <QtDebug>

#include <sqlite3.h>

#include <cstring>
#include <mutex>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#endif

namespace {
const char VfsName[] = "orvo-journal-gather";

// One open file: the system layer's own file lives in the same block,
// behind this header.
struct GatherFile
{
    sqlite3_file base;
    sqlite3_file *real;
    // A database file: its open main journal, if any, and the buffer its
    // journals gather into (kept for the connection's life, so a commit
    // allocates nothing).
    GatherFile *journal;
    char *buffer;
    int capacity;
    // A main journal opened beside a database of this layer: that database,
    // and the gathered bytes waiting, which belong at file offset start.
    GatherFile *database;
    sqlite3_int64 start;
    int used;
};

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
int g_realOffset = 0;

GatherFile *gather(sqlite3_file *p)
{
    return reinterpret_cast<GatherFile *>(p);
}

const sqlite3_io_methods *realMethods(GatherFile *f)
{
    return f->real->pMethods;
}

// Writes what a journal has gathered.
int flush(GatherFile *f)
{
    if (f->used == 0)
        return SQLITE_OK;
    const int used = f->used;
    f->used = 0;
    return realMethods(f)->xWrite(f->real, f->database->buffer, used, f->start);
}

// Before a database file changes, its journal's bytes must be in the kernel:
// a process killed after the first page is overwritten leaves a journal that
// can put every page back.
int flushJournalOf(GatherFile *f)
{
    return f->journal ? flush(f->journal) : SQLITE_OK;
}

int flushFirst(GatherFile *f)
{
    return f->database ? flush(f) : flushJournalOf(f);
}

int fileClose(sqlite3_file *p)
{
    GatherFile *f = gather(p);
    int rc = flushFirst(f);
    if (f->database) {
        if (f->database->journal == f)
            f->database->journal = nullptr;
        f->database = nullptr;
    }
    if (f->journal) {
        f->journal->database = nullptr;
        f->journal->used = 0;
        f->journal = nullptr;
    }
    sqlite3_free(f->buffer);
    f->buffer = nullptr;
    const int closed = realMethods(f)->xClose(f->real);
    return rc != SQLITE_OK ? rc : closed;
}

int fileRead(sqlite3_file *p, void *out, int amount, sqlite3_int64 offset)
{
    GatherFile *f = gather(p);
    if (f->database) {
        const int rc = flush(f);
        if (rc != SQLITE_OK)
            return rc;
    }
    return realMethods(f)->xRead(f->real, out, amount, offset);
}

// Room for this many gathered bytes in the database's buffer.
bool reserve(GatherFile *db, int bytes)
{
    if (bytes <= db->capacity)
        return true;
    if (bytes > JournalGatherVfs::GatherLimit)
        return false;
    int size = 64 * 1024;
    while (size < bytes)
        size *= 2;
    if (size > JournalGatherVfs::GatherLimit)
        size = JournalGatherVfs::GatherLimit;
    char *buffer = static_cast<char *>(sqlite3_realloc(db->buffer, size));
    if (!buffer)
        return false;
    db->buffer = buffer;
    db->capacity = size;
    return true;
}

int fileWrite(sqlite3_file *p, const void *data, int amount, sqlite3_int64 offset)
{
    GatherFile *f = gather(p);
    if (!f->database) {
        const int rc = flushJournalOf(f);
        if (rc != SQLITE_OK)
            return rc;
        return realMethods(f)->xWrite(f->real, data, amount, offset);
    }
    // Only a write that carries on where the gathered bytes end joins them;
    // anything else writes them first, so the order of writes stays.
    if (f->used > 0 && offset == f->start + f->used && reserve(f->database, f->used + amount)) {
        std::memcpy(f->database->buffer + f->used, data, size_t(amount));
        f->used += amount;
        return SQLITE_OK;
    }
    const int rc = flush(f);
    if (rc != SQLITE_OK)
        return rc;
    if (!reserve(f->database, amount))
        return realMethods(f)->xWrite(f->real, data, amount, offset);
    std::memcpy(f->database->buffer, data, size_t(amount));
    f->start = offset;
    f->used = amount;
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file *p, sqlite3_int64 size)
{
    GatherFile *f = gather(p);
    const int rc = flushFirst(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xTruncate(f->real, size);
}

int fileSync(sqlite3_file *p, int flags)
{
    GatherFile *f = gather(p);
    const int rc = flushFirst(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xSync(f->real, flags);
}

int fileSize(sqlite3_file *p, sqlite3_int64 *size)
{
    GatherFile *f = gather(p);
    if (f->database) {
        const int rc = flush(f);
        if (rc != SQLITE_OK)
            return rc;
    }
    return realMethods(f)->xFileSize(f->real, size);
}

int fileLock(sqlite3_file *p, int level)
{
    return realMethods(gather(p))->xLock(gather(p)->real, level);
}

int fileUnlock(sqlite3_file *p, int level)
{
    return realMethods(gather(p))->xUnlock(gather(p)->real, level);
}

int fileCheckReservedLock(sqlite3_file *p, int *out)
{
    return realMethods(gather(p))->xCheckReservedLock(gather(p)->real, out);
}

int fileControl(sqlite3_file *p, int op, void *arg)
{
    GatherFile *f = gather(p);
    const int rc = flushFirst(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xFileControl(f->real, op, arg);
}

int fileSectorSize(sqlite3_file *p)
{
    return realMethods(gather(p))->xSectorSize(gather(p)->real);
}

int fileDeviceCharacteristics(sqlite3_file *p)
{
    return realMethods(gather(p))->xDeviceCharacteristics(gather(p)->real);
}

int fileShmMap(sqlite3_file *p, int region, int size, int extend, void volatile **out)
{
    GatherFile *f = gather(p);
    if (realMethods(f)->iVersion < 2 || !realMethods(f)->xShmMap)
        return SQLITE_IOERR_SHMMAP;
    return realMethods(f)->xShmMap(f->real, region, size, extend, out);
}

int fileShmLock(sqlite3_file *p, int offset, int n, int flags)
{
    GatherFile *f = gather(p);
    if (realMethods(f)->iVersion < 2 || !realMethods(f)->xShmLock)
        return SQLITE_IOERR_SHMLOCK;
    return realMethods(f)->xShmLock(f->real, offset, n, flags);
}

void fileShmBarrier(sqlite3_file *p)
{
    GatherFile *f = gather(p);
    if (realMethods(f)->iVersion >= 2 && realMethods(f)->xShmBarrier)
        realMethods(f)->xShmBarrier(f->real);
}

int fileShmUnmap(sqlite3_file *p, int deleteFlag)
{
    GatherFile *f = gather(p);
    if (realMethods(f)->iVersion < 2 || !realMethods(f)->xShmUnmap)
        return SQLITE_OK;
    return realMethods(f)->xShmUnmap(f->real, deleteFlag);
}

int fileFetch(sqlite3_file *p, sqlite3_int64 offset, int amount, void **out)
{
    GatherFile *f = gather(p);
    *out = nullptr;
    if (realMethods(f)->iVersion < 3 || !realMethods(f)->xFetch)
        return SQLITE_OK;
    return realMethods(f)->xFetch(f->real, offset, amount, out);
}

int fileUnfetch(sqlite3_file *p, sqlite3_int64 offset, void *page)
{
    GatherFile *f = gather(p);
    if (realMethods(f)->iVersion < 3 || !realMethods(f)->xUnfetch)
        return SQLITE_OK;
    return realMethods(f)->xUnfetch(f->real, offset, page);
}

// A file below the folder its connection names as "root" is opened only
// through real folders of it, and when it is a regular file with one link.
// This layer makes a missing one itself, so the system layer, which opens
// by name, never makes one at the end of a link; and the file it opened
// must be the one looked at.
struct Confined
{
    QString root;
    QString relative;
    int descriptor = -1;
};

// The system layer opens a file by its name. Its "open" call is replaced so
// that, while this layer opens a confined file on this thread, the system
// layer is handed a copy of the descriptor that was checked instead of a
// second open of the name, which could follow a link put there meanwhile.
struct HandOff
{
    const char *name = nullptr;
    int descriptor = -1;
    bool used = false;
};
thread_local HandOff *t_handOff = nullptr;
sqlite3_syscall_ptr g_systemOpen = nullptr;

int handedOpen(const char *name, int flags, int mode)
{
    HandOff *h = t_handOff;
    if (h && h->descriptor >= 0 && name && std::strcmp(name, h->name) == 0) {
        h->used = true;
#if defined(Q_OS_UNIX)
        // Above the standard streams, as the system layer wants its files.
        return fcntl(h->descriptor, F_DUPFD_CLOEXEC, 3);
#endif
    }
    return reinterpret_cast<int (*)(const char *, int, int)>(g_systemOpen)(name, flags, mode);
}

bool openConfined(sqlite3_filename name, int flags, Confined *c)
{
    const char *root = sqlite3_uri_parameter(name, "root");
    if (!root)
        return true;
    c->root = QString::fromUtf8(root);
    const QString path = QString::fromUtf8(name);
    QString why;
    if (!path.startsWith(c->root + QLatin1Char('/'))) {
        why = QStringLiteral("%1 lies outside %2").arg(path, c->root);
    } else {
        c->relative = path.mid(c->root.size() + 1);
        // An exclusive open makes the file itself and refuses one that is there.
        if (flags & SQLITE_OPEN_EXCLUSIVE) {
            if (ConfinedPath::writable(c->root, c->relative, &why))
                return true;
        } else {
            c->descriptor = ConfinedPath::open(c->root, c->relative, (flags & SQLITE_OPEN_CREATE) != 0, &why,
                                               (flags & SQLITE_OPEN_READONLY) != 0);
            if (c->descriptor >= 0)
                return true;
        }
    }
    qWarning().noquote() << "log file refused:" << why;
    return false;
}

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *p, int flags, int *outFlags)
{
    GatherFile *f = gather(p);
    std::memset(f, 0, sizeof(GatherFile));
    f->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(p) + g_realOffset);
    Confined confined;
    // Only these names carry the connection's parameters.
    const bool named = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL));
    if (named && !openConfined(name, flags, &confined)) {
        p->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    const int realFlags = confined.descriptor >= 0 ? flags & ~SQLITE_OPEN_CREATE : flags;
    HandOff handOff;
    handOff.name = name;
    handOff.descriptor = g_systemOpen ? confined.descriptor : -1;
    t_handOff = &handOff;
    int rc = g_real->xOpen(g_real, name, f->real, realFlags, outFlags);
    t_handOff = nullptr;
    // Handed the checked descriptor, the system layer holds that very file;
    // otherwise (a descriptor it kept from before) it must be the one named.
    if (rc == SQLITE_OK && confined.descriptor >= 0 && !handOff.used
        && !ConfinedPath::names(confined.descriptor, confined.root, confined.relative)) {
        qWarning().noquote() << "log file refused:" << confined.relative << "changed while it was opened";
        f->real->pMethods->xClose(f->real);
        f->real->pMethods = nullptr;
        rc = SQLITE_CANTOPEN;
    }
    ConfinedPath::close(confined.descriptor);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        p->pMethods = nullptr;
        return rc;
    }
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        sqlite3_file *db = sqlite3_database_file_object(name);
        if (db && db->pMethods == &g_methods && !gather(db)->journal) {
            f->database = gather(db);
            gather(db)->journal = f;
        }
    }
    p->pMethods = &g_methods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_real->xAccess(g_real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return g_real->xDlOpen(g_real, name);
}

void vfsDlError(sqlite3_vfs *, int size, char *out)
{
    g_real->xDlError(g_real, size, out);
}

void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}

void vfsDlClose(sqlite3_vfs *, void *handle)
{
    g_real->xDlClose(g_real, handle);
}

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return g_real->xRandomness(g_real, size, out);
}

int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return g_real->xSleep(g_real, microseconds);
}

int vfsCurrentTime(sqlite3_vfs *, double *out)
{
    return g_real->xCurrentTime(g_real, out);
}

int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    if (g_real->iVersion >= 2 && g_real->xCurrentTimeInt64)
        return g_real->xCurrentTimeInt64(g_real, out);
    double days = 0;
    const int rc = g_real->xCurrentTime(g_real, &days);
    *out = sqlite3_int64(days * 86400000.0);
    return rc;
}

bool registerVfs()
{
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real)
        return false;
    g_realOffset = int((sizeof(GatherFile) + 15) & ~size_t(15));
    if (g_real->iVersion >= 3 && g_real->xGetSystemCall && g_real->xSetSystemCall) {
        sqlite3_syscall_ptr current = g_real->xGetSystemCall(g_real, "open");
        if (current && g_real->xSetSystemCall(g_real, "open", reinterpret_cast<sqlite3_syscall_ptr>(handedOpen)) == SQLITE_OK)
            g_systemOpen = current;
    }

    g_methods.iVersion = 3;
    g_methods.xClose = fileClose;
    g_methods.xRead = fileRead;
    g_methods.xWrite = fileWrite;
    g_methods.xTruncate = fileTruncate;
    g_methods.xSync = fileSync;
    g_methods.xFileSize = fileSize;
    g_methods.xLock = fileLock;
    g_methods.xUnlock = fileUnlock;
    g_methods.xCheckReservedLock = fileCheckReservedLock;
    g_methods.xFileControl = fileControl;
    g_methods.xSectorSize = fileSectorSize;
    g_methods.xDeviceCharacteristics = fileDeviceCharacteristics;
    g_methods.xShmMap = fileShmMap;
    g_methods.xShmLock = fileShmLock;
    g_methods.xShmBarrier = fileShmBarrier;
    g_methods.xShmUnmap = fileShmUnmap;
    g_methods.xFetch = fileFetch;
    g_methods.xUnfetch = fileUnfetch;

    // Version 2: the system-call overrides are the system layer's business.
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = g_realOffset + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = VfsName;
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    return sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
}
} // namespace

QString JournalGatherVfs::name()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] { registered = registerVfs(); });
    return registered ? QString::fromLatin1(VfsName) : QString();
}

QString JournalGatherVfs::uri(const QString &path, const QString &confinedTo)
{
    const QString vfs = name();
    if (vfs.isEmpty())
        return path;
    // Every character a URI gives a meaning to ('?', '#', '%' ...) is
    // escaped, so the path is taken as it stands.
    QString absolute = QFileInfo(path).absoluteFilePath();
    if (!absolute.startsWith(QLatin1Char('/')))
        absolute.prepend(QLatin1Char('/'));
    QString out = QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/:"))
        + QStringLiteral("?vfs=") + vfs;
    if (!confinedTo.isEmpty())
        out += QStringLiteral("&root=") + QString::fromLatin1(QUrl::toPercentEncoding(confinedTo, "/:"));
    return out;
}
