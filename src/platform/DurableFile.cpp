#include "DurableFile.h"

#include <QFile>
#include <QFileDevice>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Platform {

bool replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool flushToDisk(QFileDevice& file)
{
    if (!file.flush() || file.handle() < 0)
        return false;
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void startWriteBack(QFileDevice& file, qint64 offset, qint64 length)
{
#ifdef Q_OS_LINUX
    if (file.handle() >= 0 && length > 0)
        ::sync_file_range(file.handle(), offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

bool syncFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    // The file system journals its own folder changes.
    Q_UNUSED(folder);
    return true;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

namespace {

// A copy of an open file's bytes into a new file, flushed.
bool copyFlushed(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return false;
    }
    out.setPermissions(in.permissions());
    return flushToDisk(out);
}

} // namespace

bool keepUnderSecondName(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    if (CreateHardLinkW(reinterpret_cast<const wchar_t*>(to.utf16()), reinterpret_cast<const wchar_t*>(from.utf16()),
                        nullptr))
        return true;
    const DWORD linkError = GetLastError();
    if (linkError == ERROR_ALREADY_EXISTS || linkError == ERROR_FILE_NOT_FOUND || linkError == ERROR_PATH_NOT_FOUND)
        return false;
#else
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // Only a file system without links is worth a copy.
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK)
        return false;
#endif
    if (copyFlushed(from, to))
        return true;
#ifdef Q_OS_WIN
    const DWORD error = GetLastError();
    QFile::remove(to);
    SetLastError(error);
#else
    const int error = errno;
    QFile::remove(to);
    errno = error;
#endif
    return false;
}

QString lastErrorText()
{
#ifdef Q_OS_WIN
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("no space left on the disk");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("the disk is read-only");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("permission denied");
    default:
        break;
    }
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString out = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return out;
#else
    const int error = errno;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no space left on the disk");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case 0:
        return QStringLiteral("the system gave no reason");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
#endif
}

}
