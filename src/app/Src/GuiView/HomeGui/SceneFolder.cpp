#include "SceneFolder.h"

#include "ConnectFileGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SceneFolder {

QString projectsDir()
{
    // The folder every scene's folder is named in, from the one place that
    // names them.
    return ConnectFileGuard::sceneFolder(QString());
}

QString folderName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const ushort u = c.unicode();
        const bool special = c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                             c == QLatin1Char(':') || u < 0x20 || u == 0x7F || (i == 0 && c == QLatin1Char('.'));
        if (special)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString localSceneDir(const QString& folder)
{
    // Local names are folder names read from the disk, taken as they are.
    if (folder.isEmpty() || folder == QLatin1String(".") || folder == QLatin1String("..") ||
        folder.contains(QLatin1Char('/')) || folder.contains(QChar(0)))
        return QString();
    return projectsDir() + QStringLiteral("Local/") + folder;
}

QString cloudIdDir(const QString& account, quint64 sceneId)
{
    const QString a = folderName(account.toLower());
    return a.isEmpty() ? QString() : projectsDir() + a + QLatin1Char('/') + QString::number(sceneId);
}

QString cloudSceneDir(const QString& account, quint64 sceneId, const QString& sceneName)
{
    const QString idDir = cloudIdDir(account, sceneId);
    const QString n = folderName(sceneName);
    return idDir.isEmpty() || n.isEmpty() ? QString() : idDir + QLatin1Char('/') + n;
}

bool remove(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString projects = QFileInfo(projectsDir()).canonicalFilePath();
    if (projects.isEmpty())
        return false;
    // The parent is resolved, the last part is taken as it stands: a link
    // given as path is judged where it lies, not where it points.
    const QFileInfo given(QDir::cleanPath(QDir(path).absolutePath()));
    const QString parent = given.absoluteDir().canonicalPath();
    if (parent.isEmpty() || given.fileName().isEmpty() || given.fileName() == QLatin1String(".."))
        return false;
    const QString target = parent + QLatin1Char('/') + given.fileName();
    if (!target.startsWith(projects + QLatin1Char('/')))
        return false;
    const QStringList parts = target.mid(projects.size() + 1).split(QLatin1Char('/'));
    if (parts.size() < 2)
        return false;
    bool numeric = false;
    parts.at(1).toULongLong(&numeric);
    if (parts.at(0) != QLatin1String("Local") && !numeric)
        return false;
    const QFileInfo fi(target);
    if (fi.isSymLink() || !fi.isDir())
        return QFile::remove(target);
    // removeRecursively removes links inside without following them.
    return QDir(target).removeRecursively();
}

} // namespace SceneFolder
