#include "FileLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifndef ORVO_DATA_FROM_BIN
#define ORVO_DATA_FROM_BIN "../share/orvo"
#endif
#ifndef ORVO_UPDATER_FROM_BIN
#define ORVO_UPDATER_FROM_BIN "../libexec/orvo"
#endif
#ifndef ORVO_CONFIG_FROM_BIN
#define ORVO_CONFIG_FROM_BIN "../etc/orvo"
#endif

namespace {

// The QSettings file's organisation and application.
const char kOrganisation[] = "dunmarsh";
const char kApplication[] = "Orvo";

std::unique_ptr<FileLocations>& made()
{
    static std::unique_ptr<FileLocations> locations;
    return locations;
}

bool writable(const QString& folder)
{
#ifdef Q_OS_UNIX
    // access() also answers for read-only mounts, where root is refused too.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
#else
    return QFileInfo(folder).isWritable();
#endif
}

// The user's own folder under a base, made for the user alone when missing.
QString ownFolder(const QString& base, const QString& sub)
{
    const QString folder = base + QLatin1Char('/') + sub;
    if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString appFolder(QStandardPaths::StandardLocation base)
{
    return ownFolder(QStandardPaths::writableLocation(base),
                     QLatin1String(kOrganisation) + QLatin1Char('/') + QLatin1String(kApplication));
}

QString stateHome()
{
#ifdef Q_OS_UNIX
    const QString set = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory spec ignores a relative value.
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return set;
    return QDir::homePath() + QStringLiteral("/.local/state");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString programName(const char* name)
{
#ifdef Q_OS_WIN
    return QLatin1String(name) + QStringLiteral(".exe");
#else
    return QLatin1String(name);
#endif
}

} // namespace

FileLocations::FileLocations(const QString& programFolder, const QString& startFolder)
    : m_program(programFolder), m_start(startFolder), m_beside(keepsFilesBeside(programFolder))
{
}

const FileLocations& FileLocations::current()
{
    std::unique_ptr<FileLocations>& locations = made();
    if (!locations) {
        const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                             : QDir::currentPath();
        locations.reset(new FileLocations(program, QDir::currentPath()));
    }
    return *locations;
}

void FileLocations::setCurrent(const FileLocations& locations)
{
    made().reset(new FileLocations(locations));
}

bool FileLocations::keepsFilesBeside(const QString& programFolder)
{
    if (!writable(programFolder))
        return false;
    return !QFileInfo(installedDataFolder(programFolder)).isDir();
}

QString FileLocations::installedDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(ORVO_DATA_FROM_BIN));
}

QString FileLocations::installedConfigFolder(const QString& programFolder)
{
    const QString folder = QLatin1String(ORVO_CONFIG_FROM_BIN);
    // /etc for a program under /usr, else beside the prefix's other folders.
    if (QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder);
    return QDir::cleanPath(programFolder + QLatin1Char('/') + folder);
}

QString FileLocations::installedUpdaterFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(ORVO_UPDATER_FROM_BIN));
}

QString FileLocations::userNetworkConfig()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(kOrganisation) + QStringLiteral("/network.config");
}

QString FileLocations::networkConfig() const
{
    if (m_beside)
        return QStringLiteral("network.config");
    // The first there wins whole: the user's, then the administrator's; with
    // neither the file named is missing and the built-in defaults stand.
    const QString user = userNetworkConfig();
    if (QFileInfo::exists(user))
        return user;
    return installedConfigFolder(m_program) + QStringLiteral("/network.config");
}

QString FileLocations::localCache() const
{
    if (m_beside)
        return QStringLiteral("HistoryInfo.sqlite");
    return appFolder(QStandardPaths::GenericDataLocation) + QStringLiteral("/HistoryInfo.sqlite");
}

QString FileLocations::logFolder() const
{
    if (m_beside)
        return m_start + QStringLiteral("/logs");
    return ownFolder(stateHome(), QLatin1String(kOrganisation) + QLatin1Char('/') + QLatin1String(kApplication))
        + QStringLiteral("/logs");
}

QString FileLocations::updateFolder() const
{
    if (m_beside)
        return m_program;
    return appFolder(QStandardPaths::GenericCacheLocation);
}

QString FileLocations::updater() const
{
    const QString folder = m_beside ? m_program : installedUpdaterFolder(m_program);
    return folder + QLatin1Char('/') + programName("orvoupdate");
}

QString FileLocations::systemInfoReport() const
{
    if (m_beside)
        return QDir::currentPath() + QStringLiteral("/orvoInfos.txt");
    return QFileInfo(logFolder()).path() + QStringLiteral("/orvoInfos.txt");
}

QString FileLocations::programFile(const QString& name) const
{
    return (m_beside ? m_program : installedDataFolder(m_program)) + QLatin1Char('/') + name;
}

QString FileLocations::documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString FileLocations::chooserStart(const QString& remembered)
{
    if (!remembered.isEmpty() && QFileInfo(remembered).isAbsolute() && QFileInfo(remembered).isDir())
        return remembered;
    const QString docs = documents();
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}
