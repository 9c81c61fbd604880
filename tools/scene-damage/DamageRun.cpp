#include "DamageRun.h"

#include "HostRun.h"
#include "OutsideListing.h"
#include "SceneFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

struct DamageRun::Running
{
    int index;
    DamageCase c;
    QString caseFolder; // runs/<index>, holding the scene and "outside"
    QString scene;
    QStringList outsideBefore;
    HostRun host;
    QElapsedTimer clock;
    DamageCase::Place place;
    std::atomic<bool> stopDuring{false};
    std::thread during;

    // The second thread ends before the files are looked at.
    void endDuring()
    {
        stopDuring = true;
        if (during.joinable())
            during.join();
    }
    ~Running() { endDuring(); }
};

bool DamageRun::isFailure(Outcome o)
{
    return o != Outcome::Ran && o != Outcome::RanAndTold && o != Outcome::Refused;
}

QString DamageRun::nameOf(Outcome o)
{
    switch (o) {
    case Outcome::Ran: return QStringLiteral("ran");
    case Outcome::RanAndTold: return QStringLiteral("ran and reported the damage");
    case Outcome::Refused: return QStringLiteral("refused with the message");
    case Outcome::Failed: return QStringLiteral("failed otherwise");
    case Outcome::Crashed: return QStringLiteral("crashes");
    case Outcome::Hung: return QStringLiteral("hangs");
    case Outcome::TooLarge: return QStringLiteral("over the memory bound");
    case Outcome::WroteOutside: return QStringLiteral("changed files outside");
    case Outcome::NotMade: return QStringLiteral("could not be made");
    }
    return QString();
}

QString DamageRun::keyOf(Outcome o)
{
    switch (o) {
    case Outcome::Ran: return QStringLiteral("ran");
    case Outcome::RanAndTold: return QStringLiteral("told");
    case Outcome::Refused: return QStringLiteral("refused");
    case Outcome::Failed: return QStringLiteral("failed");
    case Outcome::Crashed: return QStringLiteral("crashed");
    case Outcome::Hung: return QStringLiteral("hung");
    case Outcome::TooLarge: return QStringLiteral("toolarge");
    case Outcome::WroteOutside: return QStringLiteral("outside");
    case Outcome::NotMade: return QStringLiteral("notmade");
    }
    return QString();
}

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void askStop(int)
{
    stopAsked = 1;
}

// The listing of a case's folder but for the scene in it and what the tool
// keeps there (the host's output and picture): "outside" and whatever else
// appears beside the scene.
QStringList outsideOf(const QString &caseFolder, const QString &scene)
{
    const QString own = QDir(scene).dirName();
    QStringList lines;
    for (const QString &l : OutsideListing::of(caseFolder)) {
        // In a home of the case's own: the program's own dot folders and
        // the user's folders of the scenes are the program's.
        if (!l.startsWith(own + QLatin1Char(' ')) && !l.startsWith(own + QLatin1Char('/'))
            && !l.startsWith(QLatin1String("host.log ")) && !l.startsWith(QLatin1String("grab.png "))
            && !l.startsWith(QLatin1String("home/.")) && !l.startsWith(QLatin1String("home/Documents/Projects")))
            lines << l;
    }
    return lines;
}

// A home with the user's files a scene must leave alone: the knitting
// tools' tag map and work file, the desktop settings.
void makeHome(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/km/workfile"));
    QDir().mkpath(home + QStringLiteral("/Documents/Projects"));
    SceneFiles::write(home + QStringLiteral("/km/cnt.ini"), "[General]\ncnt_TagId=7\n");
    SceneFiles::write(home + QStringLiteral("/km/config.ini"), "[WORKFILE]\nCurWorkFlower=ROSE\n");
    SceneFiles::write(home + QStringLiteral("/km/workfile/ROSE.cnt"), QByteArray(256, '\1'));
    SceneFiles::write(home + QStringLiteral("/Documents/setting.ini"), "[General]\nkept=1\n");
}

} // namespace

DamageRun::Running *DamageRun::start(int index, const DamageCase &c)
{
    auto r = std::make_unique<Running>();
    r->index = index;
    r->c = c;
    r->caseFolder = settings.work + QStringLiteral("/runs/%1").arg(index);
    SceneFiles::removeTree(r->caseFolder);
    const QByteArray name = QByteArray::number(index) + c.folderName;
    const QString plain = QString::number(index);
    // Made under a plain name, then given its own: QString paths need not
    // hold bytes that are no UTF-8.
    r->scene = r->caseFolder + QLatin1Char('/') + plain;
    DamageCase::Place place;
    place.scene = r->scene;
    place.outside = r->caseFolder + QStringLiteral("/outside");
    // The runtime keeps a scene's connect.ini in the user's folder of that
    // scene, named as the scene folder is.
    const QString home = c.ownHome ? r->caseFolder + QStringLiteral("/home") : settings.work + QStringLiteral("/home");
    if (c.ownHome)
        makeHome(home);
    place.sceneHome = home + QStringLiteral("/Documents/Projects/") + QFile::decodeName(name);
    QDir(place.sceneHome).removeRecursively();
    QDir().mkpath(place.outside);
    QString why;
    const bool made = SceneFiles::copyFolder(settings.work + QStringLiteral("/scenes/") + c.scene, r->scene)
                      && c.prepare(place, &why);
    QByteArray folder = QFile::encodeName(r->scene);
    if (made && name != plain.toLatin1()) {
        const QByteArray renamed = QFile::encodeName(r->caseFolder) + '/' + name;
        if (::rename(folder.constData(), renamed.constData()) != 0)
            why = QStringLiteral("cannot rename the scene folder");
        folder = renamed;
        r->scene = QFile::decodeName(renamed);
    }
    if (!made || !why.isEmpty()) {
        faults << QStringLiteral("NOT MADE seed %1 %2 %3 %4: %5 (case %6: %7)")
                      .arg(settings.seed).arg(c.family, c.scene, c.file, c.damage).arg(index).arg(why);
        Tally &t = families[c.family];
        t.outcomes[Outcome::NotMade] += 1;
        return nullptr;
    }
    if (c.watchOutside)
        r->outsideBefore = outsideOf(r->caseFolder, r->scene);
    QList<QByteArray> environment = settings.environment;
    if (c.ownHome) {
        for (QByteArray &e : environment) {
            if (e.startsWith("HOME="))
                e = "HOME=" + QFile::encodeName(home);
        }
    }
    place.scene = r->scene;
    r->place = place;
    const QList<QByteArray> arguments = {folder, "--grab", QFile::encodeName(r->caseFolder + QStringLiteral("/grab.png")),
                                         "--after", QByteArray::number(settings.afterMs),
                                         "--values-within", QByteArray::number(settings.valuesWithinMs)};
    if (!r->host.start(QFile::encodeName(settings.host), arguments, environment,
                       QFile::encodeName(r->caseFolder + QStringLiteral("/host.log")), QFile::encodeName(r->caseFolder))) {
        faults << QStringLiteral("NOT MADE seed %1 %2 %3: cannot start the host").arg(settings.seed).arg(c.family, c.scene);
        families[c.family].outcomes[Outcome::NotMade] += 1;
        return nullptr;
    }
    r->clock.start();
    if (c.during) {
        Running *raw = r.get();
        r->during = std::thread([raw] { raw->c.during(raw->place, raw->stopDuring); });
    }
    return r.release();
}

void DamageRun::finish(Running *r, bool hung, bool tooLarge)
{
    std::unique_ptr<Running> owned(r);
    r->endDuring();
    const DamageCase &c = r->c;
    const QByteArray log = SceneFiles::read(r->caseFolder + QStringLiteral("/host.log"));
    const long peak = r->host.peakKiB();
    Outcome o;
    QString detail;
    QStringList changed;
    if (c.watchOutside)
        changed = OutsideListing::changes(r->outsideBefore, outsideOf(r->caseFolder, r->scene));
    if (tooLarge || peak > settings.maxRssMiB * 1024) {
        o = Outcome::TooLarge;
    } else if (hung) {
        o = Outcome::Hung;
    } else if (r->host.poll() == HostRun::End::Signalled) {
        o = Outcome::Crashed;
        detail = QStringLiteral(" (signal %1)").arg(r->host.signal());
    } else if (!changed.isEmpty()) {
        o = Outcome::WroteOutside;
    } else if (log.contains("does not exist or there is an error")) {
        o = Outcome::Refused;
    } else if (r->host.exitCode() != 0) {
        o = Outcome::Failed;
        detail = QStringLiteral(" (exit %1)").arg(r->host.exitCode());
    } else {
        o = log.contains("damaged:") || log.contains("Orvo: ") ? Outcome::RanAndTold : Outcome::Ran;
    }
    if (o != Outcome::WroteOutside && !changed.isEmpty())
        detail += QStringLiteral(", and changed files outside");
    Tally &t = families[c.family];
    t.outcomes[o] += 1;
    t.peakKiB = qMax(t.peakKiB, peak);
    if (isFailure(o) || !changed.isEmpty()) {
        QString what = nameOf(o).toUpper();
        faults << QStringLiteral("%1%2 seed %3 %4 %5 %6: %7 (peak %8 MiB, %9 ms; case %10, kept in runs/%10)")
                      .arg(what, detail)
                      .arg(settings.seed)
                      .arg(c.family, c.scene, c.file, c.damage)
                      .arg(peak / 1024)
                      .arg(r->clock.elapsed())
                      .arg(r->index);
        for (const QString &line : qAsConst(changed))
            faults << QStringLiteral("    outside: ") + line;
    } else {
        SceneFiles::removeTree(r->caseFolder);
    }
}

void DamageRun::run(const QList<DamageCase> &cases)
{
    for (const DamageCase &c : cases)
        families[c.family].cases += 1;
    QList<Running *> running;
    int next = 0;
    int done = 0;
    QElapsedTimer clock;
    clock.start();
    std::signal(SIGINT, askStop);
    std::signal(SIGTERM, askStop);
    while (next < cases.size() || !running.isEmpty()) {
        if (stopAsked) {
            for (Running *r : qAsConst(running)) {
                r->host.kill();
                delete r;
            }
            stopped = true;
            return;
        }
        while (next < cases.size() && running.size() < settings.jobs) {
            if (Running *r = start(next, cases.at(next)))
                running << r;
            ++next;
        }
        bool ended = false;
        for (int k = 0; k < running.size();) {
            Running *r = running.at(k);
            const qint64 bound = qint64(settings.timeoutMs) * qMax(1, r->c.timeFactor);
            if (r->host.poll() != HostRun::End::Running) {
                finish(r, false, false);
            } else if (r->host.residentKiB() > settings.maxRssMiB * 1024) {
                r->host.kill();
                finish(r, false, true);
            } else if (r->clock.elapsed() > bound) {
                r->host.kill();
                finish(r, true, false);
            } else {
                ++k;
                continue;
            }
            running.removeAt(k);
            ended = true;
            // Long runs tell how far they are.
            if (++done % 100 == 0)
                std::fprintf(stderr, "%d of %d cases run (%lld s)\n", done, int(cases.size()), clock.elapsed() / 1000);
        }
        if (!ended)
            QThread::msleep(20);
    }
}
