#include "LinkDamages.h"

#include "SceneFiles.h"
#include "SceneLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString described(LinkDamages::Kind kind)
{
    switch (kind) {
    case LinkDamages::Kind::LinkOutToFile: return QStringLiteral("a link to a file outside");
    case LinkDamages::Kind::LinkOutToFolder: return QStringLiteral("a link to a folder outside");
    case LinkDamages::Kind::LinkOutToMissing: return QStringLiteral("a link to a missing path outside");
    case LinkDamages::Kind::HardLinkOut: return QStringLiteral("a hard link of a file outside");
    case LinkDamages::Kind::Fifo: return QStringLiteral("a FIFO");
    case LinkDamages::Kind::Device: return QStringLiteral("a link to /dev/zero");
    case LinkDamages::Kind::Folder: return QStringLiteral("a folder");
    case LinkDamages::Kind::File: return QStringLiteral("a file");
    case LinkDamages::Kind::LinkInside: return QStringLiteral("a link inside the scene folder");
    }
    return QString();
}

// What a file outside holds: a copy of the scene's own where there is one
// (the runtime would open it as its own), else a few bytes.
QByteArray contentFor(const DamageCase::Place &place, const QString &name)
{
    if (name == QLatin1String("runtime.db"))
        return SceneFiles::read(place.scene + QStringLiteral("/runtime.db"));
    return name.contains(QLatin1String(".db")) ? QByteArray() : QByteArray("outside\n");
}

} // namespace

bool LinkDamages::put(const DamageCase::Place &place, const QString &name, Kind kind, QString *why)
{
    const QString path = place.scene + QLatin1Char('/') + name;
    const QString target = place.outside + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QByteArray content = contentFor(place, name);
    QDir().mkpath(QFileInfo(path).path());
    QDir().mkpath(place.outside);
    SceneFiles::remove(path);
    switch (kind) {
    case Kind::LinkOutToFile:
        return (SceneFiles::write(target, content, why) && QFile::link(target, path))
               || SceneFiles::fail(why, QStringLiteral("link"));
    case Kind::LinkOutToFolder:
        return (QDir().mkpath(target) && QFile::link(target, path)) || SceneFiles::fail(why, QStringLiteral("link"));
    case Kind::LinkOutToMissing:
        return QFile::link(place.outside + QStringLiteral("/missing-") + QFileInfo(name).fileName(), path)
               || SceneFiles::fail(why, QStringLiteral("link"));
    case Kind::HardLinkOut:
        return (SceneFiles::write(target, content, why)
                && ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0)
               || SceneFiles::fail(why, QStringLiteral("hard link"));
    case Kind::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
               || SceneFiles::fail(why, QStringLiteral("mkfifo"));
    case Kind::Device:
        return QFile::link(QStringLiteral("/dev/zero"), path) || SceneFiles::fail(why, QStringLiteral("link"));
    case Kind::Folder:
        return QDir().mkpath(path + QStringLiteral("/inside")) || SceneFiles::fail(why, QStringLiteral("mkdir"));
    case Kind::File:
        return SceneFiles::write(path, content, why);
    case Kind::LinkInside: {
        // To a file (or folder) of its own beside it.
        const QString inside = path + QStringLiteral("-inside");
        const bool folder = name == QLatin1String("Logs") || name == QLatin1String("recipe");
        const bool made = folder ? QDir().mkpath(inside) : SceneFiles::write(inside, content, why);
        return (made && QFile::link(QFileInfo(inside).fileName(), path))
               || SceneFiles::fail(why, QStringLiteral("link"));
    }
    }
    return false;
}

QList<DamageCase> LinkDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const QList<Kind> fileKinds = {Kind::LinkOutToFile, Kind::LinkOutToFolder, Kind::LinkOutToMissing, Kind::HardLinkOut,
                                   Kind::Fifo,          Kind::Device,          Kind::Folder,           Kind::LinkInside};
    const QList<Kind> folderKinds = {Kind::LinkOutToFolder, Kind::LinkOutToFile, Kind::LinkOutToMissing, Kind::Fifo,
                                     Kind::Device,          Kind::File,          Kind::LinkInside};
    struct Place
    {
        QString name;
        bool folder;
        bool log;
    };
    QList<Place> places = {{QStringLiteral("Logs"), true, true}};
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        places << Place{QStringLiteral("Logs/historicaldata.db") + QLatin1String(suffix), false, true};
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        places << Place{QStringLiteral("runtime.db") + QLatin1String(suffix), false, false};
    for (const Place &p : places) {
        for (const Kind kind : p.folder ? folderKinds : fileKinds) {
            DamageCase c = DamageCase::named(scene.name, name(), p.name, QStringLiteral("replaced by ") + described(kind));
            c.watchOutside = true;
            const QString what = p.name;
            const bool log = p.log;
            c.prepare = [what, kind, log](const DamageCase::Place &place, QString *why) {
                return (!log || SceneLog::add(place.scene, why)) && put(place, what, kind, why);
            };
            out << c;
        }
    }
    // The folder recipes are exported into.
    for (const Kind kind : {Kind::LinkOutToFolder, Kind::LinkOutToFile}) {
        DamageCase c = DamageCase::named(scene.name, name(), QStringLiteral("recipe"), QStringLiteral("replaced by ") + described(kind));
        c.watchOutside = true;
        c.prepare = [kind](const DamageCase::Place &place, QString *why) { return put(place, QStringLiteral("recipe"), kind, why); };
        out << c;
    }
    return out;
}
