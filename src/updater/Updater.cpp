#include "Updater.h"

#include "ProcessLauncher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

#ifdef Q_OS_WIN
const Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
const Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

// The command line comes from a Windows client: both separators count on
// every platform.
const QRegularExpression &separators()
{
    static const QRegularExpression re(QStringLiteral("[/\\\\]"));
    return re;
}

QStringList pathComponents(const QString &path)
{
    QStringList parts = path.split(separators(), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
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
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(separators());
}

bool Updater::isValidRelativePath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return false;
    if (QDir::isAbsolutePath(path))
        return false;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(path).hasMatch())
        return false;
    return !path.split(separators()).contains(QStringLiteral(".."));
}

bool Updater::liesWithin(const QString &canonicalPath, const QString &canonicalBase) const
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

bool Updater::resolveTargetFolder(const QString &relativePath, QString *folder, bool *missing) const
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
    const QStringList rest = parts.mid(i);
    *missing = !rest.isEmpty();
    *folder = rest.isEmpty() ? current : current + QLatin1Char('/') + rest.join(QLatin1Char('/'));
    return true;
}

Updater::Outcome Updater::install(const UpdateEntry &entry)
{
    if (m_programDir.isEmpty()) {
        qWarning() << "orvoupdate: program folder not found";
        return Refused;
    }
    if (entry.type != UpdateEntry::Package && entry.type != UpdateEntry::PlainFile) {
        qWarning() << "orvoupdate: refused entry of unknown type:" << entry.name;
        return Refused;
    }
    if (!isValidName(entry.name) || !isValidRelativePath(entry.path)) {
        qWarning() << "orvoupdate: refused entry:" << entry.name << entry.path;
        return Refused;
    }
    bool outside = false;
    // A numbered source passed the entry's check; any other must be the name.
    const QString sourceName = entry.source.isEmpty() ? entry.name : entry.source;
    if (sourceName != entry.name && !sourceName.endsWith(QLatin1Char('/') + entry.name)) {
        qWarning() << "orvoupdate: refused entry:" << sourceName;
        return Refused;
    }
    const QString source = resolveSource(sourceName, &outside);
    if (outside) {
        qWarning() << "orvoupdate: refused source outside the update folder:" << entry.name;
        return Refused;
    }
    if (source.isEmpty()) {
        qWarning() << "orvoupdate: no such update file:" << entry.name;
        return Failed;
    }
    if (entry.type == UpdateEntry::Package)
        return runPackage(source);
    return copyPlainFile(source, entry);
}

QVector<Updater::Outcome> Updater::installAll(const QList<UpdateEntry> &entries)
{
    QVector<Outcome> outcomes;
    outcomes.reserve(entries.size());
    for (const UpdateEntry &entry : entries)
        outcomes.append(install(entry));
    return outcomes;
}

Updater::Outcome Updater::runPackage(const QString &source)
{
    const int result = ProcessLauncher::runAndWait(QDir::toNativeSeparators(source), QStringList());
    if (result == ProcessLauncher::NotRun) {
        qWarning() << "orvoupdate: could not start" << source;
        return Failed;
    }
    return Ran;
}

Updater::Outcome Updater::copyPlainFile(const QString &source, const UpdateEntry &entry)
{
    QString folder;
    bool missing = false;
    if (!resolveTargetFolder(entry.path, &folder, &missing)) {
        qWarning() << "orvoupdate: refused target folder:" << entry.path;
        return Refused;
    }

    QString target = folder + QLatin1Char('/') + entry.name;
    if (!missing) {
        const QFileInfo existing(target);
        if (existing.exists() || existing.isSymLink()) {
            const QString canonical = existing.canonicalFilePath();
            if (canonical.isEmpty() || !liesWithin(canonical, m_programDir) || QFileInfo(canonical).isDir()) {
                qWarning() << "orvoupdate: refused target:" << target;
                return Refused;
            }
            target = canonical;
        }
    }

    if (missing) {
        if (!QDir().mkpath(folder)) {
            qWarning() << "orvoupdate: cannot create" << folder;
            return Failed;
        }
        // The created chain must really be below the program folder.
        if (!liesWithin(QDir(folder).canonicalPath(), m_programDir)) {
            qWarning() << "orvoupdate: refused target folder:" << entry.path;
            return Refused;
        }
    }

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning() << "orvoupdate: cannot read" << source;
        return Failed;
    }
    // The old file is replaced only by a complete copy.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning() << "orvoupdate: cannot write" << target;
        return Failed;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            out.cancelWriting();
            qWarning() << "orvoupdate: copy failed:" << target;
            return Failed;
        }
        if (n == 0)
            break;
    }
    out.setPermissions(in.permissions());
    if (!out.commit()) {
        qWarning() << "orvoupdate: copy failed:" << target << out.errorString();
        return Failed;
    }
    return Copied;
}

int Updater::run(const QStringList &arguments, const QString &programDir)
{
    QList<UpdateEntry> entries;
    try {
        entries = UpdateEntry::listFromArguments(arguments);
    } catch (int status) {
        return status;
    }
    Updater updater(programDir);
    updater.installAll(entries);
    return 0;
}
