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
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
#endif
}

NamedMutexBackend::~NamedMutexBackend()
{
    unlock();
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool NamedMutexBackend::isValid() const
{
    return m_fd >= 0;
}

bool NamedMutexBackend::tryOnce()
{
#ifdef Q_OS_UNIX
    QMutexLocker locker(&registryLock());
    if (registry().contains(m_name))
        return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    registry().insert(m_name);
    return true;
#else
    return false;
#endif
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
#ifdef Q_OS_UNIX
    QMutexLocker locker(&registryLock());
    ::flock(m_fd, LOCK_UN);
    registry().remove(m_name);
#endif
}
