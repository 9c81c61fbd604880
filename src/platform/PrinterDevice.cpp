#include "PrinterDevice.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool PrinterDevice::write(const QString &path, const QByteArray &data)
{
#ifdef Q_OS_UNIX
    if (!path.startsWith(QLatin1String("/dev/")) || path.contains(QLatin1String("/../")))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        done += n;
    }
    return ::close(fd) == 0;
#else
    Q_UNUSED(path);
    Q_UNUSED(data);
    return false;
#endif
}

bool PrinterDevice::isTrustedFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && !(st.st_mode & S_IWOTH);
#else
    return !QFileInfo(path).isSymLink();
#endif
}
