#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The files this process holds open, as the system names them.
class OpenFiles
{
public:
    static QStringList ofThisProcess()
    {
        QStringList out;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            out << QFile::symLinkTarget(fds.filePath(fd));
        return out;
    }
};
