#include "DirectoryWatcherBackend.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>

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
const uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
    | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
#endif
}

DirectoryWatcherBackend::DirectoryWatcherBackend()
{
#ifdef Q_OS_LINUX
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        m_lastError = errno;
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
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

bool DirectoryWatcherBackend::addTree(int watchId, const QString& absDir, const QString& prefix,
                                      int* errorOut)
{
#ifdef Q_OS_LINUX
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(absDir).constData(), kMask);
    if (wd < 0) {
        if (errorOut)
            *errorOut = errno;
        return false;
    }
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
    m_roots.insert(id, Root{folder, -1, false});
    int error = 0;
    if (!addTree(id, QFileInfo(folder).absoluteFilePath(), QString(), &error)) {
        m_roots.remove(id);
        m_lastError = error;
        return -1;
    }
    return id;
}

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
    QList<int> wds;
    for (auto it = m_byWd.cbegin(); it != m_byWd.cend(); ++it)
        if (it->watchId == watchId)
            wds.append(it.key());
    for (int wd : wds)
        dropWd(wd, watchId);
    m_roots.remove(watchId);
}

void DirectoryWatcherBackend::dropSubtree(int watchId, const QString& prefix)
{
    QList<int> wds;
    for (auto it = m_byWd.cbegin(); it != m_byWd.cend(); ++it)
        if (it->watchId == watchId && it->prefix.startsWith(prefix))
            wds.append(it.key());
    for (int wd : wds)
        dropWd(wd, watchId);
}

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
        if (m_stopping.load() || (fds[1].revents & POLLIN))
            return false;
        if (!(fds[0].revents & POLLIN))
            continue;
        const ssize_t len = ::read(m_fd, buf, sizeof buf);
        if (len <= 0) {
            if (len < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return false;
        }

        QMutexLocker locker(&m_lock);
        struct PendingMove {
            int index;
            int watchId;
            QString prefix;
            bool isDir;
        };
        QHash<uint32_t, QVector<PendingMove>> moves;
        ssize_t pos = 0;
        while (pos + static_cast<ssize_t>(sizeof(inotify_event)) <= len) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + pos);
            const ssize_t next = pos + static_cast<ssize_t>(sizeof(inotify_event)) + ev->len;
            if (next > len)
                break;
            pos = next;
            const QString name = ev->len ? QFile::decodeName(ev->name) : QString();

            if (ev->mask & IN_Q_OVERFLOW) {
                for (auto r = m_roots.cbegin(); r != m_roots.cend(); ++r)
                    out.append(Change{r.key(), Rescan, QString()});
                continue;
            }
            const QList<Entry> entries = m_byWd.values(ev->wd);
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
                        addTree(e.watchId, abs, rel + QLatin1Char('/'), nullptr);
                        scanNew(e.watchId, abs, rel + QLatin1Char('/'), out);
                    }
                } else if (ev->mask & IN_MOVED_FROM) {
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
        QVector<Change> kept;
        kept.reserve(out.size());
        for (const Change& c : qAsConst(out))
            if (c.action != 0)
                kept.append(c);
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
    m_stopping.store(true);
#ifdef Q_OS_LINUX
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        const ssize_t r = ::write(m_wakeFd, &one, sizeof one);
        Q_UNUSED(r)
    }
#endif
}
