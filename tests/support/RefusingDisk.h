#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Folders on a file system with next to no room: a tmpfs of one page,
// mounted in a mount namespace of the test process's own, so nothing of it
// is seen outside and it goes with the process.
namespace RefusingDisk {

// Why there is no such folder to be had; empty once isolate() succeeded.
inline QString &unavailable()
{
    static QString why = QStringLiteral("RefusingDisk::isolate() was not called");
    return why;
}

// Call first thing in main(), before any thread starts: a process with
// threads cannot take a mount namespace of its own.
inline void isolate()
{
    if (geteuid() != 0) {
        unavailable() = QStringLiteral("mounting a tiny file system needs root");
        return;
    }
    if (unshare(CLONE_NEWNS) != 0) {
        unavailable() = QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Mounts made here must not reach the namespace the test came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        unavailable() = QStringLiteral("cannot make mounts private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    unavailable().clear();
}

// Runs isolate() while the test program loads, before main() and its threads.
#define REFUSING_DISK_ISOLATE_AT_LOAD()                                                                        \
    [[maybe_unused]] static const bool refusingDiskIsolated = (RefusingDisk::isolate(), true)

// Mounts an empty tmpfs of `bytes` (rounded up to pages) on `dir`, made when
// missing.
inline bool mountTiny(const QString &dir, QString *error, int bytes = 4096)
{
    if (!unavailable().isEmpty()) {
        *error = unavailable();
        return false;
    }
    QDir().mkpath(dir);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0) {
        *error = QStringLiteral("mount %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

inline void unmount(const QString &dir)
{
    umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
}

// Makes the folder read-only where it is (a read-only bind mount of
// itself), root included; unmount() undoes it.
inline bool mountReadOnly(const QString &dir, QString *error)
{
    if (!unavailable().isEmpty()) {
        *error = unavailable();
        return false;
    }
    const QByteArray path = QFile::encodeName(dir);
    if (mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0
        || mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        *error = QStringLiteral("read-only mount of %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// Writes into the folder until its file system has no room left, then frees
// `leavePages` pages of it again; false when the folder takes no file.
inline bool fillUp(const QString &dir, int leavePages = 0)
{
    QFile filler(QDir(dir).filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    qint64 pages = 0;
    while (filler.write(block) == block.size()) {
        // Not a tiny file system after all.
        if (++pages > 100000)
            return false;
    }
    filler.close();
    return filler.resize(qMax<qint64>(0, pages - leavePages) * block.size());
}

// Frees what fillUp() took.
inline bool makeRoom(const QString &dir)
{
    return QFile::remove(QDir(dir).filePath(QStringLiteral(".filler")));
}

// A file's bytes, or "<missing>" where it cannot be read, so a check tells
// an empty file from none.
inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes a file the plain way, as a test's starting point.
inline bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Mounts for as long as it lives.
class Mount
{
public:
    explicit Mount(const QString &dir, int bytes = 4096) : m_dir(dir) { m_ok = mountTiny(dir, &m_error, bytes); }
    ~Mount()
    {
        if (m_ok)
            unmount(m_dir);
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    QString m_dir;
    QString m_error;
    bool m_ok = false;
};

} // namespace RefusingDisk

// Skips a case that needs a refusing disk where none can be had, except in
// CI, which runs as root and must run it.
#define REFUSING_DISK_OR_SKIP()                                                                                \
    do {                                                                                                       \
        if (!RefusingDisk::unavailable().isEmpty()) {                                                          \
            if (qgetenv("CI") == "true")                                                                       \
                QFAIL(qPrintable(RefusingDisk::unavailable()));                                                \
            QSKIP(qPrintable(RefusingDisk::unavailable()));                                                    \
        }                                                                                                      \
    } while (false)
