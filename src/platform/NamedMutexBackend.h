#pragma once

#include <QString>

// A lock shared by every process of the user that uses the same name.
// Holds are seen across processes (a lock file with flock on Unix, a named
// mutex on Windows) and inside this process (a registry), so a hold by any
// other object counts as in use.
class NamedMutexBackend
{
public:
    explicit NamedMutexBackend(const QString& name);
    ~NamedMutexBackend();
    NamedMutexBackend(const NamedMutexBackend&) = delete;
    NamedMutexBackend& operator=(const NamedMutexBackend&) = delete;

    bool isValid() const;
    // Tries to take the lock, waiting at most timeoutMs (0: try once).
    bool tryLock(int timeoutMs);
    void unlock();
    bool isLocked() const { return m_locked; }

    // Folder of the lock files (the user's runtime folder).
    static QString lockDirectory();
    // Lock file of a name; the name is hashed, never used as a path.
    static QString lockFilePath(const QString& name);

private:
    bool tryOnce();

    QString m_name;
    int m_fd = -1;          // lock file (Unix)
    void* m_handle = nullptr; // named mutex (Windows)
    bool m_locked = false;
};
