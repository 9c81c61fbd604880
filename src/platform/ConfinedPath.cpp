/*
 * Reaches files below a root folder name by name, so that a link on the way is refused instead of
 * followed. A relative path is split into names; the folders among them are walked from the root,
 * and the last name is then checked, opened, read or replaced inside the folder where the walk
 * ended. On Unix that folder is an open descriptor which the later lookups are relative to, so
 * renaming a folder above it cannot redirect them. Elsewhere full path strings are looked at and
 * then used. Failures return false or -1 and put their reason in the optional `why`.
 */
#include "ConfinedPath.h"

#include "PlainPath.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>

namespace {

// Returns false so that a caller can store the reason and leave in one statement.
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
    // Callers refuse an empty list before they use last() or size() - 1, neither of which works on
    // one.
    QStringList names;
    PlainPath::split(relative, PlainPath::BelowFolder, &names);
    return names;
}

} // namespace

bool ConfinedPath::writableIfBelow(const QString &root, const QString &path, QString *why)
{
    // The slash keeps a neighbour with a longer name out: for the root "/s/scene", "/s/scene2/a"
    // does not start with "/s/scene/".
    const QString folder = QDir::cleanPath(root) + QLatin1Char('/');
    // Cleaning resolves ".." before the comparison: "/s/scene/../other/f" becomes "/s/other/f",
    // lies outside and is allowed, while "/s/scene/img/a.png" goes to writable() as "img/a.png".
    const QString file = QDir::cleanPath(path);
    return !file.startsWith(folder) || writable(folder, file.mid(folder.size()), why);
}

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <limits>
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
    // Without O_NOFOLLOW, unlike the names below it, so the root itself may be reached through a
    // link.
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        fail(why, QStringLiteral("%1: %2").arg(root, errorText(errno)));
        return -1;
    }
    // One descriptor is held at a time. For {"a", "b"} the root is opened, "a" is opened from it
    // and the root closed, then "b" is opened from "a" and "a" closed. An empty list returns the
    // root's own descriptor. The caller closes what it gets.
    for (int i = 0; i < folders.size(); ++i) {
        const QByteArray name = QFile::encodeName(folders.at(i));
        int next = openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means that someone else made the name in between; the second openat then
            // decides whether it is a real folder. When mkdirat fails in another way, its errno is
            // the one reported below.
            if (mkdirat(folder, name.constData(), 0777) == 0 || errno == EEXIST)
                next = openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // Kept before close(), which may overwrite errno.
            const int error = errno;
            ::close(folder);
            // `why` stays untouched here, so a caller that passes `missing` words the reason
            // itself. With a null `missing` the same error is reported as text below.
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
bool entryWritable(int folder, const QByteArray &name, const QString &shown, QString *why, bool readOnly = false)
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW describes the link itself and not its target; without it the test for a
    // link could not match.
    if (fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || fail(why, QStringLiteral("%1: %2").arg(shown, errorText(errno)));
    if (S_ISLNK(st.st_mode))
        return fail(why, QStringLiteral("\"%1\" is a link").arg(shown));
    if (!S_ISREG(st.st_mode))
        return fail(why, QStringLiteral("\"%1\" is no regular file").arg(shown));
    // Writing would also change the content seen under the other name. Reading has no such effect,
    // so `readOnly` skips the test.
    if (st.st_nlink != 1 && !readOnly)
        return fail(why, QStringLiteral("\"%1\" has more than one link").arg(shown));
    return true;
}

} // namespace

bool ConfinedPath::makeFolders(const QString &root, const QString &relative, QString *why)
{
    const QStringList names = namesOf(relative);
    if (names.isEmpty())
        return fail(why, QStringLiteral("\"%1\" is no folder below the scene").arg(relative));
    // The last name counts as a folder too, where the file methods leave it off. Existing folders
    // are simply walked through, and those made before a failure stay.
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
    // The walk makes nothing, so asking leaves the disk as it was.
    const int folder = folderOf(root, names.mid(0, names.size() - 1), false, &missing, why);
    // With a folder missing there can be no file in the way, so the answer is true; open() with
    // `create` and replace() make the folders later. If the walk was refused, `missing` is still
    // false and `why` is set.
    if (folder < 0)
        return missing;
    const bool ok = entryWritable(folder, QFile::encodeName(names.last()), relative, why);
    ::close(folder);
    return ok;
}

// Checks the entry twice, by name before opening and by descriptor afterwards. The content is
// kept, as nothing truncates it. The caller owns the descriptor returned and gives it back through
// close().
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
        // folderOf() leaves `why` alone for a missing folder, so the reason is given here.
        if (missing)
            fail(why, QStringLiteral("%1: %2").arg(relative, errorText(ENOENT)));
        return -1;
    }
    const QByteArray name = QFile::encodeName(names.last());
    // Looked at before it is opened: opening a device may already act.
    if (!entryWritable(folder, name, relative, why, readOnly)) {
        ::close(folder);
        return -1;
    }
    // O_NOFOLLOW refuses a link put there since the check, and O_NONBLOCK keeps a pipe from
    // holding up the open. O_CREAT stands without O_EXCL, so an existing file is opened as it is.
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
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_nlink != 1 && !readOnly)) {
        ::close(fd);
        fail(why, QStringLiteral("\"%1\" is no regular file with one link").arg(relative));
        return -1;
    }
    // O_NONBLOCK was wanted for the open alone; the caller gets an ordinary blocking descriptor.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Compares device and inode, since an inode number is unique within one device only. After
// replace() has renamed a new file over the name, a descriptor opened earlier still holds the old
// inode and the answer is false.
bool ConfinedPath::names(int descriptor, const QString &root, const QString &relative)
{
    const QStringList parts = namesOf(relative);
    if (parts.isEmpty() || descriptor < 0)
        return false;
    // No reason is asked for: a missing or refused folder just means that the name does not lead
    // to this descriptor.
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


// `bytes` must not be null and is written on success alone, so after a failure the caller's old
// content is still there.
bool ConfinedPath::read(const QString &root, const QString &relative, qint64 maxBytes, QByteArray *bytes,
                        bool *missing, QString *why)
{
    if (missing)
        *missing = false;
    const QStringList names = namesOf(relative);
    if (names.isEmpty())
        return fail(why, QStringLiteral("\"%1\" is no file below the scene").arg(relative));
    // A flag of its own, because the message depends on it even when the caller passes no
    // `missing`.
    bool folderMissing = false;
    const int folder = folderOf(root, names.mid(0, names.size() - 1), false, &folderMissing, why);
    if (folder < 0) {
        if (folderMissing && missing)
            *missing = true;
        // In the second case folderOf() has already filled in `why`.
        return folderMissing ? fail(why, QStringLiteral("missing")) : false;
    }
    const QByteArray name = QFile::encodeName(names.last());
    struct stat st {};
    // Looked at before it is opened: opening a device may already act.
    if (fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) {
        ::close(folder);
        return fail(why, QStringLiteral("\"%1\" is no regular file").arg(relative));
    }
    // O_NONBLOCK lets the open of a pipe return at once, to be refused by the type check below;
    // O_NOCTTY keeps a terminal from becoming the process's controlling one.
    const int fd = openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int error = errno;
    ::close(folder);
    if (fd < 0) {
        if (error == ENOENT && missing)
            *missing = true;
        return fail(why, error == ENOENT ? QStringLiteral("missing")
                         : error == ELOOP ? QStringLiteral("\"%1\" is a link").arg(relative)
                                          : QStringLiteral("%1: %2").arg(relative, errorText(error)));
    }
    // What was opened is what counts: it may have changed since the look.
    // A second link elsewhere matters to a write only: what is read here
    // is the file this name holds.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The size is tested before the buffer is made, so a refused file costs no memory. Exactly
    // `maxBytes` is still accepted, and the int limit keeps the size within what the conversion
    // below can hold.
    if (!ok)
        fail(why, QStringLiteral("\"%1\" is no regular file").arg(relative));
    else if (qint64(st.st_size) > maxBytes || qint64(st.st_size) > qint64(std::numeric_limits<int>::max()))
        ok = fail(why, QStringLiteral("\"%1\" is too large").arg(relative));
    QByteArray all;
    if (ok) {
        all.resize(int(st.st_size));
        qint64 filled = 0;
        // One byte more than the size asks whether it grew while read.
        char more = 0;
        // For a size of 5, reads may bring 3 and then 2 bytes; the next asks for one byte into
        // `more`. Getting 0 means the end and success, getting 1 means the file grew and the read
        // fails.
        for (;;) {
            char *into = filled < all.size() ? all.data() + filled : &more;
            const size_t length = filled < all.size() ? size_t(all.size() - filled) : 1;
            const ssize_t n = ::read(fd, into, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = fail(why, QStringLiteral("%1: %2").arg(relative, errorText(errno)));
                break;
            }
            if (n == 0)
                break;
            if (filled >= all.size()) {
                ok = fail(why, QStringLiteral("\"%1\" changed while read").arg(relative));
                break;
            }
            filled += n;
        }
        // The file may have shrunk: if the end came after 3 of 5 bytes, those 3 are the result.
        all.resize(int(filled));
    }
    ::close(fd);
    if (ok)
        *bytes = all;
    return ok;
}

// The old file stays untouched until the rename, so any failure before it leaves the name as it
// was.
bool ConfinedPath::replace(const QString &root, const QString &relative, const QByteArray &bytes, QString *why)
{
    const QStringList names = namesOf(relative);
    if (names.isEmpty())
        return fail(why, QStringLiteral("\"%1\" is no file below the scene").arg(relative));
    const int folder = folderOf(root, names.mid(0, names.size() - 1), true, nullptr, why);
    if (folder < 0)
        return false;
    const QByteArray name = QFile::encodeName(names.last());
    QByteArray sibling;
    int fd = -1;
    // Another random name is tried only when the last one was taken; a different error would come
    // again and ends the loop.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For the name "a.ini" and the number 255 this gives ".a.ini.ff".
        sibling = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        // O_EXCL fails on whatever already has the name, a link included, so the bytes go into a
        // new file.
        fd = openat(folder, sibling.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        ::close(folder);
        return fail(why, QStringLiteral("%1: %2").arg(relative, errorText(error)));
    }
    qint64 written = 0;
    bool ok = true;
    // write() may take just part of the bytes, so the rest is offered again. Empty `bytes` skip
    // the loop and leave an empty file.
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat for ever, so it counts as a full disk.
        if (n <= 0)
            ok = fail(why, QStringLiteral("%1: %2").arg(relative, errorText(n < 0 ? errno : ENOSPC)));
        else
            written += n;
    }
    // Synced before the rename, or a crash could leave the name pointing at a file whose data had
    // not reached the disk.
    if (ok && fsync(fd) != 0)
        ok = fail(why, QStringLiteral("%1: %2").arg(relative, errorText(errno)));
    // Closed after a failure too, but then the first reason is kept. close() itself can report a
    // late write error, which must stop the rename.
    if (::close(fd) != 0 && ok)
        ok = fail(why, QStringLiteral("%1: %2").arg(relative, errorText(errno)));
    // The rename replaces whatever the name is now as a name; a folder
    // there refuses it.
    if (ok && renameat(folder, sibling.constData(), folder, name.constData()) != 0)
        ok = fail(why, QStringLiteral("%1: %2").arg(relative, errorText(errno)));
    // A failure removes the sibling, which would otherwise stay in the folder. After success the
    // folder is synced so that the rename itself lasts; its result is not used, as the new file is
    // already in place.
    if (!ok)
        unlinkat(folder, sibling.constData(), 0);
    else
        fsync(folder);
    ::close(folder);
    return ok;
}

// Takes -1 as well, so the result of a failed open() can be passed on.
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
// Looks at the first `count` names from the root down. The first missing one ends the walk with
// true, since nothing can exist below it. `missing` must not be null and is set but not cleared,
// so callers start it as false.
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
    // mkpath() would go through a link, so the chain is looked at before it, and again afterwards
    // for what is there now.
    return QDir(root).mkpath(names.join(QLatin1Char('/'))) && folderChainReal(root, names, names.size(), &missing, why);
}

bool ConfinedPath::writable(const QString &root, const QString &relative, QString *why)
{
    const QStringList names = namesOf(relative);
    bool missing = false;
    if (names.isEmpty() || !folderChainReal(root, names, names.size() - 1, &missing, why))
        return false;
    // As in the Unix version, a missing folder leaves nothing in the way of the file.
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
    // _wopen makes a file but no folders. A single name lies directly in the root and needs none.
    if (create && names.size() > 1 && !makeFolders(root, names.mid(0, names.size() - 1).join(QLatin1Char('/')), why))
        return -1;
    const QString path = QDir::toNativeSeparators(root + QLatin1Char('/') + relative);
    // _O_BINARY keeps line endings and byte counts as they are in the file.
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

bool ConfinedPath::read(const QString &root, const QString &relative, qint64 maxBytes, QByteArray *bytes,
                        bool *missing, QString *why)
{
    if (missing)
        *missing = false;
    QFile file(root + QLatin1Char('/') + relative);
    // Asked first, because writable() also answers true when nothing is there.
    if (!file.exists()) {
        if (missing)
            *missing = true;
        return fail(why, QStringLiteral("missing"));
    }
    if (!writable(root, relative, why))
        return false;
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return fail(why, QStringLiteral("%1 cannot be read").arg(relative));
    *bytes = file.readAll();
    return true;
}

bool ConfinedPath::replace(const QString &root, const QString &relative, const QByteArray &bytes, QString *why)
{
    const QStringList names = namesOf(relative);
    if (names.isEmpty() || !writable(root, relative, why))
        return false;
    if (names.size() > 1 && !makeFolders(root, names.mid(0, names.size() - 1).join(QLatin1Char('/')), why))
        return false;
    // QSaveFile writes to a temporary file and puts it over the name in commit(); leaving before
    // that discards it and keeps the old file.
    QSaveFile file(root + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(why, QStringLiteral("%1 cannot be written").arg(relative));
    return true;
}
#endif
