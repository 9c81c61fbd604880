/*
 * Reports entries that appear in or vanish from watched folder trees, in batches for one reader
 * that blocks in wait(). On Windows each watch is one recursive directory read whose completions
 * arrive at a shared port; on Linux each folder has its own inotify watch, and the reader adds,
 * renames and drops these as folders come and go. Reported names are relative to the watched root
 * and use "/". m_lock guards the tables, and the reader does not hold it while it sleeps, so
 * watches can be added and removed meanwhile. shutdown() ends wait(), which must have returned
 * before the object is destroyed.
 */
#include "DirectoryWatcherBackend.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>
#include <cstddef>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_LINUX
// Writes to a file's content are not asked for. IN_ONLYDIR with IN_DONT_FOLLOW makes adding a
// watch fail on a file or a link, and IN_EXCL_UNLINK silences entries that were unlinked but are
// still open.
const uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
    | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
#endif
}


#ifdef Q_OS_WIN
#include <windows.h>

namespace {
// Size and write changes complete a read as well, but wait() passes on additions and removals
// only.
const DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME
    | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
const DWORD kBufferSize = 32768;

// The state of one pending read. The system writes into `overlapped` and `buffer` while the read
// runs, so the record lives on the heap and must neither move nor be freed before the completion
// arrives.
struct WinWatch {
    OVERLAPPED overlapped; // first: the overlapped pointer is the record
    HANDLE dir;
    int watchId;
    bool closing;
    alignas(DWORD) char buffer[kBufferSize];
};

// One call yields one completion, so wait() calls this again after each batch. TRUE makes the read
// cover the whole tree below the folder.
bool issueRead(WinWatch* w)
{
    ZeroMemory(&w->overlapped, sizeof w->overlapped);
    ZeroMemory(w->buffer, sizeof w->buffer);
    return ReadDirectoryChangesW(w->dir, w->buffer, kBufferSize, TRUE, kFilter, nullptr,
                                 &w->overlapped, nullptr) != 0;
}
}

DirectoryWatcherBackend::DirectoryWatcherBackend()
{
    m_port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (!m_port)
        m_lastError = static_cast<int>(GetLastError());
}

DirectoryWatcherBackend::~DirectoryWatcherBackend()
{
    // The reader has ended; no completion can touch the records any more.
    for (void* p : qAsConst(m_winWatches)) {
        auto* w = static_cast<WinWatch*>(p);
        CancelIo(w->dir);
        CloseHandle(w->dir);
        delete w;
    }
    // removeWatch() closed the handles of these, so just the memory is left.
    for (void* p : qAsConst(m_closing))
        delete static_cast<WinWatch*>(p);
    if (m_port)
        CloseHandle(m_port);
}

bool DirectoryWatcherBackend::isValid() const
{
    return m_port != nullptr;
}

QString DirectoryWatcherBackend::errorText(int code)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // The system's messages end in a line break, which trimmed() takes off. A code without a
    // message is shown as its number.
    const QString out = text ? QString::fromWCharArray(text).trimmed() : QString::number(code);
    if (text)
        LocalFree(text);
    return out;
}

int DirectoryWatcherBackend::addWatch(const QString& folder)
{
    if (!isValid())
        return -1;
    QMutexLocker locker(&m_lock);
    HANDLE dir = CreateFileW(reinterpret_cast<const wchar_t*>(folder.utf16()), FILE_LIST_DIRECTORY,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (dir == INVALID_HANDLE_VALUE) {
        m_lastError = static_cast<int>(GetLastError());
        return -1;
    }
    auto* w = new WinWatch;
    w->dir = dir;
    w->watchId = m_nextId++;
    w->closing = false;
    // The read may complete at once, before the record is in the tables; the reader then waits at
    // m_lock, which is held here until the inserts are done.
    if (!CreateIoCompletionPort(dir, m_port, reinterpret_cast<ULONG_PTR>(w), 0) || !issueRead(w)) {
        m_lastError = static_cast<int>(GetLastError());
        CloseHandle(dir);
        delete w;
        return -1;
    }
    m_winWatches.insert(w->watchId, w);
    m_roots.insert(w->watchId, Root{folder, -1, false});
    return w->watchId;
}

void DirectoryWatcherBackend::removeWatch(int watchId)
{
    QMutexLocker locker(&m_lock);
    // Null for an unknown id, and for a watch that wait() has already ended and freed.
    auto* w = static_cast<WinWatch*>(m_winWatches.take(watchId));
    m_roots.remove(watchId);
    if (!w)
        return;
    // The cancelled read still completes; the reader frees the record then.
    w->closing = true;
    CancelIo(w->dir);
    CloseHandle(w->dir);
    w->dir = INVALID_HANDLE_VALUE;
    // Kept for the destructor, in case the reader stops before the last completion arrives.
    m_closing.insert(w);
}

bool DirectoryWatcherBackend::wait(QVector<Change>& out)
{
    out.clear();
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* ov = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(m_port, &bytes, &key, &ov, INFINITE);
        if (!ov) {
            // The stop packet, or the port itself failed.
            return false;
        }
        // A folder's completion may come ahead of the stop packet, so the flag is tested too.
        if (m_stopping.load())
            return false;
        // `overlapped` is the first member, so its address is that of the record.
        auto* w = reinterpret_cast<WinWatch*>(ov);
        QMutexLocker locker(&m_lock);
        // Tested under m_lock, so a completion that was already queued when removeWatch() ran is
        // discarded as well.
        if (w->closing) {
            m_closing.remove(w);
            delete w;
            continue;
        }
        if (!ok) {
            // The read ended in error: this folder reports nothing more.
            out.append(Change{w->watchId, WatchEnded, QString()});
            m_winWatches.remove(w->watchId);
            CloseHandle(w->dir);
            delete w;
            return true;
        }
        // A successful read without bytes means that the changes did not fit the buffer; which
        // ones they were is lost, so the folder has to be listed again.
        if (bytes == 0) {
            out.append(Change{w->watchId, Rescan, QString()});
        } else {
            const DWORD size = qMin<DWORD>(bytes, kBufferSize);
            DWORD pos = 0;
            for (;;) {
                // The fixed part of a record must lie within the bytes received before its length
                // field is read, and the name is tested in the same way below.
                if (pos + offsetof(FILE_NOTIFY_INFORMATION, FileName) > size)
                    break;
                const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(w->buffer + pos);
                const DWORD nameBytes = info->FileNameLength;
                if (pos + offsetof(FILE_NOTIFY_INFORMATION, FileName) + nameBytes > size)
                    break;
                // The length is in bytes and no terminator follows: 4 bytes are a name of 2
                // characters.
                QString name = QString::fromWCharArray(info->FileName, static_cast<int>(nameBytes / sizeof(wchar_t)));
                name.replace(QLatin1Char('\\'), QLatin1Char('/'));
                if (info->Action == FILE_ACTION_ADDED)
                    out.append(Change{w->watchId, Added, name});
                else if (info->Action == FILE_ACTION_REMOVED)
                    out.append(Change{w->watchId, Removed, name});
                if (info->NextEntryOffset == 0)
                    break;
                // The offset counts from the start of this record, not from the buffer's.
                pos += info->NextEntryOffset;
                if (pos >= size)
                    break;
            }
        }
        // Asked for after the buffer was parsed, since issueRead() clears it. If it fails, the
        // changes just read are still delivered, followed by WatchEnded.
        if (!issueRead(w)) {
            out.append(Change{w->watchId, WatchEnded, QString()});
            m_winWatches.remove(w->watchId);
            CloseHandle(w->dir);
            delete w;
        }
        // A batch of mere content changes leaves `out` empty, and the loop waits for the next one.
        if (!out.isEmpty())
            return true;
    }
}

void DirectoryWatcherBackend::shutdown()
{
    // Set before the packet is posted, so the reader leaves on whichever completion it takes next.
    m_stopping.store(true);
    if (m_port)
        PostQueuedCompletionStatus(m_port, 0, 0, nullptr);
}

// Tree helpers are inotify-only.
bool DirectoryWatcherBackend::addTree(int, const QString&, const QString&, int*) { return false; }
void DirectoryWatcherBackend::dropWd(int, int) {}
void DirectoryWatcherBackend::dropSubtree(int, const QString&) {}
void DirectoryWatcherBackend::renameSubtree(int, const QString&, const QString&) {}
void DirectoryWatcherBackend::scanNew(int, const QString&, const QString&, QVector<Change>&) {}

#else // not Windows
DirectoryWatcherBackend::DirectoryWatcherBackend()
{
#ifdef Q_OS_LINUX
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        m_lastError = errno;
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // An earlier inotify error is kept, as it came first.
    if (m_wakeFd < 0 && m_lastError == 0)
        m_lastError = errno;
#else
    m_lastError = -1;
#endif
}

DirectoryWatcherBackend::~DirectoryWatcherBackend()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
#endif
}

bool DirectoryWatcherBackend::isValid() const
{
    return m_fd >= 0 && m_wakeFd >= 0;
}

QString DirectoryWatcherBackend::errorText(int code)
{
#ifdef Q_OS_LINUX
    return QString::fromLocal8Bit(strerror(code));
#else
    return QStringLiteral("not supported (%1)").arg(code);
#endif
}

// Watches `absDir` and then every real folder below it. `prefix` is the folder's path relative to
// the root, empty for the root itself and otherwise ending in "/": from "a/" the subfolder "b"
// gets "a/b/". Callers hold m_lock.
bool DirectoryWatcherBackend::addTree(int watchId, const QString& absDir, const QString& prefix,
                                      int* errorOut)
{
#ifdef Q_OS_LINUX
    // The kernel gives the same number for a folder it already watches, so trees that overlap
    // share one and m_byWd holds an entry for each watch id.
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(absDir).constData(), kMask);
    if (wd < 0) {
        if (errorOut)
            *errorOut = errno;
        return false;
    }
    // The same folder can be met twice, for example by a scan and by its own event; a second entry
    // would report its changes twice.
    bool known = false;
    for (auto it = m_byWd.find(wd); it != m_byWd.end() && it.key() == wd; ++it)
        if (it->watchId == watchId)
            known = true;
    if (!known)
        m_byWd.insert(wd, Entry{watchId, prefix});
    if (prefix.isEmpty())
        m_roots[watchId].topWd = wd;
    QDirIterator it(absDir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        // Errors below the top are dropped: a subfolder that vanished meanwhile or may not be read
        // leaves the rest of the tree watched.
        addTree(watchId, it.filePath(), prefix + it.fileName() + QLatin1Char('/'), nullptr);
    }
    return true;
#else
    Q_UNUSED(watchId) Q_UNUSED(absDir) Q_UNUSED(prefix)
    if (errorOut)
        *errorOut = -1;
    return false;
#endif
}

int DirectoryWatcherBackend::addWatch(const QString& folder)
{
    if (!isValid())
        return -1;
    QMutexLocker locker(&m_lock);
    const int id = m_nextId++;
    // Inserted before addTree(), which stores the top descriptor in this record.
    m_roots.insert(id, Root{folder, -1, false});
    int error = 0;
    if (!addTree(id, QFileInfo(folder).absoluteFilePath(), QString(), &error)) {
        m_roots.remove(id);
        m_lastError = error;
        return -1;
    }
    return id;
}

// Takes one watch id off a descriptor. The kernel's watch goes once no other id uses it, or an
// overlapping tree would fall silent.
void DirectoryWatcherBackend::dropWd(int wd, int watchId)
{
#ifdef Q_OS_LINUX
    for (auto it = m_byWd.find(wd); it != m_byWd.end() && it.key() == wd;) {
        if (it->watchId == watchId)
            it = m_byWd.erase(it);
        else
            ++it;
    }
    if (!m_byWd.contains(wd))
        inotify_rm_watch(m_fd, wd);
#else
    Q_UNUSED(wd) Q_UNUSED(watchId)
#endif
}

void DirectoryWatcherBackend::removeWatch(int watchId)
{
    QMutexLocker locker(&m_lock);
    if (!m_roots.contains(watchId))
        return;
    // Collected first, because dropWd() erases from the table being walked.
    QList<int> wds;
    for (auto it = m_byWd.cbegin(); it != m_byWd.cend(); ++it)
        if (it->watchId == watchId)
            wds.append(it.key());
    for (int wd : wds)
        dropWd(wd, watchId);
    m_roots.remove(watchId);
}

// `prefix` must end in "/": "a/" matches "a/" and "a/b/" but not "ab/".
void DirectoryWatcherBackend::dropSubtree(int watchId, const QString& prefix)
{
    QList<int> wds;
    for (auto it = m_byWd.cbegin(); it != m_byWd.cend(); ++it)
        if (it->watchId == watchId && it->prefix.startsWith(prefix))
            wds.append(it.key());
    for (int wd : wds)
        dropWd(wd, watchId);
}

// Inotify watches follow a folder when it moves, so the descriptors stay and just the stored paths
// change. From "a/" to "x/", the entry "a/b/" becomes "x/b/".
void DirectoryWatcherBackend::renameSubtree(int watchId, const QString& from, const QString& to)
{
    for (auto it = m_byWd.begin(); it != m_byWd.end(); ++it)
        if (it->watchId == watchId && it->prefix.startsWith(from))
            it->prefix = to + it->prefix.mid(from.size());
}

// A folder made inside the tree may have filled before its watch existed;
// report what is already in it.
void DirectoryWatcherBackend::scanNew(int watchId, const QString& absDir, const QString& prefix,
                                      QVector<Change>& out)
{
    QDirIterator it(absDir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        out.append(Change{watchId, Added, prefix + it.fileName()});
        const QFileInfo fi = it.fileInfo();
        // Links to folders are reported as entries but not entered, which also keeps a loop of
        // links from recursing without end.
        if (fi.isDir() && !fi.isSymLink())
            scanNew(watchId, it.filePath(), prefix + it.fileName() + QLatin1Char('/'), out);
    }
}

bool DirectoryWatcherBackend::wait(QVector<Change>& out)
{
    out.clear();
#ifdef Q_OS_LINUX
    alignas(inotify_event) char buf[65536];
    for (;;) {
        if (m_stopping.load())
            return false;
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // shutdown() writes to m_wakeFd and nothing reads it back, so it stays readable and later
        // calls return false as well.
        if (m_stopping.load() || (fds[1].revents & POLLIN))
            return false;
        if (!(fds[0].revents & POLLIN))
            continue;
        {
            QMutexLocker paused(&m_pauseLock);
            // Paused before the read, so the events stay in the kernel's queue. Should that queue
            // overflow, the reader gets IN_Q_OVERFLOW and asks for a rescan.
            while (m_paused && !m_stopping.load())
                m_resumed.wait(&m_pauseLock);
        }
        if (m_stopping.load())
            return false;
        const ssize_t len = ::read(m_fd, buf, sizeof buf);
        if (len <= 0) {
            if (len < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return false;
        }

        QMutexLocker locker(&m_lock);
        // A folder or file that left its place in this batch. `index` is its Removed change in
        // `out`, or -1 once the matching arrival was found.
        struct PendingMove {
            int index;
            int watchId;
            QString prefix;
            bool isDir;
        };
        // Keyed by the cookie that both halves of a rename share. The table lasts for one read;
        // halves that arrive in separate reads are reported as a removal and an addition.
        QHash<uint32_t, QVector<PendingMove>> moves;
        ssize_t pos = 0;
        while (pos + static_cast<ssize_t>(sizeof(inotify_event)) <= len) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + pos);
            const ssize_t next = pos + static_cast<ssize_t>(sizeof(inotify_event)) + ev->len;
            if (next > len)
                break;
            pos = next;
            const QString name = ev->len ? QFile::decodeName(ev->name) : QString();

            // Events were lost for an unknown set of folders, so each root is told to rescan. This
            // event carries no watch descriptor and must be handled before the lookup.
            if (ev->mask & IN_Q_OVERFLOW) {
                for (auto r = m_roots.cbegin(); r != m_roots.cend(); ++r)
                    out.append(Change{r.key(), Rescan, QString()});
                continue;
            }
            // A copy, since addTree() and the removal below change the table.
            const QList<Entry> entries = m_byWd.values(ev->wd);
            // The kernel has dropped this watch and the number is no longer valid. For a root this
            // often follows IN_DELETE_SELF; `ended` keeps the end from being reported twice.
            if (ev->mask & IN_IGNORED) {
                m_byWd.remove(ev->wd);
                for (const Entry& e : entries) {
                    Root& root = m_roots[e.watchId];
                    if (e.prefix.isEmpty() && !root.ended) {
                        root.ended = true;
                        out.append(Change{e.watchId, WatchEnded, QString()});
                    }
                }
                continue;
            }
            for (const Entry& e : entries) {
                Root& root = m_roots[e.watchId];
                // For a folder below the root nothing is reported here: its parent's watch tells
                // of the removal or move.
                if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                    if (e.prefix.isEmpty() && !root.ended) {
                        root.ended = true;
                        out.append(Change{e.watchId, WatchEnded, QString()});
                    }
                    continue;
                }
                const QString rel = e.prefix + name;
                const bool isDir = ev->mask & IN_ISDIR;
                if (ev->mask & IN_MOVED_TO) {
                    auto m = moves.find(ev->cookie);
                    bool paired = false;
                    if (m != moves.end()) {
                        for (PendingMove& pm : *m) {
                            // Overlapping trees each have a half of their own under the same
                            // cookie, so the watch id must match too.
                            if (pm.watchId != e.watchId || pm.index < 0)
                                continue;
                            // A rename inside the tree: neither side is reported.
                            out[pm.index].action = 0;
                            if (isDir)
                                renameSubtree(e.watchId, pm.prefix + QLatin1Char('/'),
                                              rel + QLatin1Char('/'));
                            pm.index = -1;
                            paired = true;
                            break;
                        }
                    }
                    if (paired)
                        continue;
                }
                if (ev->mask & (IN_CREATE | IN_MOVED_TO)) {
                    out.append(Change{e.watchId, Added, rel});
                    if (isDir) {
                        const QString abs = QFileInfo(root.folder).absoluteFilePath() + QLatin1Char('/') + rel;
                        // Watched before it is scanned: an entry made in between is then seen by
                        // the watch, the scan or both. In the other order it could be missed.
                        addTree(e.watchId, abs, rel + QLatin1Char('/'), nullptr);
                        scanNew(e.watchId, abs, rel + QLatin1Char('/'), out);
                    }
                } else if (ev->mask & IN_MOVED_FROM) {
                    // out.size() is the place the Removed change takes in the next line, so the
                    // two must stay in this order.
                    moves[ev->cookie].append(PendingMove{out.size(), e.watchId, rel, isDir});
                    out.append(Change{e.watchId, Removed, rel});
                } else if (ev->mask & IN_DELETE) {
                    out.append(Change{e.watchId, Removed, rel});
                }
            }
        }
        // Folders moved out of the tree are no longer watched.
        for (auto m = moves.cbegin(); m != moves.cend(); ++m)
            for (const PendingMove& pm : *m)
                if (pm.index >= 0 && pm.isDir)
                    dropSubtree(pm.watchId, pm.prefix + QLatin1Char('/'));
        // A folder's scan may meet entries that inotify reports as well;
        // an addition is kept once until the entry is removed again.
        QVector<Change> kept;
        kept.reserve(out.size());
        // If "d" is made and "d/f" follows at once, the scan and the event may both add "d/f"; the
        // second is dropped. Added, Removed, Added is kept in full, because the removal clears the
        // key.
        QSet<QPair<int, QString>> present;
        for (const Change& c : qAsConst(out)) {
            if (c.action == 0)
                continue;
            const QPair<int, QString> key(c.watchId, c.name);
            if (c.action == Added) {
                if (present.contains(key))
                    continue;
                present.insert(key);
            } else if (c.action == Removed) {
                present.remove(key);
            }
            kept.append(c);
        }
        out.swap(kept);
        if (!out.isEmpty())
            return true;
    }
#else
    return false;
#endif
}

void DirectoryWatcherBackend::shutdown()
{
    // Set before the pause is lifted, so a reader held there wakes, sees the flag and leaves
    // without reading.
    m_stopping.store(true);
    setPaused(false);
#ifdef Q_OS_LINUX
    if (m_wakeFd >= 0) {
        // An eventfd takes exactly 8 bytes, added to its counter; any value above zero makes it
        // readable and ends the poll.
        const uint64_t one = 1;
        const ssize_t r = ::write(m_wakeFd, &one, sizeof one);
        Q_UNUSED(r)
    }
#endif
}

#endif // not Windows

// Holds the inotify reader back before its next read; a batch already read is still delivered. The
// flag changes under the same lock the reader tests it with, so a resume cannot slip in between
// its test and its sleep.
void DirectoryWatcherBackend::setPaused(bool paused)
{
    QMutexLocker locker(&m_pauseLock);
    m_paused = paused;
    if (!paused)
        m_resumed.wakeAll();
}
