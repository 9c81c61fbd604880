#include "Autoupdate.h"

#include "ClientVersion.h"
#include "FileDownload.h"
#include "FileLocations.h"
#include "HintMsgPage.h"
#include "NetworkConfig.h"
#include "NewVerInfoPage.h"
#include "ProgressDialog.h"
#include "SettingsWriter.h"
#include "UpdateIntegrity.h"
#include "UpdateStateFile.h"
#include "VersionCheck.h"
#include "WholeFileWriter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>
#include <QtDebug>

#include <climits>
#include <cstdlib>

namespace {

const char kListFile[] = "predownloadinfo";
const qint64 kMaxListBytes = 16 * 1024 * 1024;

QString& programDirSetting()
{
    static QString dir;
    return dir;
}

QString& updateTempCache()
{
    static QString path;
    return path;
}

int cachedClientVersion()
{
    static const int code = getClientVersionCode();
    return code;
}

// A bare name inside the update folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool isNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 4)
        return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// A bare name, or one in a numbered subfolder ("<n>/<name>").
bool isLocalName(const QString& name)
{
    const int slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return isPlainName(name);
    return isNumber(name.left(slash)) && isPlainName(name.mid(slash + 1));
}

int panelValue(qint64 v)
{
    return int(qBound<qint64>(0, v, INT_MAX));
}

} // namespace

void Autoupdate::setProgramDir(const QString& dir)
{
    programDirSetting() = dir;
    updateTempCache().clear();
}

QString Autoupdate::programDir()
{
    const QString& dir = programDirSetting();
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString Autoupdate::updateTempDir()
{
    QString& cache = updateTempCache();
    if (cache.isEmpty()) {
        const QString path = programDir() + QStringLiteral("/updateTemp/");
        if (!QDir(path).exists()) {
            QDir().mkpath(path);
            // Nobody else may put files there that the updater then installs.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        cache = path;
    }
    return cache;
}

QString Autoupdate::updaterPath()
{
#ifdef Q_OS_WIN
    return programDir() + QStringLiteral("/orvoupdate.exe");
#else
    return programDir() + QStringLiteral("/orvoupdate");
#endif
}

Autoupdate::Autoupdate(bool results, QObject* parent)
    : QObject(parent), showResults(results)
{
    progress = new ProgressDialog(parentWidget(), 0x100);
    progress->hide();
    connect(progress, &ProgressDialog::cancelClicked, this, &Autoupdate::cancelDownload);

    const NetworkConfig* config = NetworkConfig::getInstance();
    const QUrl base(config->UpdateBaseUrl, QUrl::StrictMode);
    if (base.isValid() && (base.scheme() == QLatin1String("http") || base.scheme() == QLatin1String("https")))
        baseUrl = config->UpdateBaseUrl;
    publicKey = UpdateIntegrity::decodePublicKey(config->UpdatePublicKey);

    versionCheck = new VersionCheck(baseUrl + QStringLiteral("version.xml"), cachedClientVersion());
    versionCheck->setPublicKey(publicKey);
    // An installed program's folder takes no files; its check's go to the user's cache.
    versionCheck->setSavePath((installable() ? programDir() : FileLocations::current().updateFolder())
                              + QStringLiteral("/temp.xml"));
    connect(versionCheck, &VersionCheck::error, this, &Autoupdate::checkVerError);
    connect(versionCheck, &VersionCheck::newVersion, this, &Autoupdate::newVersion);
    connect(versionCheck, &VersionCheck::alreadyNewest, this, &Autoupdate::alreadyNewest);
}

Autoupdate::~Autoupdate()
{
    delete versionCheck;
    qDeleteAll(downloadQueue);
    delete progress.data();
}

ProgressDialog* Autoupdate::progressPanel() const
{
    return progress.data();
}

QWidget* Autoupdate::parentWidget() const
{
    return qobject_cast<QWidget*>(parent());
}

bool Autoupdate::isConfigured() const
{
    return !baseUrl.isEmpty() && !publicKey.isEmpty();
}

void Autoupdate::run()
{
    if (!isConfigured()) {
        qWarning() << "update check: no update endpoint or key in network.config";
        return;
    }
    versionCheck->check();
}

void Autoupdate::showMessage(const QString& text)
{
    HintMsgPage::information(parentWidget(), text, 0x10);
}

void Autoupdate::alreadyNewest()
{
    if (showResults)
        showMessage(tr("It's the latest version."));
}

void Autoupdate::checkVerError(const QString& text)
{
    if (showResults)
        showMessage(text);
}

bool Autoupdate::installable()
{
    return FileLocations::keepsFilesBeside(programDir());
}

void Autoupdate::newVersion(const VersionInfo& vi)
{
    if (!installable()) {
        // The package manager updates an installed program.
        qInfo() << "update check: version" << vi.verNum << "is available; the package manager installs it";
        return;
    }
    emit newVersionChecked();

    const VersionInfo received = vi;
    QPointer<Autoupdate> self(this);
    // The page goes with its parent if the window closes while it waits.
    QPointer<NewVerInfoPage> page = new NewVerInfoPage(parentWidget());
    page->setTitle(tr("Find a new version"));
    page->setDescription(received.desc);
    int answer = 3;
    if (received.level == 1) {
        page->setUpdateText(tr("Update"));
        page->setCancelText(tr("Quit"));
        answer = page->exec();
        if (answer == 1)
            std::_Exit(1);
    } else {
        page->setUpdateText(tr("Update"));
        page->setCancelText(tr("Later"));
        page->setNeverText(tr("Never"));
        answer = page->exec();
    }
    delete page;
    if (!self)
        return;
    if (received.level != 1 && answer == 2) {
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        SettingsWriter::change(settings, {{QStringLiteral("UpdateOnline"), 1}});
        emit onlineUpdateStatus();
        return;
    }
    // Only the user's Update installs: Later, and a question that ended
    // without an answer (the window went, the client quits), leave it for
    // the next start.
    if (answer != 0)
        return;

    QCoreApplication::processEvents();
    if (!self)
        return;
    version = received;
    progressMax = qint64(received.allFileSize);
    progress->setText(tr("Downloading and wait please."));
    progress->setRange(0, panelValue(progressMax));
    progress->show();
    progress->raise();
    doneBytes = 0;
    startDownloads();
}

void Autoupdate::startDownloads()
{
    doneFiles.clear();
    qDeleteAll(downloadQueue);
    downloadQueue.clear();
    downloadNames.clear();
    currentReceived = 0;

    const QString dir = updateTempDir();
    if (QFile::exists(dir + QLatin1String(kListFile)))
        readPreDownloadInfo();
    else
        clearUpdateTempDirectory();

    for (int i = 0; i < version.files.size(); ++i) {
        const UpdateFileInfo& f = version.files.at(i);
        const QString name = localName(i);
        const QString local = dir + name;
        const QFileInfo info(local);
        if (info.exists() && doneFiles.contains(name))
            continue;
        // Longer than published: no tail can complete it.
        if (info.exists() && info.size() > f.size)
            QFile::remove(local);
        if (name.contains(QLatin1Char('/'))) {
            QDir().mkpath(info.path());
            QFile::setPermissions(info.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner);
        }
        auto* download = new FileDownload(baseUrl + f.url, local, true);
        downloadNames.insert(download, name);
        if (QFileInfo::exists(local))
            doneBytes += QFileInfo(local).size();
        connect(download, &FileDownload::finishDownload, this, &Autoupdate::finishDownload);
        connect(download, &FileDownload::error, this, &Autoupdate::error);
        connect(download, &FileDownload::downloadProgress, this, &Autoupdate::downloadProgress);
        downloadQueue.append(download);
    }
    progress->setValue(panelValue(doneBytes));

    if (downloadQueue.isEmpty()) {
        progress->hide();
        updateFile();
        return;
    }
    writePreDownloadInfo(QString());
    downloadQueue.first()->start();
}

void Autoupdate::readPreDownloadInfo()
{
    const QString dir = updateTempDir();
    QFile file(dir + QLatin1String(kListFile));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
        clearUpdateTempDirectory();
        return;
    }
    // A note far larger than any list of update files is damaged.
    const UpdateStateFile::State state = file.size() <= kMaxListBytes
        ? UpdateStateFile::read(file.readAll())
        : UpdateStateFile::State();
    if (!state.read || state.version != version.verNum) {
        // Everything of another version goes.
        file.close();
        clearUpdateTempDirectory();
    } else {
        for (const QString& name : state.names) {
            const QFileInfo info(dir + name);
            if (!isLocalName(name) || !info.isFile() || doneFiles.contains(name))
                continue;
            doneBytes += info.size();
            doneFiles.append(name);
        }
    }
    progress->setValue(panelValue(doneBytes));
}

void Autoupdate::writePreDownloadInfo(const QString& name)
{
    if (!name.isEmpty())
        doneFiles.append(name);
    if (!WholeFileWriter::write(updateTempDir() + QLatin1String(kListFile),
                                UpdateStateFile::write(version.verNum, doneFiles)))
        qWarning() << "open file failed";
}

void Autoupdate::finishDownload()
{
    auto* download = qobject_cast<FileDownload*>(sender());
    if (!download)
        throw tr("Something error");
    downloadQueue.removeOne(download);
    doneBytes += currentReceived;
    currentReceived = 0;
    progress->setValue(panelValue(doneBytes));
    writePreDownloadInfo(downloadNames.take(download));
    download->deleteLater();

    if (downloadQueue.isEmpty()) {
        progress->hide();
        updateFile();
    } else {
        downloadQueue.first()->start();
    }
}

void Autoupdate::downloadProgress(qint64 received, qint64)
{
    currentReceived = received;
    progress->setValue(panelValue(qMin(doneBytes + received, progressMax)));
}

void Autoupdate::error(const QString& text)
{
    progress->hide();
    showMessage(text);
}

void Autoupdate::cancelDownload()
{
    if (!downloadQueue.isEmpty())
        downloadQueue.first()->abort();
}

void Autoupdate::clearUpdateTempDirectory()
{
    const QDir dir(updateTempDir());
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries)
        QFile::remove(info.filePath());
    // The numbered subfolders of files that share a name.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (isNumber(info.fileName()) && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
    }
}

QString Autoupdate::localName(int index) const
{
    const QString name = VersionCheck::fileNameOfPath(version.files.at(index).url);
    int same = 0;
    for (const UpdateFileInfo& f : version.files)
        if (VersionCheck::fileNameOfPath(f.url) == name)
            ++same;
    return same > 1 ? QStringLiteral("%1/%2").arg(index + 1).arg(name) : name;
}

void Autoupdate::updateFile()
{
    const QString dir = updateTempDir();
    // Nothing is handed over that differs from the signed description.
    QStringList damaged;
    for (int i = 0; i < version.files.size(); ++i) {
        const UpdateFileInfo& f = version.files.at(i);
        const QString name = localName(i);
        if (!UpdateIntegrity::fileMatches(dir + name, f.size, f.sha256)) {
            QFile::remove(dir + name);
            damaged << VersionCheck::fileNameOfPath(f.url);
        }
    }
    if (!damaged.isEmpty()) {
        qWarning() << "update: files do not match the version description:" << damaged;
        showMessage(tr("The downloaded file %1 is damaged and has been deleted; it is downloaded again at the "
                       "next start.")
                        .arg(damaged.join(QStringLiteral(", "))));
        return;
    }

    // The updater copies a file together with its permissions.
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QStringList arguments;
    for (int i = 0; i < version.files.size(); ++i) {
        const UpdateFileInfo& f = version.files.at(i);
        const QString name = localName(i);
        const QString local = dir + name;
        if (f.type == 0) {
            QFile::setPermissions(local, owner);
        } else {
            const QString folder = f.oldPath.isEmpty() ? programDir() : programDir() + QLatin1Char('/') + f.oldPath;
            const QFileInfo replaced(
                QDir::cleanPath(folder + QLatin1Char('/') + VersionCheck::fileNameOfPath(f.url)));
            if (replaced.isFile())
                QFile::setPermissions(local, replaced.permissions());
        }
        arguments << name << f.oldPath << QString::number(f.type);
    }

    const QString program = updaterPath();
    bool started = false;
    for (int i = 0; i < 10 && !started; ++i)
        started = QProcess::startDetached(program, arguments, programDir());
    if (!started) {
        qWarning() << "update: cannot start" << program;
        showMessage(tr("The updater could not be started."));
        return;
    }
    emit updateFinished();
}
