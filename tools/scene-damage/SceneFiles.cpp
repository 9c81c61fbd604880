#include "SceneFiles.h"

#include "ResourcePacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ftw.h>
#include <stdio.h>

namespace {

QString qrcOf(const QStringList &files)
{
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const QString &f : files)
        qrc += QStringLiteral("  <file>") + f.toHtmlEscaped() + QStringLiteral("</file>\n");
    return qrc + QStringLiteral("</qresource>\n</RCC>\n");
}

} // namespace

bool SceneFiles::fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

QByteArray SceneFiles::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SceneFiles::write(const QString &path, const QByteArray &bytes, QString *why)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return fail(why, QStringLiteral("cannot write ") + path);
    return true;
}

bool SceneFiles::copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

QStringList SceneFiles::packed(const QString &scene)
{
    const QString qrc = QString::fromUtf8(read(scene + QStringLiteral("/data/project.qrc")));
    QStringList files;
    const QRegularExpression entry(QStringLiteral("<file>([^<]+)</file>"));
    for (auto it = entry.globalMatch(qrc); it.hasNext();) {
        QString f = it.next().captured(1);
        f.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (!files.contains(f))
            files << f;
    }
    return files;
}

QStringList SceneFiles::screens(const QString &scene)
{
    QStringList out;
    for (const QString &f : packed(scene)) {
        if (f.endsWith(QLatin1String(".sr")) && f != QLatin1String("0.sr"))
            out << f;
    }
    return out;
}

bool SceneFiles::repack(const QString &scene, QString *why)
{
    ResourcePacker packer;
    for (const QString &f : packed(scene)) {
        QFile in(scene + QStringLiteral("/data/") + f);
        // A damaged copy may have a FIFO or a device in data/: only files are packed.
        if (!QFileInfo(in.fileName()).isFile() || !in.open(QIODevice::ReadOnly))
            return fail(why, QStringLiteral("cannot read data/") + f);
        if (!packer.addFile(f, in.readAll(), why))
            return false;
    }
    return packer.write(scene + QStringLiteral("/runtime.rcc"), why);
}

bool SceneFiles::addPacked(const QString &scene, const QString &name, const QByteArray &bytes, QString *why)
{
    QStringList files = packed(scene);
    if (!files.contains(name))
        files << name;
    return write(scene + QStringLiteral("/data/") + name, bytes, why)
           && write(scene + QStringLiteral("/data/project.qrc"), qrcOf(files).toUtf8(), why) && repack(scene, why);
}

bool SceneFiles::removePacked(const QString &scene, const QString &name, QString *why)
{
    QStringList files = packed(scene);
    files.removeAll(name);
    return write(scene + QStringLiteral("/data/project.qrc"), qrcOf(files).toUtf8(), why) && repack(scene, why);
}

bool SceneFiles::replace(const QString &scene, const QString &file, const QByteArray &bytes, QString *why)
{
    if (!write(scene + QLatin1Char('/') + file, bytes, why))
        return false;
    return !file.startsWith(QLatin1String("data/")) || repack(scene, why);
}

void SceneFiles::remove(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void SceneFiles::removeTree(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    ::nftw(
        name.constData(),
        [](const char *entry, const struct stat *, int, struct FTW *) {
            ::remove(entry);
            return 0; // what cannot go stays, the walk goes on
        },
        16,
        FTW_DEPTH | FTW_PHYS);
}
