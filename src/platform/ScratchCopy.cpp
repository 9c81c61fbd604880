#include "ScratchCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace {
#ifdef Q_OS_LINUX
bool onMemoryFileSystem(const QString &path)
{
    struct statfs fs;
    // TMPFS_MAGIC, as linux/magic.h gives it.
    return !path.isEmpty() && ::statfs(QFile::encodeName(path).constData(), &fs) == 0
           && static_cast<unsigned long>(fs.f_type) == 0x01021994UL;
}
#endif

struct Folder
{
    std::unique_ptr<QTemporaryDir> dir;
    bool memory = false;

    Folder()
    {
        QStringList candidates;
#ifdef Q_OS_LINUX
        // The session's runtime folder, then the system's shared memory
        // folder: both are tmpfs on a Debian desktop.
        for (const QString &place : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
            if (onMemoryFileSystem(place))
                candidates << place;
        }
#endif
        candidates << QDir::tempPath();
        for (const QString &place : candidates) {
            auto made = std::make_unique<QTemporaryDir>(place + QStringLiteral("/orvo-scratch-XXXXXX"));
            if (made->isValid()) {
                dir = std::move(made);
#ifdef Q_OS_LINUX
                memory = onMemoryFileSystem(dir->path());
#endif
                return;
            }
        }
    }
};

Folder &theFolder()
{
    static Folder folder;
    return folder;
}

std::atomic<quint64> made{0};
}

ScratchCopy::ScratchCopy(const QByteArray &bytes)
{
    const QString where = folder();
    if (where.isEmpty())
        return;
    name = where + QStringLiteral("/%1.ini").arg(++made);
    if (bytes.isEmpty()) {
        valid = true;
        return;
    }
    // Nothing keeps this copy, so it is written without a sync.
    QFile file(name);
    valid = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

ScratchCopy::~ScratchCopy()
{
    if (!name.isEmpty()) {
        QFile::remove(name);
        // What Qt leaves beside a copy it wrote.
        QFile::remove(name + QStringLiteral(".lock"));
    }
}

QString ScratchCopy::folder()
{
    const Folder &f = theFolder();
    return f.dir ? f.dir->path() : QString();
}

bool ScratchCopy::inMemory()
{
    return theFolder().memory;
}
