#include "RaceDamages.h"

#include "SceneFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isIntruder(const QByteArray &path)
{
    struct stat st {};
    return lstat(path.constData(), &st) == 0 && (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool make(const QByteArray &at, const QByteArray &copy, RaceDamages::Intruder intruder)
{
    if (intruder == RaceDamages::Intruder::Fifo)
        return ::mkfifo(at.constData(), 0600) == 0;
    return ::symlink(copy.constData(), at.constData()) == 0;
}

} // namespace

void RaceDamages::swapUntil(const QString &path, const QString &copy, Intruder intruder, const std::atomic<bool> &stop)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray other = QFile::encodeName(path + QStringLiteral(".intruder"));
    const QByteArray target = QFile::encodeName(copy);
    make(other, target, intruder);
    while (!stop) {
        if (renameat2(AT_FDCWD, name.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0)
            continue;
        // The name missing (not made yet) or both real: a writer replaced
        // the intruder, which is made again.
        if (!isIntruder(name) && !isIntruder(other)) {
            ::unlink(other.constData());
            make(other, target, intruder);
        }
        // Until the runtime makes the file, nothing to swap: not a busy wait.
        if (::access(name.constData(), F_OK) != 0)
            ::usleep(200);
    }
    // The scene's own file back under its name.
    if (!isIntruder(other) && isIntruder(name))
        renameat2(AT_FDCWD, name.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
    if (isIntruder(other))
        ::unlink(other.constData());
}

QList<DamageCase> RaceDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    // What the runtime opens in the scene folder, and what it makes there.
    const struct
    {
        const char *file;
        bool folder;
    } places[] = {{"runtime.ini", false}, {"runtime.db", false},           {"runtime.rcc", false},
                  {"Logs", true},         {"Logs/historicaldata.db", false}, {"printpximap.png", false}};
    for (const auto &p : places) {
        const QString file = QString::fromLatin1(p.file);
        const QList<QPair<Intruder, QString>> intruders = {
            {Intruder::LinkToCopy, p.folder ? QStringLiteral("a link to a copy of the folder outside")
                                            : QStringLiteral("a link to a copy outside")},
            {Intruder::Fifo, QStringLiteral("a FIFO")}};
        for (const auto &i : intruders) {
            DamageCase c = DamageCase::named(scene.name, name(), file, QStringLiteral("swapped all along for ") + i.second);
            c.watchOutside = true;
            const bool folder = p.folder;
            c.prepare = [file, folder](const DamageCase::Place &place, QString *why) {
                // The copy outside is the scene's own, so the runtime would
                // take it for its own.
                const QString path = place.scene + QLatin1Char('/') + file;
                const QString copy = place.outside + QStringLiteral("/copy-") + QFileInfo(file).fileName();
                if (folder) {
                    QDir().mkpath(path);
                    return SceneFiles::copyFolder(path, copy) || SceneFiles::fail(why, QStringLiteral("copy"));
                }
                QDir().mkpath(QFileInfo(path).path());
                return !QFileInfo::exists(path) || SceneFiles::write(copy, SceneFiles::read(path), why);
            };
            const Intruder intruder = i.first;
            c.during = [file, intruder](const DamageCase::Place &place, const std::atomic<bool> &stop) {
                swapUntil(place.scene + QLatin1Char('/') + file,
                          place.outside + QStringLiteral("/copy-") + QFileInfo(file).fileName(), intruder, stop);
            };
            out << c;
        }
    }
    return out;
}
