/*
 * Makes a case for each pairing of a file at the top of the scene folder with a kind of special
 * entry. Listing the cases changes nothing on disk; the swap happens when a case's prepare() runs,
 * on the folders handed to it, through put(). Subfolders such as data are not entered, so files in
 * them get no case here.
 */
#include "SpecialDamages.h"

#include "SceneFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

QList<DamageCase> SpecialDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const QList<QPair<Kind, QString>> kinds = {
        {Kind::LinkToZero, QStringLiteral("a link to /dev/zero")},
        {Kind::LinkToRandom, QStringLiteral("a link to /dev/urandom")},
        {Kind::Fifo, QStringLiteral("a FIFO")},
        {Kind::Folder, QStringLiteral("a folder")},
    };
    for (const QString &f : QDir(scene.dir).entryList(QDir::Files, QDir::Name)) {
        for (const auto &k : kinds) {
            DamageCase c = DamageCase::named(scene.name, name(), f, QStringLiteral("replaced by ") + k.second);
            const Kind kind = k.first;
            // prepare() runs after this loop has ended, so it keeps its own copies of the file
            // name and the kind.
            c.prepare = [f, kind](const DamageCase::Place &place, QString *why) {
                // The runtime keeps connect.ini in the user's folder of the scene.
                const QString folder = f == QLatin1String("connect.ini") ? place.sceneHome : place.scene;
                QDir().mkpath(folder);
                if (put(folder + QLatin1Char('/') + f, kind))
                    return true;
                *why = QStringLiteral("cannot put it in place");
                return false;
            };
            out << c;
        }
    }
    return out;
}

bool SpecialDamages::put(const QString &path, Kind kind)
{
    // link and mkfifo fail on a name that is taken, so the old entry has to go first.
    SceneFiles::remove(path);
    switch (kind) {
    case Kind::LinkToZero: return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::LinkToRandom: return QFile::link(QStringLiteral("/dev/urandom"), path);
    case Kind::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // The child folder means the path is not merely a folder but one that is not empty.
    case Kind::Folder: return QDir().mkpath(path + QStringLiteral("/inside"));
    }
    return false;
}
