#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Golden byte files and the program folder of the machine item tests.
namespace MachineTestFiles {

inline QByteArray golden(const QString &name)
{
    QFile f(qEnvironmentVariable("ORVO_SOURCE_DIR") + QStringLiteral("/tests/Items/machines/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing golden file");
    return QByteArray::fromHex(f.readAll().simplified().replace(' ', ""));
}

inline QString cnc()
{
    return QDir::homePath() + QStringLiteral("/cnc");
}

inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Starts every case with an empty program folder.
inline void clearCnc()
{
    QDir(cnc()).removeRecursively();
}

} // namespace MachineTestFiles
