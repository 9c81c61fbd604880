#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>
#include <QWaitCondition>
#include <atomic>

// Reports entries added to or removed from folder trees. On Linux this is
// inotify, with one watch per folder of each tree; on Windows directory
// change reads completed through a completion port. A single thread calls
// wait() while others add and remove trees.
class DirectoryWatcherBackend
{
public:
    enum Action {
        Added = 1,
        Removed = 2,
        // The system dropped changes; the tree must be rescanned.
        Rescan = 100,
        // The watched folder itself went away; nothing more will come.
        WatchEnded = 101
    };
    struct Change {
        int watchId;
        int action;
        QString name; // relative to the watched folder, '/'-separated
    };

    DirectoryWatcherBackend();
    ~DirectoryWatcherBackend();
    DirectoryWatcherBackend(const DirectoryWatcherBackend&) = delete;
    DirectoryWatcherBackend& operator=(const DirectoryWatcherBackend&) = delete;

    bool isValid() const;
    int lastError() const { return m_lastError; }
    static QString errorText(int code);

    // Watches the folder and every folder below it. Returns an id above 0,
    // or -1 with lastError() set.
    int addWatch(const QString& folder);
    void removeWatch(int watchId);

    // Blocks until changes arrive, then returns them as one batch. Returns
    // false once shutdown() was called.
    bool wait(QVector<Change>& out);
    void shutdown();
    // While paused, wait() leaves the system's queue unread, so that it can
    // fill up (a test uses this to provoke an overflow).
    void setPaused(bool paused);

private:
    struct Entry {
        int watchId;
        QString prefix; // "" for the top folder, "A/B/" below it
    };
    struct Root {
        QString folder;
        int topWd = -1;
        bool ended = false;
    };

    bool addTree(int watchId, const QString& absDir, const QString& prefix, int* errorOut);
    void dropWd(int wd, int watchId);
    void dropSubtree(int watchId, const QString& prefix);
    void renameSubtree(int watchId, const QString& from, const QString& to);
    void scanNew(int watchId, const QString& absDir, const QString& prefix, QVector<Change>& out);

    int m_fd = -1;
    int m_wakeFd = -1;
    int m_lastError = 0;
    int m_nextId = 1;
    std::atomic<bool> m_stopping{false};
    QMutex m_pauseLock;
    QWaitCondition m_resumed;
    bool m_paused = false;
    mutable QMutex m_lock;
    QMultiHash<int, Entry> m_byWd;
    QHash<int, Root> m_roots;
    // Windows: the completion port, the open watches by id, and watches
    // being stopped whose last read has not completed yet.
    void* m_port = nullptr;
    QHash<int, void*> m_winWatches;
    QSet<void*> m_closing;
};
