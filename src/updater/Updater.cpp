#include "Updater.h"

#include "DurableFile.h"
#include "PlainPath.h"
#include "ProcessLauncher.h"
#include "SystemMutex.h"
#include "UpdateJournal.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

#ifdef Q_OS_WIN
const Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
const Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

// The names of a target folder; the command line comes from a Windows
// client, so both separators count on every platform.
QStringList pathComponents(const QString &path)
{
    QStringList names;
    PlainPath::split(path, PlainPath::InstallFolder, &names);
    return names;
}

} // namespace

Updater::Updater(const QString &programDir)
    : m_programDir(QDir(programDir).canonicalPath())
{
}

QString Updater::sourceDir() const
{
    return m_programDir + QStringLiteral("/updateTemp/");
}

bool Updater::isValidName(const QString &name)
{
    return PlainPath::isPlainName(name);
}

bool Updater::isValidRelativePath(const QString &path)
{
    return PlainPath::split(path, PlainPath::InstallFolder);
}

bool Updater::liesWithin(const QString &canonicalPath, const QString &canonicalBase)
{
    if (canonicalPath.isEmpty() || canonicalBase.isEmpty())
        return false;
    if (canonicalPath.compare(canonicalBase, pathCase) == 0)
        return true;
    QString prefix = canonicalBase;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return canonicalPath.startsWith(prefix, pathCase);
}

QString Updater::resolveSource(const QString &name, bool *outside) const
{
    *outside = false;
    const QString base = QFileInfo(m_programDir + QStringLiteral("/updateTemp")).canonicalFilePath();
    const QFileInfo info(sourceDir() + name);
    if (base.isEmpty() || (!info.exists() && !info.isSymLink()))
        return QString();
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !liesWithin(canonical, base)) {
        *outside = !canonical.isEmpty();
        return QString();
    }
    if (!QFileInfo(canonical).isFile())
        return QString();
    return canonical;
}

bool Updater::resolveTargetFolder(const QString &relativePath, QString *folder, QStringList *missing) const
{
    const QStringList parts = pathComponents(relativePath);
    QString current = m_programDir;
    int i = 0;
    for (; i < parts.size(); ++i) {
        const QFileInfo info(current + QLatin1Char('/') + parts.at(i));
        if (!info.exists() && !info.isSymLink())
            break;
        // A dangling link, a file in the way or a link leading out.
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || !liesWithin(canonical, m_programDir))
            return false;
        current = canonical;
    }
    missing->clear();
    for (; i < parts.size(); ++i) {
        current += QLatin1Char('/') + parts.at(i);
        missing->append(current);
    }
    *folder = current;
    return true;
}

Updater::Outcome Updater::prepare(const UpdateEntry &entry, QString *source, QString *target,
                                  QStringList *missing) const
{
    if (m_programDir.isEmpty()) {
        noteFailure(QStringLiteral("program folder not found"));
        return Refused;
    }
    if (entry.type != UpdateEntry::Package && entry.type != UpdateEntry::PlainFile) {
        noteFailure(QStringLiteral("refused entry of unknown type: ") + entry.name);
        return Refused;
    }
    if (!isValidName(entry.name) || !isValidRelativePath(entry.path)) {
        noteFailure(QStringLiteral("refused entry: ") + entry.name + QLatin1Char(' ') + entry.path);
        return Refused;
    }
    bool outside = false;
    // A numbered source passed the entry's check; any other must be the name.
    const QString sourceName = entry.source.isEmpty() ? entry.name : entry.source;
    if (sourceName != entry.name && !sourceName.endsWith(QLatin1Char('/') + entry.name)) {
        noteFailure(QStringLiteral("refused entry: ") + sourceName);
        return Refused;
    }
    *source = resolveSource(sourceName, &outside);
    if (outside) {
        noteFailure(QStringLiteral("refused source outside the update folder: ") + entry.name);
        return Refused;
    }
    if (source->isEmpty()) {
        noteFailure(QStringLiteral("no such update file: ") + entry.name);
        return Failed;
    }
    if (entry.type == UpdateEntry::Package)
        return Ran;

    QString folder;
    if (!resolveTargetFolder(entry.path, &folder, missing)) {
        noteFailure(QStringLiteral("refused target folder: ") + entry.path);
        return Refused;
    }
    *target = folder + QLatin1Char('/') + entry.name;
    if (missing->isEmpty()) {
        const QFileInfo existing(*target);
        if (existing.exists() || existing.isSymLink()) {
            const QString canonical = existing.canonicalFilePath();
            if (canonical.isEmpty() || !liesWithin(canonical, m_programDir) || QFileInfo(canonical).isDir()) {
                noteFailure(QStringLiteral("refused target: ") + *target);
                return Refused;
            }
            *target = canonical;
        }
    }
    return Copied;
}

Updater::Outcome Updater::install(const UpdateEntry &entry)
{
    return installAll({entry}).value(0, Refused);
}

QVector<Updater::Outcome> Updater::installAll(const QList<UpdateEntry> &entries)
{
    QVector<Outcome> outcomes(entries.size(), Refused);
    // Plain files gather into a set until a package, which runs once the
    // files before it are in place.
    QList<UpdateEntry> set;
    QVector<int> at;
    auto installGathered = [&] {
        const QVector<Outcome> done = set.isEmpty() ? QVector<Outcome>() : installSet(set);
        for (int i = 0; i < done.size(); ++i)
            outcomes[at.at(i)] = done.at(i);
        set.clear();
        at.clear();
    };
    for (int i = 0; i < entries.size(); ++i) {
        const UpdateEntry &entry = entries.at(i);
        QString source, target;
        QStringList missing;
        if (entry.type == UpdateEntry::PlainFile) {
            set.append(entry);
            at.append(i);
        } else if (entry.type == UpdateEntry::Package) {
            installGathered();
            const Outcome checked = prepare(entry, &source, &target, &missing);
            outcomes[i] = checked == Ran ? runPackage(source) : checked;
        } else {
            // Never acted upon; it parts no set.
            outcomes[i] = prepare(entry, &source, &target, &missing);
        }
    }
    installGathered();
    return outcomes;
}

QVector<Updater::Outcome> Updater::installSet(const QList<UpdateEntry> &entries)
{
    QVector<Outcome> outcomes(entries.size(), Withheld);
    UpdateJournal::Plan plan;
    QStringList sources, targets;
    for (int i = 0; i < entries.size(); ++i) {
        QString source, target;
        QStringList missing;
        const Outcome checked = entries.at(i).type == UpdateEntry::PlainFile
            ? prepare(entries.at(i), &source, &target, &missing)
            : Refused;
        if (checked != Copied) {
            outcomes[i] = checked;
            qWarning() << "orvoupdate: none of the files of this set is installed";
            return outcomes;
        }
        for (const QString &folder : qAsConst(missing)) {
            const QString relative = folder.mid(m_programDir.size() + 1);
            if (!plan.folders.contains(relative))
                plan.folders.append(relative);
        }
        const QString relative = target.mid(m_programDir.size() + 1);
        // A later entry for the same target wins, as a later copy would.
        const int same = plan.files.indexOf(relative);
        if (same >= 0) {
            plan.files.removeAt(same);
            sources.removeAt(same);
            targets.removeAt(same);
        }
        plan.files.append(relative);
        sources.append(source);
        targets.append(target);
    }

    auto failAll = [&] {
        outcomes.fill(Failed);
        return outcomes;
    };
    SystemMutex lock(UpdateJournal::lockName(m_programDir));
    UpdateJournal journal(m_programDir);
    if (!lock.lock(0xFFFFFFFFu)) {
        noteFailure(QStringLiteral("the install lock was not had"));
        return failAll();
    }
    if (!journal.settle()) {
        noteFailure(QStringLiteral("an earlier install could not be settled"));
        return failAll();
    }
    if (!journal.record(plan)) {
        adoptFailure(journal.failure());
        return failAll();
    }
    for (const QString &relative : qAsConst(plan.folders)) {
        const QString folder = m_programDir + QLatin1Char('/') + relative;
        if (!QFileInfo::exists(folder) && !QDir().mkdir(folder)) {
            failWith(QStringLiteral("cannot create ") + folder);
            journal.rollBack(plan);
            return failAll();
        }
        // The created chain must really be below the program folder.
        if (!liesWithin(QDir(folder).canonicalPath(), m_programDir)) {
            noteFailure(QStringLiteral("refused target folder: ") + relative);
            journal.rollBack(plan);
            outcomes.fill(Refused);
            return outcomes;
        }
    }
    for (int i = 0; i < targets.size(); ++i) {
        if (!stage(sources.at(i), UpdateJournal::stagedPath(targets.at(i)))) {
            journal.rollBack(plan);
            return failAll();
        }
    }
    // The staged files' names are on the disk before the journal says they
    // are there.
    QSet<QString> stagedFolders;
    for (const QString &target : qAsConst(targets))
        stagedFolders.insert(QFileInfo(target).path());
    for (const QString &folder : qAsConst(stagedFolders))
        Platform::syncFolder(folder);
    plan.state = UpdateJournal::Replacing;
    if (!journal.record(plan)) {
        adoptFailure(journal.failure());
        journal.rollBack(plan);
        return failAll();
    }
    if (!journal.finish(plan)) {
        adoptFailure(journal.failure());
        return failAll();
    }
    outcomes.fill(Copied);
    return outcomes;
}

Updater::Outcome Updater::runPackage(const QString &source)
{
    const int result = ProcessLauncher::runAndWait(QDir::toNativeSeparators(source), QStringList());
    if (result == ProcessLauncher::NotRun) {
        noteFailure(QStringLiteral("could not start ") + source);
        return Failed;
    }
    return Ran;
}

bool Updater::stage(const QString &source, const QString &staged) const
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        failWith(QStringLiteral("cannot read ") + source);
        return false;
    }
    // Whatever lies under the staging name is ours to replace, never to
    // follow.
    QFile::remove(staged);
    QFile out(staged);
    // Unbuffered: a write the disk refuses fails at that write, with the
    // system's reason still at hand.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        failWith(QStringLiteral("cannot write ") + staged);
        return false;
    }
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            failWith(QStringLiteral("cannot read ") + source);
            return false;
        }
        if (n > 0 && out.write(buffer.constData(), n) != n) {
            failWith(QStringLiteral("cannot write ") + staged);
            return false;
        }
        if (n == 0)
            break;
    }
    out.setPermissions(in.permissions());
    if (!Platform::flushToDisk(out)) {
        failWith(QStringLiteral("cannot write ") + staged);
        return false;
    }
    return true;
}

void Updater::noteFailure(const QString &what) const
{
    if (m_failure.isEmpty())
        m_failure = what;
    qWarning().noquote() << "orvoupdate:" << what;
}

void Updater::adoptFailure(const QString &what) const
{
    if (m_failure.isEmpty())
        m_failure = what;
}

void Updater::failWith(const QString &what) const
{
    // The reason first: the log may make calls of its own.
    const QString why = Platform::lastErrorText();
    noteFailure(what + QStringLiteral(": ") + why);
}

int Updater::run(const QStringList &arguments, const QString &programDir)
{
    // Before anything else: an install a kill cut short.
    UpdateJournal::settle(programDir);
    QList<UpdateEntry> entries;
    try {
        entries = UpdateEntry::listFromArguments(arguments);
    } catch (int status) {
        // Nothing was asked for: nothing to report.
        return status;
    }
    Updater updater(programDir);
    const QVector<Outcome> outcomes = updater.installAll(entries);
    bool complete = true;
    bool rolledBack = false;
    for (const Outcome outcome : outcomes) {
        complete = complete && (outcome == Copied || outcome == Ran);
        rolledBack = rolledBack || outcome == Failed;
    }
    if (complete) {
        // What an earlier install cut short left to tell is past: this one
        // is in place.
        UpdateJournal(programDir).takeNote();
        return Done;
    }
    // A caller that looks at the status, and the client's next start, learn
    // that the update is not in place and why.
    const QString why = updater.failure().isEmpty() ? QStringLiteral("an entry was not installed") : updater.failure();
    qWarning().noquote() << "orvoupdate: the update is not installed:" << why;
    UpdateJournal(programDir).leaveNote((rolledBack ? QStringLiteral("rolled back: ") : QStringLiteral("refused: ")) + why);
    return NotInstalled;
}
