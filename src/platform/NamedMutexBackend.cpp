#include "NamedMutexBackend.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Names held by objects of this process.
QMutex& registryLock()
{
    static QMutex m;
    return m;
}
QSet<QString>& registry()
{
    static QSet<QString> s;
    return s;
}
}

QString NamedMutexBackend::lockDirectory()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString NamedMutexBackend::lockFilePath(const QString& name)
{
    const QByteArray digest =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return lockDirectory() + QStringLiteral("/orvo-mutex-")
        + QString::fromLatin1(digest.left(40)) + QStringLiteral(".lock");
}

NamedMutexBackend::NamedMutexBackend(const QString& name)
    : m_name(name)
{
#if defined(Q_OS_WIN)
    // The name is used as given, in the session's local namespace; the
    // object is opened when it exists and never owned here.
    m_handle = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(name.utf16()));
#elif defined(Q_OS_UNIX)
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
#endif
}

NamedMutexBackend::~NamedMutexBackend()
{
    unlock();
#if defined(Q_OS_WIN)
    if (m_handle)
        CloseHandle(m_handle);
#elif defined(Q_OS_UNIX)
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool NamedMutexBackend::isValid() const
{
#ifdef Q_OS_WIN
    return m_handle != nullptr;
#else
    return m_fd >= 0;
#endif
}

bool NamedMutexBackend::tryOnce()
{
    QMutexLocker locker(&registryLock());
    // Windows mutexes are re-entrant for their owning thread; the registry
    // makes a hold by another object of this process count as well.
    if (registry().contains(m_name))
        return false;
#if defined(Q_OS_WIN)
    const DWORD r = WaitForSingleObject(m_handle, 0);
    if (r == WAIT_ABANDONED) {
        // We own it now, but a previous owner died holding it: report it
        // as in use once and let go.
        ReleaseMutex(m_handle);
        return false;
    }
    if (r != WAIT_OBJECT_0)
        return false;
#elif defined(Q_OS_UNIX)
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
#else
    return false;
#endif
    registry().insert(m_name);
    return true;
}

bool NamedMutexBackend::tryLock(int timeoutMs)
{
    if (m_locked)
        return true;
    if (!isValid())
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (tryOnce()) {
            m_locked = true;
            return true;
        }
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(10);
    }
}

void NamedMutexBackend::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    QMutexLocker locker(&registryLock());
#if defined(Q_OS_WIN)
    ReleaseMutex(m_handle);
#elif defined(Q_OS_UNIX)
    ::flock(m_fd, LOCK_UN);
#endif
    registry().remove(m_name);
}
