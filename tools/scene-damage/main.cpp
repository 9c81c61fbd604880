#include "DemoScene.h"
#include "ResourcePacker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>

namespace {

// One damaged copy of a scene: which scene, which file, what was done.
struct Case
{
    QString scene;
    QString file; // "runtime.rcc" or a path inside it, such as "data/0.sr"
    QString damage;
    QByteArray bytes;
};

enum class Outcome { Ran, RanAndTold, Refused, Failed, Crashed, Hung };

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

// The files the scene's resource file was packed from, as its list names them.
QStringList packedFiles(const QString &scene)
{
    const QString qrc = QString::fromUtf8(readAll(scene + QStringLiteral("/data/project.qrc")));
    QStringList files;
    const QRegularExpression entry(QStringLiteral("<file>([^<]+)</file>"));
    for (auto it = entry.globalMatch(qrc); it.hasNext();) {
        const QString f = it.next().captured(1);
        if (!files.contains(f))
            files << f;
    }
    return files;
}

bool repack(const QString &scene)
{
    ResourcePacker packer;
    for (const QString &f : packedFiles(scene)) {
        if (!packer.addFile(f, readAll(scene + QStringLiteral("/data/") + f)))
            return false;
    }
    return packer.write(scene + QStringLiteral("/runtime.rcc"));
}

// Truncations, byte flips and counts made huge, a fixed number of each so a
// run with the same seed damages the same bytes.
QList<Case> damagesOf(const QString &scene, const QString &file, const QByteArray &bytes, int flips,
                      QRandomGenerator &random)
{
    QList<Case> out;
    const int size = bytes.size();
    if (size == 0)
        return out;
    const int cuts = qMin(12, size);
    for (int i = 0; i < cuts; ++i) {
        const int at = int(qint64(size) * i / cuts);
        out << Case{scene, file, QStringLiteral("cut at %1 of %2").arg(at).arg(size), bytes.left(at)};
    }
    for (int i = 0; i < flips; ++i) {
        QByteArray b = bytes;
        const int n = 1 + int(random.bounded(4));
        QStringList where;
        for (int k = 0; k < n; ++k) {
            const int at = int(random.bounded(size));
            const char mask = char(1 + random.bounded(255));
            b[at] = char(b[at] ^ mask);
            where << QString::number(at);
        }
        out << Case{scene, file, QStringLiteral("bytes %1 flipped").arg(where.join(QLatin1Char(','))), b};
    }
    // Big-endian 32-bit words that look like counts (1 to 4096).
    QList<int> counts;
    for (int at = 0; at + 4 <= size; ++at) {
        const quint32 v = (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
                          | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
        if (v >= 1 && v <= 4096)
            counts << at;
    }
    const int picks = qMin(8, counts.size());
    for (int i = 0; i < picks; ++i) {
        const int at = counts.at(int(qint64(counts.size()) * i / picks));
        for (const quint32 huge : {0x7FFFFFF0u, 0xFFFFFFFEu}) {
            QByteArray b = bytes;
            b[at] = char(huge >> 24);
            b[at + 1] = char(huge >> 16);
            b[at + 2] = char(huge >> 8);
            b[at + 3] = char(huge);
            out << Case{scene, file, QStringLiteral("count at %1 set to 0x%2").arg(at).arg(huge, 0, 16), b};
        }
    }
    return out;
}

} // namespace

// Damages every file of the demo scenes and runs the runtime host on
// each damaged copy: a crash or a hang is a fault, a refusal should come
// with the scene's message.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Runs the runtime host on damaged copies of the demo scenes."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("host"), QStringLiteral("The orvo-runtime-host program."), QStringLiteral("file")});
    cli.addOption({QStringLiteral("work"), QStringLiteral("Folder for the scenes and copies."), QStringLiteral("dir")});
    cli.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the byte flips."), QStringLiteral("n"),
                   QStringLiteral("1")});
    cli.addOption({QStringLiteral("flips"), QStringLiteral("Flipped copies per file."), QStringLiteral("n"),
                   QStringLiteral("10")});
    cli.addOption({QStringLiteral("limit"), QStringLiteral("Run only every k-th case so that about this many run."),
                   QStringLiteral("n"), QStringLiteral("0")});
    cli.addOption({QStringLiteral("timeout"), QStringLiteral("Milliseconds before a run counts as hung."),
                   QStringLiteral("ms"), QStringLiteral("20000")});
    cli.addOption({QStringLiteral("jobs"), QStringLiteral("Runs at once."), QStringLiteral("n"), QStringLiteral("4")});
    cli.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString host = cli.value(QStringLiteral("host"));
    const QString work = QDir(cli.value(QStringLiteral("work"))).absolutePath();
    if (host.isEmpty() || !QFileInfo(host).isExecutable() || cli.value(QStringLiteral("work")).isEmpty()) {
        err << "--host (an executable) and --work are required\n";
        return 2;
    }
    QDir().mkpath(work);

    // The demo scenes; their one connection goes to a loopback port
    // nobody listens on.
    const QString peer = QStringLiteral("127.0.0.1");
    const int port = 9;
    const QList<QPair<QString, std::function<bool(const QString &, QString *)>>> scenes = {
        {QStringLiteral("demo"), [&](const QString &d, QString *e) { return writeDemoScene(d, peer, port, e); }},
        {QStringLiteral("trends"), [&](const QString &d, QString *e) { return trendScene(peer, port).write(d, e); }},
        {QStringLiteral("recipes"), [&](const QString &d, QString *e) { return recipeScene().write(d, e); }},
        {QStringLiteral("alarms"), [&](const QString &d, QString *e) { return alarmScene(peer, port).write(d, e); }},
        {QStringLiteral("touch"), [&](const QString &d, QString *e) { return touchScene(peer, port).write(d, e); }},
    };
    QRandomGenerator random(cli.value(QStringLiteral("seed")).toUInt());
    const int flips = cli.value(QStringLiteral("flips")).toInt();
    QList<Case> cases;
    for (const auto &s : scenes) {
        const QString dir = work + QStringLiteral("/scenes/") + s.first;
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QString error;
        if (!s.second(dir, &error)) {
            err << "cannot write " << s.first << ": " << error << "\n";
            return 2;
        }
        cases += damagesOf(s.first, QStringLiteral("runtime.rcc"), readAll(dir + QStringLiteral("/runtime.rcc")),
                           flips, random);
        for (const QString &f : packedFiles(dir)) {
            cases += damagesOf(s.first, QStringLiteral("data/") + f, readAll(dir + QStringLiteral("/data/") + f),
                               flips, random);
        }
    }
    const int limit = cli.value(QStringLiteral("limit")).toInt();
    if (limit > 0 && cases.size() > limit) {
        QList<Case> some;
        for (int i = 0; i < limit; ++i)
            some << cases.at(int(qint64(cases.size()) * i / limit));
        cases = some;
    }

    const int timeout = cli.value(QStringLiteral("timeout")).toInt();
    const int jobs = qMax(1, cli.value(QStringLiteral("jobs")).toInt());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), work + QStringLiteral("/home"));
    QDir().mkpath(work + QStringLiteral("/home"));

    QMap<Outcome, int> tally;
    QStringList faults;
    // Prepares case i in its own folder and starts the host on it.
    const auto start = [&](int i) -> QProcess * {
        const Case &c = cases.at(i);
        const QString folder = work + QStringLiteral("/runs/%1").arg(i);
        QDir(folder).removeRecursively();
        if (!copyFolder(work + QStringLiteral("/scenes/") + c.scene, folder)
            || !writeAll(folder + QLatin1Char('/') + c.file, c.bytes)
            || (c.file != QLatin1String("runtime.rcc") && !repack(folder))) {
            err << "cannot prepare " << folder << "\n";
            return nullptr;
        }
        auto *p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setProperty("case", i);
        p->start(host, {folder, QStringLiteral("--grab"), folder + QStringLiteral("/grab.png"),
                        QStringLiteral("--after"), QStringLiteral("300")});
        return p;
    };
    const auto finish = [&](QProcess *p, bool hung) {
        const int i = p->property("case").toInt();
        const Case &c = cases.at(i);
        const QByteArray log = p->readAll();
        Outcome o;
        if (hung)
            o = Outcome::Hung;
        else if (p->exitStatus() == QProcess::CrashExit)
            o = Outcome::Crashed;
        else if (log.contains("does not exist or there is an error"))
            o = Outcome::Refused;
        else if (p->exitCode() != 0)
            o = Outcome::Failed;
        else
            o = log.contains("damaged:") ? Outcome::RanAndTold : Outcome::Ran;
        tally[o] += 1;
        if (o == Outcome::Hung || o == Outcome::Crashed || o == Outcome::Failed) {
            const QString what = o == Outcome::Hung ? QStringLiteral("HANG") : o == Outcome::Crashed
                                                                                   ? QStringLiteral("CRASH")
                                                                                   : QStringLiteral("FAILED");
            faults << QStringLiteral("%1 %2 %3: %4 (case %5, kept in runs/%5)").arg(what, c.scene, c.file, c.damage).arg(i);
        } else {
            QDir(work + QStringLiteral("/runs/%1").arg(i)).removeRecursively();
        }
        delete p;
    };

    QElapsedTimer clock;
    clock.start();
    QList<QPair<QProcess *, qint64>> running;
    int next = 0;
    while (next < cases.size() || !running.isEmpty()) {
        while (next < cases.size() && running.size() < jobs) {
            if (QProcess *p = start(next))
                running << qMakePair(p, clock.elapsed());
            ++next;
        }
        for (int k = 0; k < running.size();) {
            QProcess *p = running.at(k).first;
            if (p->waitForFinished(20) || p->state() == QProcess::NotRunning) {
                finish(p, false);
                running.removeAt(k);
            } else if (clock.elapsed() - running.at(k).second > timeout) {
                p->kill();
                p->waitForFinished(5000);
                finish(p, true);
                running.removeAt(k);
            } else {
                ++k;
            }
        }
    }
    for (const QString &f : qAsConst(faults))
        out << f << "\n";
    out << "cases " << cases.size() << ", ran " << tally.value(Outcome::Ran) << ", ran and reported the damage "
        << tally.value(Outcome::RanAndTold) << ", refused with the message " << tally.value(Outcome::Refused)
        << ", failed otherwise " << tally.value(Outcome::Failed) << ", crashes " << tally.value(Outcome::Crashed)
        << ", hangs " << tally.value(Outcome::Hung) << " (" << clock.elapsed() / 1000 << " s)\n";
    return tally.value(Outcome::Crashed) || tally.value(Outcome::Hung) || tally.value(Outcome::Failed) ? 1 : 0;
}
