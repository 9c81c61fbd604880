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
#include <QSettings>
#include <QTextStream>

#include <functional>

namespace {

// What stands in place of a scene file instead of its bytes.
enum class Special { None, LinkToZero, LinkToRandom, Fifo, Folder };

// One damaged copy of a scene: which scene, which file, what was done.
struct Case
{
    QString scene;
    QString file; // "runtime.rcc" or a path inside it, such as "data/0.sr"
    QString damage;
    QByteArray bytes;
    Special special = Special::None;
    QString kind; // "bytes", "sizes" or "special"
};

enum class Outcome { Ran, RanAndTold, Refused, Failed, Crashed, Hung, TooLarge };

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

void setWord(QByteArray &b, int at, quint32 v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

quint32 wordAt(const QByteArray &b, int at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8)
           | quint32(quint8(b[at + 3]));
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
        out << Case{scene, file, QStringLiteral("cut at %1 of %2").arg(at).arg(size), bytes.left(at), Special::None,
                    QStringLiteral("bytes")};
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
        out << Case{scene, file, QStringLiteral("bytes %1 flipped").arg(where.join(QLatin1Char(','))), b, Special::None,
                    QStringLiteral("bytes")};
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
            setWord(b, at, huge);
            out << Case{scene, file, QStringLiteral("count at %1 set to 0x%2").arg(at).arg(huge, 0, 16), b,
                        Special::None, QStringLiteral("bytes")};
        }
    }
    return out;
}


// The values every length and count of the scene's files is set to; in a
// 32-bit word -1 is 0xFFFFFFFF.
const quint32 HugeWords[] = {0x7FFFFFF0u, 0xFFFFFFFFu};
const char *const HugeTexts[] = {"2147483632", "4294967295", "-1"};

// Where the tag definitions keep their counts and lengths: the tag count,
// per tag its name, length, element count, address and start text, then
// the limit and scaling counts (the layout an outside editor writes).
QList<QPair<int, QString>> variableSizes(const QByteArray &b)
{
    QList<QPair<int, QString>> at;
    int pos = 0;
    const auto has = [&](int n) { return pos + n <= b.size(); };
    const auto text = [&](const QString &what) {
        if (!has(4))
            return false;
        at << qMakePair(pos, what);
        const quint32 n = wordAt(b, pos);
        pos += 4;
        if (n == 0xFFFFFFFFu)
            return true;
        if (n > quint32(b.size() - pos))
            return false;
        pos += int(n);
        return true;
    };
    if (!has(4))
        return at;
    at << qMakePair(0, QStringLiteral("tag count"));
    const qint32 tags = qint32(wordAt(b, 0));
    pos = 4;
    for (qint32 i = 0; i < tags; ++i) {
        const QString tag = QStringLiteral("tag %1 ").arg(i + 1);
        if (!has(4))
            return at;
        pos += 4; // id
        if (!text(tag + QStringLiteral("name")) || !has(4 + 1 + 4 + 4))
            return at;
        pos += 4 + 1; // connection, data type
        at << qMakePair(pos, tag + QStringLiteral("length"));
        pos += 4;
        at << qMakePair(pos, tag + QStringLiteral("element count"));
        pos += 4;
        if (!text(tag + QStringLiteral("address")) || !has(8 + 1))
            return at;
        pos += 8 + 1;
        if (!text(tag + QStringLiteral("start value")) || !has(4 + 1 + 8))
            return at;
        pos += 4 + 1 + 8;
    }
    if (!has(4))
        return at;
    at << qMakePair(pos, QStringLiteral("limit count"));
    const qint32 limits = qint32(wordAt(b, pos));
    pos += 4 + qMax(0, limits) * (4 + 4 + 32);
    if (has(4))
        at << qMakePair(pos, QStringLiteral("scaling count"));
    return at;
}

QList<Case> variableSizeDamages(const QString &scene, const QString &file, const QByteArray &bytes)
{
    QList<Case> out;
    for (const auto &field : variableSizes(bytes)) {
        for (const quint32 huge : HugeWords) {
            QByteArray b = bytes;
            setWord(b, field.first, huge);
            out << Case{scene, file,
                        QStringLiteral("%1 (at %2) set to 0x%3").arg(field.second).arg(field.first).arg(huge, 0, 16), b,
                        Special::None, QStringLiteral("sizes")};
        }
    }
    return out;
}

// Every number of a settings file's values in turn (an address's parts
// aside), as text.
QList<Case> settingsSizeDamages(const QString &scene, const QString &file, const QByteArray &bytes)
{
    QList<Case> out;
    const QList<QByteArray> lines = bytes.split('\n');
    const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (int l = 0; l < lines.size(); ++l) {
        const int eq = lines.at(l).indexOf('=');
        if (eq < 0)
            continue;
        const QString value = QString::fromUtf8(lines.at(l).mid(eq + 1));
        if (value.contains(QLatin1Char('.')) || value.contains(QLatin1Char(':')))
            continue;
        for (auto it = number.globalMatch(value); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            for (const char *huge : HugeTexts) {
                QString v = value;
                v.replace(m.capturedStart(), m.capturedLength(), QLatin1String(huge));
                QList<QByteArray> changed = lines;
                changed[l] = lines.at(l).left(eq + 1) + v.toUtf8();
                out << Case{scene, file,
                            QStringLiteral("%1 set to %2").arg(QString::fromUtf8(lines.at(l).left(eq)), QLatin1String(huge)),
                            changed.join('\n'), Special::None, QStringLiteral("sizes")};
            }
        }
    }
    out << Case{scene, file, QStringLiteral("emptied"), QByteArray(), Special::None, QStringLiteral("sizes")};
    return out;
}

QList<Case> specialDamages(const QString &scene, const QString &file)
{
    QList<Case> out;
    const QList<QPair<Special, QString>> kinds = {
        {Special::LinkToZero, QStringLiteral("a link to /dev/zero")},
        {Special::LinkToRandom, QStringLiteral("a link to /dev/urandom")},
        {Special::Fifo, QStringLiteral("a FIFO")},
        {Special::Folder, QStringLiteral("a folder")},
    };
    for (const auto &k : kinds)
        out << Case{scene, file, QStringLiteral("replaced by ") + k.second, QByteArray(), k.first, QStringLiteral("special")};
    return out;
}

bool putSpecial(const QString &path, Special special)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    switch (special) {
    case Special::LinkToZero: return QFile::link(QStringLiteral("/dev/zero"), path);
    case Special::LinkToRandom: return QFile::link(QStringLiteral("/dev/urandom"), path);
    case Special::Fifo: return QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0;
    case Special::Folder: return QDir().mkpath(path + QStringLiteral("/inside"));
    case Special::None: break;
    }
    return false;
}

// The resident memory of a running process in MiB, 0 when unknown.
qint64 residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return 0;
}

} // namespace

// Damages every file of the demo scenes and runs the runtime host on each
// damaged copy: a crash, a hang or a run that grows past --max-rss is a
// fault, a refusal should come with the scene's message.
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
    cli.addOption({QStringLiteral("kinds"),
                   QStringLiteral("Damages to make, of \"bytes\" (cuts, flips, counts), \"sizes\" (every length "
                                  "and count of variable.dat, connect.ini and runtime.ini made huge or negative) "
                                  "and \"special\" (a device link, a FIFO or a folder in place of each scene file)."),
                   QStringLiteral("list"), QStringLiteral("bytes,sizes,special")});
    cli.addOption({QStringLiteral("max-rss"), QStringLiteral("MiB a run may take before it counts as a fault."),
                   QStringLiteral("mib"), QStringLiteral("1536")});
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
    const QStringList kinds = cli.value(QStringLiteral("kinds")).split(QLatin1Char(','), QString::SkipEmptyParts);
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
        // The connection file the runtime writes as the scene starts.
        {
            QSettings ini(dir + QStringLiteral("/connect.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("connect count"), 1);
            ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("%1:%2").arg(peer).arg(port));
            ini.setValue(QStringLiteral("Connect 0 cid"), 1);
            ini.setValue(QStringLiteral("Connect 0 driverType"), QStringLiteral("Modicon MODBUS TCP/IP"));
            ini.setValue(QStringLiteral("%1:%2new IP").arg(peer).arg(port), QStringLiteral("%1:%2").arg(peer).arg(port));
        }
        QList<Case> of;
        of += damagesOf(s.first, QStringLiteral("runtime.rcc"), readAll(dir + QStringLiteral("/runtime.rcc")), flips,
                        random);
        for (const QString &f : packedFiles(dir)) {
            const QByteArray bytes = readAll(dir + QStringLiteral("/data/") + f);
            of += damagesOf(s.first, QStringLiteral("data/") + f, bytes, flips, random);
            if (f == QLatin1String("variable.dat"))
                of += variableSizeDamages(s.first, QStringLiteral("data/") + f, bytes);
        }
        for (const QString &f : {QStringLiteral("runtime.ini"), QStringLiteral("connect.ini")}) {
            if (QFileInfo::exists(dir + QLatin1Char('/') + f))
                of += settingsSizeDamages(s.first, f, readAll(dir + QLatin1Char('/') + f));
        }
        // Every file of the scene folder the runtime may read.
        for (const QString &f : QDir(dir).entryList(QDir::Files, QDir::Name))
            of += specialDamages(s.first, f);
        for (const Case &c : qAsConst(of)) {
            if (kinds.contains(c.kind))
                cases << c;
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
    const qint64 maxRss = cli.value(QStringLiteral("max-rss")).toLongLong();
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
        // The runtime keeps a scene's connect.ini in the user's folder of
        // that scene, named as the scene folder is.
        const QString sceneHome = work + QStringLiteral("/home/Documents/Projects/%1").arg(i);
        QDir(sceneHome).removeRecursively();
        const bool connectFile = c.file == QLatin1String("connect.ini");
        if (connectFile)
            QDir().mkpath(sceneHome);
        const QString target = (connectFile ? sceneHome : folder) + QLatin1Char('/') + c.file;
        const bool packed = c.file.startsWith(QLatin1String("data/"));
        if (!copyFolder(work + QStringLiteral("/scenes/") + c.scene, folder)
            || (c.special == Special::None ? !writeAll(target, c.bytes) : !putSpecial(target, c.special))
            || (packed && !repack(folder))) {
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
        if (p->property("tooLarge").toBool())
            o = Outcome::TooLarge;
        else if (hung)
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
        if (o == Outcome::Hung || o == Outcome::Crashed || o == Outcome::Failed || o == Outcome::TooLarge) {
            const QString what = o == Outcome::Hung       ? QStringLiteral("HANG")
                                 : o == Outcome::Crashed  ? QStringLiteral("CRASH")
                                 : o == Outcome::TooLarge ? QStringLiteral("MEMORY")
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
            } else if (residentMiB(p->processId()) > maxRss) {
                p->setProperty("tooLarge", true);
                p->kill();
                p->waitForFinished(5000);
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
        << ", hangs " << tally.value(Outcome::Hung) << ", over " << maxRss << " MiB "
        << tally.value(Outcome::TooLarge) << " (" << clock.elapsed() / 1000 << " s)\n";
    return tally.value(Outcome::Crashed) || tally.value(Outcome::Hung) || tally.value(Outcome::Failed)
                   || tally.value(Outcome::TooLarge)
               ? 1
               : 0;
}
