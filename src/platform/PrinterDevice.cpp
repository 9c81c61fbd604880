/*
 * Writes raw bytes to a character device and reads small status files. On Unix the checks are made
 * on the opened descriptor, not the path, so what was checked is what is then written or read,
 * even if the path is replaced meanwhile.
 */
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
    // Without O_CREAT a missing device stays missing; O_NOCTTY keeps a terminal device from
    // becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    qint64 done = 0;
    // A device may take less than offered: if 4096 of 10000 bytes go out, the next turn offers the
    // remaining 5904.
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
    // close() can still report a failed write, so its result counts.
    return ::close(fd) == 0;
#else
    Q_UNUSED(path);
    Q_UNUSED(data);
    return false;
#endif
}

#ifdef Q_OS_UNIX
namespace {
// The file opened for reading, or -1 when it is a link or not trusted.
int openTrusted(const QString &path)
{
    // O_NONBLOCK: a FIFO put there must not hang the print thread; it is
    // refused below anyway.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    // Only a regular file that others may not write passes: mode 0644 does, 0666 does not.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWOTH)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace
#endif

// On Unix the answer holds for the moment of the call; readTrustedFile() repeats the checks on the
// descriptor it reads.
bool PrinterDevice::isTrustedFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = openTrusted(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    return !QFileInfo(path).isSymLink();
#endif
}

bool PrinterDevice::readTrustedFile(const QString &path, QByteArray *data)
{
    if (!data)
        return false;
    data->clear();
#ifdef Q_OS_UNIX
    const int fd = openTrusted(path);
    if (fd < 0)
        return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            // A failure part way leaves no half-read content with the caller.
            data->clear();
            return false;
        }
        if (n == 0)
            break;
        // The limit is tested after appending, so exactly 1048576 bytes still pass.
        data->append(buffer, int(n));
        // A status file is a line or two; more is not what the panel writes.
        if (data->size() > 1 << 20) {
            ::close(fd);
            data->clear();
            return false;
        }
    }
    ::close(fd);
    return true;
#else
    if (!isTrustedFile(path))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return true;
#endif
}
