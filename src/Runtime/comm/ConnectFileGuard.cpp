#include "ConnectFileGuard.h"

#include "FileLocations.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString ConnectFileGuard::sceneFolder(const QString &sceneName)
{
    if (QDir::isAbsolutePath(sceneName) || sceneName.startsWith(QLatin1Char('\\'))) {
        qWarning() << "scene name" << sceneName << "is a path of its own; no scene folder is made of it";
        return QString();
    }
    return FileLocations::documents() + QStringLiteral("/Projects/") + sceneName;
}

QString ConnectFileGuard::sceneFile(const QString &sceneName, const QString &fileName)
{
    return resolve(sceneFolder(sceneName), fileName);
}

QString ConnectFileGuard::resolve(const QString &sceneFolder, const QString &fileName)
{
    if (sceneFolder.isEmpty())
        return QString();
    const QStringList parts = QString(sceneFolder).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral(".."))) {
        qWarning() << "scene folder" << sceneFolder << "leaves the projects folder; its" << fileName << "is not used";
        return QString();
    }
    const QString path = sceneFolder + QLatin1Char('/') + fileName;
    const QFileInfo file(path);
    // A file that is not there yet is created right in the folder.
    if (!file.exists() && !file.isSymLink())
        return path;
    const QString folder = QFileInfo(sceneFolder).canonicalFilePath();
    const QString target = file.canonicalFilePath();
    if (folder.isEmpty() || target.isEmpty() || QFileInfo(target).absolutePath() != folder) {
        qWarning() << path << "leads out of its scene folder; it is not used";
        return QString();
    }
    // A device, a pipe or a folder would block the settings' read or never
    // end it, and no connection file is anywhere near this size.
    constexpr qint64 MaxBytes = 16 * 1024 * 1024;
    if (!QFileInfo(target).isFile() || QFileInfo(target).size() > MaxBytes) {
        qWarning() << path << "is no connection file; it is not used";
        return QString();
    }
    return path;
}

bool ConnectFileGuard::isIPv4Text(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return true;
}
