#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// A QTemporaryDir template in memory where the machine has a tmpfs, in the
// usual temporary folder otherwise. Suites whose client writes its local
// cache row by row spend most of their time in syncs on a disk.
inline QString memoryTempTemplate(const QString &name)
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}
