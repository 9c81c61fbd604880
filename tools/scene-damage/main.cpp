/*
 * Writes the chosen demo scenes into the work folder, has the damage families make cases from
 * them, picks the cases to run and gives them to DamageRun, whose tallies become the report and
 * the exit status. The order matters: the Modbus port is settled before a scene is written, as the
 * scenes carry it, and a scene is complete, with its connect.ini, before a family reads it. The
 * families share one random generator and are asked in a fixed order, so a run can be repeated
 * from its seed and options.
 */
#include "ByteDamages.h"
#include "CountDamages.h"
#include "DamageRun.h"
#include "DatabaseDamages.h"
#include "DemoScene.h"
#include "ExtremeDamages.h"
#include "KindDamages.h"
#include "LargeFiles.h"
#include "LinkDamages.h"
#include "NameDamages.h"
#include "NestingDamages.h"
#include "PictureDamages.h"
#include "RaceDamages.h"
#include "ReachDamages.h"
#include "RecordCuts.h"
#include "ScriptDamages.h"
#include "SizeDamages.h"
#include "SpecialDamages.h"
#include "TranslationDamages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTcpServer>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// A free loopback port for the Modbus stand-in.
int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// `count` cases spread evenly over `cases`.
QList<DamageCase> spread(const QList<DamageCase> &cases, int count)
{
    // A count of 0 or less means no limit. Otherwise case i comes from index size * i / count: 10
    // cases cut to 4 give the indices 0, 2, 5 and 7. As size is larger than count, no index comes
    // twice. The product is taken in 64 bits so that it cannot overflow an int.
    if (count <= 0 || cases.size() <= count)
        return cases;
    QList<DamageCase> some;
    for (int i = 0; i < count; ++i)
        some << cases.at(int(qint64(cases.size()) * i / count));
    return some;
}

} // namespace

// Damages the files of the demo scenes family by family and runs the
// runtime host on each damaged copy: a crash, a hang, a run that grows past
// --max-rss or that changes files outside the scene folder is a fault; a
// refusal should come with the scene's message.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // These names are the values --kinds accepts, and their order is the order in which cases run
    // and families are reported. An entry must equal the name() of its family, or that family's
    // cases are neither run nor shown.
    const QStringList all = {QStringLiteral("bytes"),    QStringLiteral("sizes"),        QStringLiteral("special"),
                             QStringLiteral("cuts"),     QStringLiteral("counts"),       QStringLiteral("kinds"),
                             QStringLiteral("extremes"), QStringLiteral("nesting"),      QStringLiteral("names"),
                             QStringLiteral("translations"), QStringLiteral("scripts"), QStringLiteral("links"),
                             QStringLiteral("database"), QStringLiteral("large"),   QStringLiteral("race"),
                             QStringLiteral("reach"),    QStringLiteral("pictures")};
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Runs the runtime host on damaged copies of the demo scenes."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("host"), QStringLiteral("The orvo-runtime-host program."), QStringLiteral("file")});
    cli.addOption({QStringLiteral("modbus"),
                   QStringLiteral("The orvo-modbus-standin program: the scenes' connection goes to it on a free "
                                  "loopback port, so a run has its first values at once (else to a port nobody "
                                  "listens on)."),
                   QStringLiteral("file")});
    cli.addOption({QStringLiteral("work"), QStringLiteral("Folder for the scenes and copies."), QStringLiteral("dir")});
    cli.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the random damages."), QStringLiteral("n"),
                   QStringLiteral("1")});
    cli.addOption({QStringLiteral("flips"), QStringLiteral("Flipped copies per file."), QStringLiteral("n"),
                   QStringLiteral("10")});
    cli.addOption({QStringLiteral("kind-swaps"), QStringLiteral("Other kinds given to each value of the screens."),
                   QStringLiteral("n"), QStringLiteral("3")});
    cli.addOption({QStringLiteral("limit"), QStringLiteral("Run only a spread of about this many cases."),
                   QStringLiteral("n"), QStringLiteral("0")});
    cli.addOption({QStringLiteral("quick"),
                   QStringLiteral("A few cases of each family, for a check in seconds.")});
    cli.addOption({QStringLiteral("timeout"), QStringLiteral("Milliseconds before a run counts as hung."),
                   QStringLiteral("ms"), QStringLiteral("20000")});
    // A run mostly waits for its host: half the processors, four at least.
    cli.addOption({QStringLiteral("jobs"), QStringLiteral("Runs at once (half the processors, four at least)."),
                   QStringLiteral("n"), QString::number(qMax(4, QThread::idealThreadCount() / 2))});
    cli.addOption({QStringLiteral("kinds"),
                   QStringLiteral("Families of damage to make, of: ") + all.join(QStringLiteral(", "))
                       + QStringLiteral("."),
                   QStringLiteral("list"), all.join(QLatin1Char(','))});
    cli.addOption({QStringLiteral("scenes"), QStringLiteral("Demo scenes to damage."), QStringLiteral("list"),
                   QStringLiteral("demo,trends,recipes,alarms,touch")});
    // The default is 256 MiB, 268435456 bytes. The value is later read with toLongLong, so bounds
    // past 2 GiB can be given too.
    cli.addOption({QStringLiteral("resource-bound"),
                   QStringLiteral("Bytes a scene file may have at most: the large runtime.rcc cases are made at it "
                                  "and past it."),
                   QStringLiteral("bytes"), QString::number(256LL * 1024 * 1024)});
    cli.addOption({QStringLiteral("max-rss"), QStringLiteral("MiB a run may take before it counts as a fault."),
                   QStringLiteral("mib"), QStringLiteral("1536")});
    cli.addOption({QStringLiteral("values-within"),
                   QStringLiteral("Milliseconds a run waits at most for its first PLC values (a damaged scene "
                                  "often has none)."),
                   QStringLiteral("ms"), QStringLiteral("2000")});
    cli.addOption({QStringLiteral("list"), QStringLiteral("List the cases instead of running them.")});
    cli.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString host = cli.value(QStringLiteral("host"));
    const QString work = QDir(cli.value(QStringLiteral("work"))).absolutePath();
    const bool listOnly = cli.isSet(QStringLiteral("list"));
    // The raw --work option is tested here because `work` is not empty even without it: QDir takes
    // an empty path as the current folder. Listing needs no host, but it does need the work
    // folder, since the scenes are written to make the cases.
    if ((!listOnly && (host.isEmpty() || !QFileInfo(host).isExecutable())) || cli.value(QStringLiteral("work")).isEmpty()) {
        err << "--host (an executable) and --work are required\n";
        return 2;
    }
    // Empty parts are dropped, so a trailing comma does no harm. An unknown name ends the program
    // before anything is written.
    const QStringList kinds = cli.value(QStringLiteral("kinds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &k : kinds) {
        if (!all.contains(k)) {
            err << "no family " << k << "\n";
            return 2;
        }
    }
    QDir().mkpath(work);

    // The Modbus stand-in, when given, answers every run's connection.
    const QString peer = QStringLiteral("127.0.0.1");
    int port = 9;
    std::unique_ptr<QProcess> modbus;
    if (cli.isSet(QStringLiteral("modbus")) && !listOnly) {
        port = freePort();
        modbus.reset(new QProcess);
        modbus->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        modbus->start(cli.value(QStringLiteral("modbus")), {QStringLiteral("--port"), QString::number(port)});
        // Waits up to ten seconds for the first output, which must begin with "listening". Without
        // this wait the first runs could try to connect before the port is open and miss their
        // values.
        if (!modbus->waitForReadyRead(10000) || !modbus->readLine().startsWith("listening")) {
            err << "the Modbus stand-in did not start\n";
            return 2;
        }
    }

    // The lambdas refer to `peer` and `port` instead of copying them, so the port has to be final
    // before a writer is called. This list also sets the order of the scenes; the order given in
    // --scenes has no effect.
    const QList<QPair<QString, std::function<bool(const QString &, QString *)>>> writers = {
        {QStringLiteral("demo"), [&](const QString &d, QString *e) { return writeDemoScene(d, peer, port, e); }},
        {QStringLiteral("trends"), [&](const QString &d, QString *e) { return trendScene(peer, port).write(d, e); }},
        {QStringLiteral("recipes"), [&](const QString &d, QString *e) { return recipeScene().write(d, e); }},
        {QStringLiteral("alarms"), [&](const QString &d, QString *e) { return alarmScene(peer, port).write(d, e); }},
        {QStringLiteral("touch"), [&](const QString &d, QString *e) { return touchScene(peer, port).write(d, e); }},
    };
    const QStringList sceneNames = cli.value(QStringLiteral("scenes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const quint32 seed = cli.value(QStringLiteral("seed")).toUInt();
    QRandomGenerator random(seed);
    std::vector<std::unique_ptr<DamageFamily>> families;
    // The families are asked in this order for each scene. Moving one changes the random numbers
    // that later ones draw, and so the damages that a known seed gives.
    families.emplace_back(new ByteDamages(cli.value(QStringLiteral("flips")).toInt()));
    families.emplace_back(new SizeDamages);
    families.emplace_back(new SpecialDamages);
    families.emplace_back(new RecordCuts);
    families.emplace_back(new CountDamages);
    families.emplace_back(new KindDamages(cli.value(QStringLiteral("kind-swaps")).toInt()));
    families.emplace_back(new ExtremeDamages);
    families.emplace_back(new NestingDamages);
    families.emplace_back(new NameDamages);
    families.emplace_back(new TranslationDamages);
    families.emplace_back(new ScriptDamages);
    families.emplace_back(new LinkDamages);
    families.emplace_back(new DatabaseDamages);
    families.emplace_back(new LargeFiles(cli.value(QStringLiteral("resource-bound")).toLongLong()));
    families.emplace_back(new RaceDamages);
    families.emplace_back(new ReachDamages);
    families.emplace_back(new PictureDamages);

    QMap<QString, QList<DamageCase>> byFamily;
    for (const auto &w : writers) {
        if (!sceneNames.contains(w.first))
            continue;
        const QString dir = work + QStringLiteral("/scenes/") + w.first;
        // Leftovers of an earlier run have to go, as families such as SpecialDamages take whatever
        // files they find in the folder.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QString error;
        if (!w.second(dir, &error)) {
            err << "cannot write " << w.first << ": " << error << "\n";
            return 2;
        }
        // The connection file the runtime writes as the scene starts.
        {
            // The braces matter: QSettings writes its file at the latest when it is destroyed, and
            // the families below read connect.ini from disk.
            QSettings ini(dir + QStringLiteral("/connect.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("connect count"), 1);
            ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("%1:%2").arg(peer).arg(port));
            ini.setValue(QStringLiteral("Connect 0 cid"), 1);
            ini.setValue(QStringLiteral("Connect 0 driverType"), QStringLiteral("Modicon MODBUS TCP/IP"));
            ini.setValue(QStringLiteral("%1:%2new IP").arg(peer).arg(port), QStringLiteral("%1:%2").arg(peer).arg(port));
        }
        const DamageFamily::Scene scene{w.first, dir};
        // Every family draws from the one generator, so the seed fixes them all.
        for (const auto &f : families) {
            // Cases are made even for families that --kinds leaves out, and then dropped. That
            // way, choosing a single family gives it the same random damages as a full run with
            // the same seed and scenes.
            const QList<DamageCase> made = f->cases(scene, random);
            if (kinds.contains(f->name()))
                byFamily[f->name()] += made;
        }
    }
    QList<DamageCase> cases;
    const bool quick = cli.isSet(QStringLiteral("quick"));
    // Collected by family, not by scene, so a spread over the list reaches across the families.
    // With --quick, a family of 9 cases gives those at 0 and 4; a family without cases adds
    // nothing.
    for (const QString &k : all) {
        // Quick: two of each family, the large ones but their smallest.
        if (quick)
            cases += k == QLatin1String("large") ? byFamily.value(k).mid(0, 1) : spread(byFamily.value(k), 2);
        else
            cases += byFamily.value(k);
    }
    // Applied after --quick, so the two options can be combined; the default of 0 keeps the whole
    // list.
    cases = spread(cases, cli.value(QStringLiteral("limit")).toInt());

    out << "seed " << seed << ", families " << kinds.join(QLatin1Char(',')) << ", scenes "
        << sceneNames.join(QLatin1Char(',')) << (quick ? ", quick" : "") << "\n";
    if (listOnly) {
        for (const DamageCase &c : qAsConst(cases))
            out << c.family << " " << c.scene << " " << c.file << ": " << c.damage << "\n";
        out << "cases " << cases.size() << "\n";
        return 0;
    }
    // The stream is buffered, so without this the heading could appear only after the runs.
    out.flush();

    DamageRun::Settings settings;
    // Absolute: each run starts in its case folder.
    settings.host = QFileInfo(host).absoluteFilePath();
    settings.work = work;
    settings.timeoutMs = cli.value(QStringLiteral("timeout")).toInt();
    // Text that is not a number reads as 0, which becomes one run at a time here.
    settings.jobs = qMax(1, cli.value(QStringLiteral("jobs")).toInt());
    settings.maxRssMiB = cli.value(QStringLiteral("max-rss")).toLongLong();
    settings.valuesWithinMs = cli.value(QStringLiteral("values-within")).toInt();
    settings.seed = seed;
    // The runs inherit this program's environment with two changes: Qt's offscreen platform needs
    // no display, and HOME points into the work folder, so what a run keeps under the user's home
    // stays out of the real one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), work + QStringLiteral("/home"));
    for (const QString &e : env.toStringList())
        settings.environment << QFile::encodeName(e);
    QDir().mkpath(work + QStringLiteral("/home"));

    QElapsedTimer clock;
    clock.start();
    DamageRun run(settings);
    run.run(cases);
    if (modbus) {
        modbus->write("quit\n");
        if (!modbus->waitForFinished(5000)) {
            modbus->kill();
            modbus->waitForFinished(5000);
        }
    }

    for (const QString &f : qAsConst(run.faults))
        out << f << "\n";
    // The columns of the report. An outcome missing from this list would be neither printed nor
    // added to the totals or to the exit status.
    const QList<DamageRun::Outcome> shown = {DamageRun::Outcome::Ran,     DamageRun::Outcome::RanAndTold,
                                             DamageRun::Outcome::Refused, DamageRun::Outcome::Failed,
                                             DamageRun::Outcome::Crashed, DamageRun::Outcome::Hung,
                                             DamageRun::Outcome::TooLarge, DamageRun::Outcome::WroteOutside,
                                             DamageRun::Outcome::NotMade};
    QMap<DamageRun::Outcome, int> total;
    int failures = 0;
    for (const QString &k : all) {
        // Families without a tally, such as those not chosen, get no line.
        if (!run.families.contains(k))
            continue;
        const DamageRun::Tally &t = run.families.value(k);
        out << k << ": cases " << t.cases;
        for (const DamageRun::Outcome o : shown) {
            // An outcome that did not occur reads as 0 from the map, so each line has the same
            // columns.
            out << ", " << DamageRun::nameOf(o) << " " << t.outcomes.value(o);
            total[o] += t.outcomes.value(o);
            if (DamageRun::isFailure(o))
                failures += t.outcomes.value(o);
        }
        // Whole MiB, rounded down: 204799 KiB is shown as 199.
        out << ", peak " << t.peakKiB / 1024 << " MiB\n";
    }
    out << "cases " << cases.size();
    for (const DamageRun::Outcome o : shown)
        out << ", " << DamageRun::nameOf(o) << " " << total.value(o);
    out << " (seed " << seed << ", " << clock.elapsed() / 1000 << " s" << (run.stopped ? ", stopped" : "") << ")\n";
    // The last line, for a check to read: every count as name=number.
    out << "counts cases=" << cases.size();
    for (const DamageRun::Outcome o : shown)
        out << " " << DamageRun::keyOf(o) << "=" << total.value(o);
    out << " seconds=" << clock.elapsed() / 1000 << " stopped=" << (run.stopped ? 1 : 0) << "\n";
    // 1 means that at least one run ended in an outcome isFailure() counts; 0 is also what --list
    // returns. 2 is kept for a wrong call or a failed set-up, so a calling script can tell the
    // cases apart.
    return failures ? 1 : 0;
}
