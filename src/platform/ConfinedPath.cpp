#include "ConfinedPath.h"

#include "PlainPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// The names of `relative`, or an empty list when one of them would leave
// the root or name nothing.
QStringList namesOf(const QString &relative)
{
    QStringList names;
    PlainPath::split(relative, PlainPath::BelowFolder, &names);
    return names;
}

} // namespace

bool ConfinedPath::writableIfBelow(const QString &root, const QString &path, QString *why)
{
    const QString folder = QDir::cleanPath(root) + QLatin1Char('/');
    const QString file = QDir::cleanPath(path);
    return !file.startsWith(folder) || writable(folder, file.mid(folder.size()), why);
}

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor of the last of `folders` below the root, walked without
// following a link; -1 when a folder on the way is something else. A
// missing folder is made when `create`, and otherwise ends the walk with
// *missing set.
int folderOf(const QString &root, const QStringList &folders, bool create, bool *missing, QString *why)
{
    if (missing)
        *missing = false;
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        fail(why, QStringLiteral("%1: %2").arg(root, errorText(errno)));
        return -1;
    }
    for (int i = 0; i < folders.size(); ++i) {
        const QByteArray name = QFile::encodeName(folders.at(i));
        int next = openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            if (mkdirat(folder, name.constData(), 0777) == 0 || errno == EEXIST)
                next = openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int error = errno;
            ::close(folder);
            if (error == ENOENT && missing) {
                *missing = true;
                return -1;
            }
            // A link (ELOOP) or a file (ENOTDIR) where a folder should be.
            fail(why, error == ELOOP || error == ENOTDIR || error == EMLINK
                          ? QStringLiteral("\"%1\" is no real folder").arg(folders.mid(0, i + 1).join(QLatin1Char('/')))
                          : QStringLiteral("%1: %2").arg(folders.mid(0, i + 1).join(QLatin1Char('/')), errorText(error)));
            return -1;
        }
        ::close(folder);
        folder = next;
    }
    return folder;
}

// Whether what `name` in `folder` is now may be written over; true for
// nothing at all.
bool entryWritable(int folder, const QByteArray &name, const QString &shown, QString *why)
{
    struct stat st {};
    if (fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || fail(why, QStringLiteral("%1: %2").arg(shown, errorText(errno)));
    if (S_ISLNK(st.st_mode))
        return fail(why, QStringLiteral("\"%1\" is a link").arg(shown));
    if (!S_ISREG(st.st_mode))
        return fail(why, QStringLiteral("\"%1\" is no regular file").arg(shown));
    if (st.st_nlink != 1)
        return fail(why, QStringLiteral("\"%1\" has more than one link").arg(shown));
    return true;
}

} // namespace

bool ConfinedPath::makeFolders(const QString &root, const QString &relative, QString *why)
{
    const QStringList names = namesOf(relative);
    if (names.isEmpty())
        return fail(why, QStringLiteral("\"%1\" is no folder below the scene").arg(relative));
    const int folder = folderOf(root, names, true, nullptr, why);
    if (folder < 0)
        return false;
    ::close(folder);
    return true;
}

bool ConfinedPath::writable(const QString &root, const QString &relative, QString *why)
{
    const QStringList names = namesOf(relative);
    if (names.isEmpty())
        return fail(why, QStringLiteral("\"%1\" is no file below the scene").arg(relative));
    bool missing = false;
    const int folder = folderOf(root, names.mid(0, names.size() - 1), false, &missing, why);
    if (folder < 0)
        return missing;
    const bool ok = entryWritable(folder, QFile::encodeName(names.last()), relative, why);
    ::close(folder);
    return ok;
}

int ConfinedPath::open(const QString &root, const QString &relative, bool create, QString *why, bool readOnly)
{
    const QStringList names = namesOf(relative);
    if (names.isEmpty()) {
        fail(why, QStringLiteral("\"%1\" is no file below the scene").arg(relative));
        return -1;
    }
    bool missing = false;
    const int folder = folderOf(root, names.mid(0, names.size() - 1), create, &missing, why);
    if (folder < 0) {
        if (missing)
            fail(why, QStringLiteral("%1: %2").arg(relative, errorText(ENOENT)));
        return -1;
    }
    const QByteArray name = QFile::encodeName(names.last());
    // Looked at before it is opened: opening a device may already act.
    if (!entryWritable(folder, name, relative, why)) {
        ::close(folder);
        return -1;
    }
    const int fd = openat(folder, name.constData(),
                          (readOnly ? O_RDONLY : O_RDWR) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0),
                          0666);
    const int error = errno;
    ::close(folder);
    if (fd < 0) {
        fail(why, error == ELOOP ? QStringLiteral("\"%1\" is a link").arg(relative)
                                 : QStringLiteral("%1: %2").arg(relative, errorText(error)));
        return -1;
    }
    // What was opened is what counts: it may have changed since the look.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        fail(why, QStringLiteral("\"%1\" is no regular file with one link").arg(relative));
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ConfinedPath::names(int descriptor, const QString &root, const QString &relative)
{
    const QStringList parts = namesOf(relative);
    if (parts.isEmpty() || descriptor < 0)
        return false;
    const int folder = folderOf(root, parts.mid(0, parts.size() - 1), false, nullptr, nullptr);
    if (folder < 0)
        return false;
    struct stat entry {};
    struct stat opened {};
    const bool same = fstatat(folder, QFile::encodeName(parts.last()).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0
        && fstat(descriptor, &opened) == 0 && S_ISREG(entry.st_mode) && entry.st_dev == opened.st_dev
        && entry.st_ino == opened.st_ino;
    ::close(folder);
    return same;
}

void ConfinedPath::close(int descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
}

#else
#include <QFileInfo>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Without descriptors relative to a folder the path is looked at name by
// name; a file's link count is not known here.
namespace {
bool folderChainReal(const QString &root, const QStringList &names, int count, bool *missing, QString *why)
{
    QString path = root;
    for (int i = 0; i < count; ++i) {
        path += QLatin1Char('/') + names.at(i);
        const QFileInfo info(path);
        if (info.isSymLink() || info.isShortcut())
            return fail(why, QStringLiteral("\"%1\" is no real folder").arg(names.mid(0, i + 1).join(QLatin1Char('/'))));
        if (!info.exists()) {
            *missing = true;
            return true;
        }
        if (!info.isDir())
            return fail(why, QStringLiteral("\"%1\" is no real folder").arg(names.mid(0, i + 1).join(QLatin1Char('/'))));
    }
    return true;
}
} // namespace

bool ConfinedPath::makeFolders(const QString &root, const QString &relative, QString *why)
{
    const QStringList names = namesOf(relative);
    bool missing = false;
    if (names.isEmpty() || !folderChainReal(root, names, names.size(), &missing, why))
        return false;
    return QDir(root).mkpath(names.join(QLatin1Char('/'))) && folderChainReal(root, names, names.size(), &missing, why);
}

bool ConfinedPath::writable(const QString &root, const QString &relative, QString *why)
{
    const QStringList names = namesOf(relative);
    bool missing = false;
    if (names.isEmpty() || !folderChainReal(root, names, names.size() - 1, &missing, why))
        return false;
    if (missing)
        return true;
    const QFileInfo info(root + QLatin1Char('/') + relative);
    if (info.isSymLink() || info.isShortcut())
        return fail(why, QStringLiteral("\"%1\" is a link").arg(relative));
    return !info.exists() || info.isFile() || fail(why, QStringLiteral("\"%1\" is no regular file").arg(relative));
}

int ConfinedPath::open(const QString &root, const QString &relative, bool create, QString *why, bool readOnly)
{
    if (!writable(root, relative, why))
        return -1;
    const QStringList names = namesOf(relative);
    if (create && names.size() > 1 && !makeFolders(root, names.mid(0, names.size() - 1).join(QLatin1Char('/')), why))
        return -1;
    const QString path = QDir::toNativeSeparators(root + QLatin1Char('/') + relative);
    const int fd = _wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
                          (readOnly ? _O_RDONLY : _O_RDWR) | _O_BINARY | (create ? _O_CREAT : 0), _S_IREAD | _S_IWRITE);
    if (fd < 0)
        fail(why, QStringLiteral("%1 cannot be opened").arg(relative));
    return fd;
}

bool ConfinedPath::names(int descriptor, const QString &root, const QString &relative)
{
    return descriptor >= 0 && writable(root, relative);
}

void ConfinedPath::close(int descriptor)
{
    if (descriptor >= 0)
        _close(descriptor);
}
#endif
