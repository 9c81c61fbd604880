#include "UpdateJournal.h"

#include "DurableFile.h"
#include "PlainPath.h"
#include "SystemMutex.h"
#include "Updater.h"
#include "WholeFileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {

const char kJournalName[] = "orvoupdate.journal";
const char kNoteName[] = "orvoupdate.outcome";
// A note is one line; anything longer is not ours.
const qint64 kMaxNoteBytes = 64 * 1024;
const char kKind[] = "orvoupdate install";
// A journal names a program's files; one far larger is not ours.
const qint64 kMaxJournalBytes = 16 * 1024 * 1024;

// Relative, "/" separated, each part a plain name, no drive or scheme.
bool isPlainRelative(const QString& path)
{
    return PlainPath::split(path, PlainPath::InstalledFile);
}

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A path as one line: percent-encoded, so no byte of it ends the line.
QByteArray encodedPath(const QString& path)
{
    return QUrl::toPercentEncoding(path, "/");
}

bool decodedPath(const QByteArray& text, QStringList* out)
{
    for (const char c : text) {
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7f)
            return false;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text);
    const QString path = QString::fromUtf8(bytes);
    if (path.toUtf8() != bytes || !isPlainRelative(path))
        return false;
    out->append(path);
    return true;
}

} // namespace

UpdateJournal::UpdateJournal(const QString& programDir)
    : m_programDir(QDir(programDir).canonicalPath())
{
}

QString UpdateJournal::path() const
{
    return m_programDir + QLatin1Char('/') + QLatin1String(kJournalName);
}

bool UpdateJournal::exists() const
{
    return !m_programDir.isEmpty() && present(path());
}

QString UpdateJournal::stagedPath(const QString& target)
{
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".orvoupdate-new");
}

QString UpdateJournal::keptPath(const QString& target)
{
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".orvoupdate-old");
}

QString UpdateJournal::notePath() const
{
    return m_programDir + QLatin1Char('/') + QLatin1String(kNoteName);
}

void UpdateJournal::noteFailure(const QString& what)
{
    if (m_failure.isEmpty())
        m_failure = what;
    qWarning().noquote() << "orvoupdate:" << what;
}

bool UpdateJournal::leaveNote(const QString& text)
{
    if (m_programDir.isEmpty())
        return false;
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString error;
    if (!WholeFileWriter::write(notePath(), line.toUtf8() + '\n', &error)) {
        qWarning().noquote() << "orvoupdate: note for the client not written:" << Platform::lastErrorText();
        return false;
    }
    return true;
}

QString UpdateJournal::takeNote()
{
    if (m_programDir.isEmpty())
        return QString();
    QFile file(notePath());
    if (!QFileInfo(file.fileName()).isFile() || file.size() > kMaxNoteBytes || !file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    file.remove();
    return text;
}

QString UpdateJournal::lockName(const QString& canonicalProgramDir)
{
    return QStringLiteral("orvoupdate install ") + canonicalProgramDir;
}

QByteArray UpdateJournal::encode(const Plan& plan)
{
    QByteArray out = QByteArray(kKind) + '\n';
    out += plan.state == Staging ? "staging\n" : "replacing\n";
    for (const QString& folder : plan.folders)
        out += "folder " + encodedPath(folder) + '\n';
    for (const QString& file : plan.files)
        out += "file " + encodedPath(file) + '\n';
    return out + "end\n";
}

bool UpdateJournal::decode(const QByteArray& bytes, Plan* plan)
{
    if (bytes.size() > kMaxJournalBytes || !bytes.endsWith("\nend\n"))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    // What follows the last line's end.
    lines.removeLast();
    if (lines.size() < 3 || lines.first() != kKind || lines.last() != "end")
        return false;
    Plan p;
    if (lines.at(1) == "staging")
        p.state = Staging;
    else if (lines.at(1) == "replacing")
        p.state = Replacing;
    else
        return false;
    for (int i = 2; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.startsWith("folder ") && p.files.isEmpty()) {
            if (!decodedPath(line.mid(7), &p.folders))
                return false;
        } else if (line.startsWith("file ")) {
            if (!decodedPath(line.mid(5), &p.files))
                return false;
        } else {
            return false;
        }
    }
    *plan = p;
    return true;
}

bool UpdateJournal::record(const Plan& plan)
{
    QString error;
    if (!WholeFileWriter::write(path(), encode(plan), &error))
        return failWith(QStringLiteral("journal not written"));
    Platform::syncFolder(m_programDir);
    return true;
}

QString UpdateJournal::absolute(const QString& relative) const
{
    return m_programDir + QLatin1Char('/') + relative;
}

QString UpdateJournal::resolve(const QString& relative) const
{
    if (m_programDir.isEmpty() || !isPlainRelative(relative))
        return QString();
    const QFileInfo target(absolute(relative));
    const QString folder = QFileInfo(target.path()).canonicalFilePath();
    // A folder that is not there holds nothing to put back or finish.
    if (folder.isEmpty())
        return target.filePath();
    if (!Updater::liesWithin(folder, m_programDir))
        return QString();
    return folder + QLatin1Char('/') + target.fileName();
}

bool UpdateJournal::failWith(const QString& what)
{
    // The reason first: the log may make calls of its own.
    const QString why = Platform::lastErrorText();
    if (m_failure.isEmpty())
        m_failure = what + QStringLiteral(": ") + why;
    qWarning().noquote() << "orvoupdate:" << what + QStringLiteral(":") << why;
    return false;
}

bool UpdateJournal::finish(const Plan& plan)
{
    QSet<QString> folders;
    QStringList targets;
    QStringList waiting;
    for (const QString& file : plan.files) {
        const QString target = resolve(file);
        if (target.isEmpty()) {
            qWarning() << "orvoupdate: journal names a file outside the program folder:" << file;
            noteFailure(QStringLiteral("the install names a file outside the program folder"));
            rollBack(plan);
            return false;
        }
        targets.append(target);
        folders.insert(QFileInfo(target).path());
        const QString staged = stagedPath(target);
        const QFileInfo stagedInfo(staged);
        if (!stagedInfo.exists() && !stagedInfo.isSymLink())
            continue; // already in place
        if (stagedInfo.isSymLink() || !stagedInfo.isFile()) {
            qWarning() << "orvoupdate: staged file is no plain file:" << staged;
            noteFailure(QStringLiteral("a staged file is no plain file"));
            rollBack(plan);
            return false;
        }
        waiting.append(target);
    }
    // The old files first get a second name, all of them before any new one
    // goes in: each new file then replaces its old one in a single rename,
    // so a target is never missing, and the old version stays whole beside
    // the new files until the last of them is in place.
    for (const QString& target : qAsConst(waiting)) {
        if (!present(target))
            continue;
        const QString kept = keptPath(target);
        // Left by a kill before the rename: the target is still the old file.
        if (present(kept) && !QFile::remove(kept)) {
            failWith(QStringLiteral("cannot remove ") + kept);
            rollBack(plan);
            return false;
        }
        if (!Platform::keepUnderSecondName(target, kept)) {
            failWith(QStringLiteral("cannot keep the old ") + target);
            rollBack(plan);
            return false;
        }
    }
    for (const QString& folder : qAsConst(folders))
        Platform::syncFolder(folder);
    for (const QString& target : qAsConst(waiting)) {
        if (!Platform::replaceFile(stagedPath(target), target)) {
            failWith(QStringLiteral("cannot put in place ") + target);
            rollBack(plan);
            return false;
        }
    }
    for (const QString& folder : qAsConst(folders))
        Platform::syncFolder(folder);
    // Every new file is in place: the old ones are no longer needed.
    for (const QString& target : qAsConst(targets)) {
        const QString kept = keptPath(target);
        if (present(kept))
            QFile::remove(kept);
    }
    return removeJournal();
}

bool UpdateJournal::rollBack(const Plan& plan)
{
    bool ok = true;
    QSet<QString> folders;
    for (int i = plan.files.size() - 1; i >= 0; --i) {
        const QString target = resolve(plan.files.at(i));
        if (target.isEmpty()) {
            ok = false;
            continue;
        }
        folders.insert(QFileInfo(target).path());
        const QString staged = stagedPath(target);
        const QString kept = keptPath(target);
        if (plan.state == Replacing && !present(staged)) {
            // The new file is in place: the old one goes back, or the
            // target goes where there was none.
            if (present(kept))
                ok = Platform::replaceFile(kept, target) && ok;
            else if (present(target))
                ok = QFile::remove(target) && ok;
            continue;
        }
        if (present(staged))
            ok = QFile::remove(staged) && ok;
        if (present(kept))
            ok = (present(target) ? QFile::remove(kept) : Platform::replaceFile(kept, target)) && ok;
    }
    for (int i = plan.folders.size() - 1; i >= 0; --i) {
        const QString folder = absolute(plan.folders.at(i));
        QDir().rmdir(folder);
        folders.insert(QFileInfo(folder).path());
    }
    for (const QString& folder : qAsConst(folders))
        Platform::syncFolder(folder);
    if (!ok) {
        qWarning() << "orvoupdate: the interrupted install could not be taken back whole";
        return false;
    }
    return removeJournal();
}

QStringList UpdateJournal::strays() const
{
    if (m_programDir.isEmpty())
        return {};
    return QDir(m_programDir).entryList({QLatin1String(kJournalName) + QStringLiteral(".*")},
                                        QDir::Files | QDir::Hidden | QDir::System);
}

void UpdateJournal::removeStrays()
{
    // Half-written journals of a kill lie beside it.
    const QDir dir(m_programDir);
    const QStringList names = strays();
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
    if (!names.isEmpty())
        Platform::syncFolder(m_programDir);
}

bool UpdateJournal::removeJournal()
{
    const bool removed = QFile::remove(path());
    removeStrays();
    Platform::syncFolder(m_programDir);
    return removed;
}

bool UpdateJournal::settle()
{
    if (!exists()) {
        removeStrays();
        return true;
    }
    QFile file(path());
    Plan plan;
    if (!QFileInfo(file.fileName()).isFile() || file.size() > kMaxJournalBytes || !file.open(QIODevice::ReadOnly)
        || !decode(file.readAll(), &plan)) {
        qWarning() << "orvoupdate: install journal not understood, left as it is:" << path();
        return false;
    }
    file.close();
    if (plan.state == Staging) {
        qInfo() << "orvoupdate: taking back an install that was cut short";
        const bool whole = rollBack(plan);
        leaveNote(whole ? QStringLiteral("rolled back: the install was cut short before every file was staged")
                        : QStringLiteral("an install cut short could not be taken back whole"));
        return whole;
    }
    qInfo() << "orvoupdate: finishing an install that was cut short";
    if (finish(plan))
        return true;
    leaveNote(QStringLiteral("rolled back: ") + m_failure);
    return false;
}

bool UpdateJournal::settle(const QString& programDir)
{
    UpdateJournal journal(programDir);
    if (!journal.exists() && journal.strays().isEmpty())
        return true;
    SystemMutex lock(lockName(journal.programDir()));
    if (!lock.lock(0xFFFFFFFFu))
        return false;
    return journal.settle();
}
