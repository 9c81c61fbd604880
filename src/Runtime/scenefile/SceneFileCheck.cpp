#include "SceneFileCheck.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// What is opened is what gets checked and read, so a file swapped after a
// look at the name cannot slip in. A link is not followed and a pipe does
// not block the open; either is then refused by what fstat tells. Only a
// device is kept from being opened at all, since opening one may act.
class OpenedFile
{
public:
    explicit OpenedFile(const QString &fileName) : fd(openOnce(QFile::encodeName(fileName))), error(errno) {}
    ~OpenedFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    // The file's size when it may be read, otherwise -1 and why not.
    qint64 usableSize(qint64 maxBytes, QString *why) const
    {
        if (fd < 0) {
            if (error == ENOENT)
                fail(why, QStringLiteral("missing"));
            else if (error == ELOOP)
                fail(why, QStringLiteral("a link"));
            else if (error == ENODEV)
                fail(why, QStringLiteral("no regular file"));
            else
                fail(why, QString::fromLocal8Bit(std::strerror(error)));
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            fail(why, QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            fail(why, QStringLiteral("no regular file"));
            return -1;
        }
        if (qint64(st.st_size) > maxBytes) {
            fail(why, QStringLiteral("too large"));
            return -1;
        }
        return qint64(st.st_size);
    }

    const int fd;
    const int error;

private:
    static int openOnce(const QByteArray &name)
    {
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) {
            errno = ENODEV;
            return -1;
        }
        return ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
};

} // namespace

bool SceneFileCheck::isUsable(const QString &fileName, qint64 maxBytes, QString *why)
{
    const OpenedFile file(fileName);
    return file.usableSize(maxBytes, why) >= 0;
}

bool SceneFileCheck::read(const QString &fileName, qint64 maxBytes, QByteArray *bytes, QString *why)
{
    // Never more than the bound in memory, whatever the caller allows.
    const qint64 limit = qMin(maxBytes, MaxFileBytes);
    const OpenedFile file(fileName);
    const qint64 size = file.usableSize(limit, why);
    if (size < 0)
        return false;
    QByteArray all(int(size), Qt::Uninitialized);
    qint64 filled = 0;
    const auto readSome = [&file](char *into, qint64 length) {
        ssize_t n;
        do
            n = ::read(file.fd, into, size_t(length));
        while (n < 0 && errno == EINTR);
        return n;
    };
    while (filled < size) {
        const ssize_t n = readSome(all.data() + filled, size - filled);
        if (n < 0)
            return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        filled += n;
    }
    // A byte past the size fstat gave: the file grows while it is read.
    char more = 0;
    const ssize_t extra = readSome(&more, 1);
    if (extra != 0)
        return fail(why, extra < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("changed while read"));
    all.resize(int(filled));
    *bytes = all;
    return true;
}

bool SceneFileCheck::folderUsable(const QString &folder, QString *why)
{
    const struct
    {
        const char *name;
        qint64 maxBytes;
        // Opened by its name by SQLite, which the scene keeps from writing
        // through a link: one to a file of the folder is left to it.
        bool database;
    } files[] = {
        {"runtime.rcc", MaxFileBytes, false},
        {"runtime.ini", MaxSettingsBytes, false},
        {"connect.ini", MaxSettingsBytes, false},
        {"connectForMonitor.ini", MaxSettingsBytes, false},
        // SQLite reads its own pages and the runtime writes to it: only
        // what the file is matters here.
        {"runtime.db", std::numeric_limits<qint64>::max(), true},
    };
    for (const auto &f : files) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(f.name);
        QString reason;
        if (isUsable(path, f.maxBytes, &reason) || reason == QLatin1String("missing"))
            continue;
        if (reason == QLatin1String("a link") && f.database) {
            const QFileInfo info(path);
            const QString inside = QFileInfo(info.absolutePath()).canonicalFilePath();
            const QString target = info.canonicalFilePath();
            if (info.isFile() && !inside.isEmpty() && target.startsWith(inside + QLatin1Char('/')))
                continue;
            reason = QStringLiteral("a link out of the scene folder");
        }
        return fail(why, QLatin1String(f.name) + QStringLiteral(": ") + reason);
    }
    return true;
}
