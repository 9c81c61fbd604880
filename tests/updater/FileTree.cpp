/*
 * Turns a folder tree into a sorted map of paths and states, so that two snapshots can be compared
 * whatever order the folder was read in. Files are read and written whole.
 */
#include "FileTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QMap<QString, QString> FileTree::snapshot(const QString &root)
{
    QMap<QString, QString> tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString rel = base.relativeFilePath(path);
        // Asked first because isDir() follows links: a link to a folder would otherwise be entered
        // as "dir" and its target lost.
        if (info.isSymLink())
            tree.insert(rel, QStringLiteral("link:") + info.symLinkTarget());
        else if (info.isDir())
            tree.insert(rel, QStringLiteral("dir"));
        else
            tree.insert(rel, QStringLiteral("file:%1:").arg(int(info.permissions()), 0, 16)
                                 + QString::fromUtf8(readFile(path).toHex()));
    }
    return tree;
}

bool FileTree::writeFile(const QString &path, const QByteArray &content, bool executable)
{
    // Makes missing parent folders; without them the open below would fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(content) != content.size())
        return false;
    file.close();
    if (executable)
        return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

QByteArray FileTree::readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
