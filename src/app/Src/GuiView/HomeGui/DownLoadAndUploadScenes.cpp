/*
 * Runs one scene transfer at a time as a call that returns only when it is over. Each direction
 * first asks the service for a list of entries, hands that list to a fresh queue object, and waits
 * until the queue signals its end. The result is then taken from the queue's allSucceeded and
 * errorText. An upload is closed with uploadEnd whether its files went through or not; a download
 * completes the version file on success and removes the scene's folder on failure. The scene
 * pointer is borrowed from the caller for the length of the call.
 */
#include "DownLoadAndUploadScenes.h"

#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "DownloadManager.h"
#include "RequestWait.h"
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "SettingsWriter.h"
#include "TransferEntry.h"
#include "UploadManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
const int kTransferSteps = 3600000;
const quint8 kFailed = 22;
const int kIpv6 = 1;

// The folders mkpath makes for path, deepest first.
QStringList foldersToMake(const QString& path)
{
    QStringList out;
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    // exists() is false for a link whose target is gone, so links are tested separately and end
    // the walk. With only /a present, /a/b/c gives /a/b/c and then /a/b.
    while (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink()) {
        out.append(p);
        const QString parent = QFileInfo(p).path();
        // The root is its own parent; without this stop the loop would not end when even the root
        // is missing.
        if (parent == p)
            break;
        p = parent;
    }
    return out;
}

QStringList mappedHosts(const QStringList& entries)
{
    // Entries are rewritten only when the server is reached over IPv6; otherwise they pass
    // unchanged.
    if (serverHostProtocol() != kIpv6)
        return entries;
    QStringList out;
    for (const QString& e : entries)
        out.append(TransferEntry::withMappedHost(e));
    return out;
}
}

DownLoadAndUploadScenes::DownLoadAndUploadScenes(QObject* parent) : QObject(parent) {}

DownLoadAndUploadScenes::~DownLoadAndUploadScenes()
{
    delete m_downloadQueue;
    delete m_uploadQueue;
}

void DownLoadAndUploadScenes::processFinished()
{
    // Remembers an end that comes before waitUntilDone has attached its own handlers.
    m_done = true;
}

void DownLoadAndUploadScenes::waitUntilDone()
{
    quint8 done = 0;
    // The wait watches a byte; the queue's end sets the flag.
    QMetaObject::Connection c1, c2;
    // The handlers write to a local variable by reference, so they must be disconnected before
    // this method returns.
    if (m_uploadQueue)
        c1 = connect(m_uploadQueue, &UploadManager::finished, this, [&done] { done = 1; });
    if (m_downloadQueue)
        c2 = connect(m_downloadQueue, &DownloadManager::finished, this, [&done] { done = 1; });
    if (m_done)
        done = 1;
    // The wait itself gives no verdict; both callers ask the queue afterwards whether its files
    // succeeded.
    waitForReply(kTransferSteps, &done, connectionStateByte());
    disconnect(c1);
    disconnect(c2);
}

// Cloud scenes lie under the account's folder by their id; local ones in
// "Local/", or, made by remote programming, where their name says.
QString DownLoadAndUploadScenes::uploadFolder() const
{
    if (m_scene->kind != 0)
        return SceneFolder::cloudSceneDir(currentUserName(), m_scene->sceneId, m_scene->name);
    if (m_scene->createdByRemote)
        return m_scene->name;
    // Only the part after the last slash counts: "a/b/Plant" is looked up as "Plant".
    return SceneFolder::localSceneDir(m_scene->name.section(QLatin1Char('/'), -1));
}

QString DownLoadAndUploadScenes::uploadScene(SceneInfo* scene, const QString& uploadName)
{
    // uploadFolder reads m_scene, so it is set before the folder is asked for.
    m_scene = scene;
    m_done = false;
    // A scene that already has an id replaces its cloud copy, and uploadEnd is told so.
    const bool overwrite = scene->sceneId != 0;
    const QString folder = uploadFolder();
    if (folder.isEmpty()) {
        m_scene = nullptr;
        return resultCodeText(kFailed);
    }
    // Takes the files directly in the folder, hidden ones included; subfolders are not entered.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    if (files.isEmpty()) {
        m_scene = nullptr;
        return tr("The folder is empty.");
    }
    const QPair<quint8, QStringList> reply = uploadRequest(scene->sceneId, uploadName, QDir(folder), files);
    if (reply.first != 1) {
        m_scene = nullptr;
        return resultCodeText(reply.first);
    }
    QStringList list = reply.second;
    // The first item is the upload id and the rest are entries, so fewer than two means there is
    // nowhere to send a file. A list of "42" and two entries gives id 42 and two transfers.
    if (list.size() < 2) {
        m_scene = nullptr;
        return tr("The url list is empty.");
    }
    m_uploadId = list.takeFirst().toULongLong();

    delete m_uploadQueue;
    m_uploadQueue = new UploadManager;
    m_uploadQueue->setTimeout(m_timeoutMs);
    // Connected before entries are appended, so the end of the queue cannot be missed.
    connect(m_uploadQueue, &UploadManager::finished, this, &DownLoadAndUploadScenes::processFinished);
    connect(m_uploadQueue, &UploadManager::progressValue, this, &DownLoadAndUploadScenes::progressValue);
    m_uploadQueue->setLocalDir(QDir(folder).absolutePath() + QLatin1Char('/'));
    m_uploadQueue->append(mappedHosts(list));
    waitUntilDone();

    const quint8 reupload = overwrite ? 1 : 0;
    if (m_uploadQueue->allSucceeded()) {
        m_uploadQueue->deleteLater();
        m_uploadQueue = nullptr;
        // The files alone do not make the upload count: "OK" needs the service to accept this
        // closing request as well.
        const quint8 result = uploadEnd(m_uploadId, reupload, 1);
        m_scene = nullptr;
        return result == 1 ? QStringLiteral("OK") : tr("Failed to upload scene. Please try again later.");
    }
    // The service hears of the failure too, under the same upload id.
    uploadEnd(m_uploadId, reupload, kFailed);
    QString text = m_uploadQueue->errorText;
    if (text.isEmpty())
        text = tr("Upload file error. Network error.");
    m_uploadQueue->deleteLater();
    m_uploadQueue = nullptr;
    m_scene = nullptr;
    return text;
}

QString DownLoadAndUploadScenes::downloadScene(SceneInfo* scene)
{
    m_scene = scene;
    m_done = false;
    const QPair<quint8, QStringList> reply = downloadRequest(scene->sceneId);
    if (reply.first != 1) {
        m_scene = nullptr;
        return resultCodeText(reply.first);
    }
    if (reply.second.isEmpty()) {
        m_scene = nullptr;
        return tr("The url list is empty.");
    }
    if (isLocalMode()) {
        m_scene = nullptr;
        return tr("Offline! Failed to download secne. ");
    }
    const QString folder = SceneFolder::cloudSceneDir(currentUserName(), scene->sceneId, scene->name);
    if (folder.isEmpty()) {
        m_scene = nullptr;
        return resultCodeText(kFailed);
    }
    // Reads 1 while the files are fetched. It is looked at again after the wait, since other code
    // may change it meanwhile.
    scene->transferState = 1;

    delete m_downloadQueue;
    m_downloadQueue = new DownloadManager;
    m_downloadQueue->setTimeout(m_timeoutMs);
    connect(m_downloadQueue, &DownloadManager::finished, this, &DownLoadAndUploadScenes::processFinished);
    connect(m_downloadQueue, &DownloadManager::progressValue, this, &DownLoadAndUploadScenes::progressValue);
    // A download that fails leaves none of the folders it made.
    const QStringList made = foldersToMake(folder);
    QDir().mkpath(folder);
    // Until the new version file is written, nothing marks the folder as a
    // complete scene.
    const QString versionFile = folder + QStringLiteral("/version.ini");
    const QString heldVersion = folder + QLatin1Char('/') + DownloadManager::heldVersionName();
    QFile::remove(versionFile);
    QFile::remove(heldVersion);
    m_downloadQueue->setSaveDir(QDir(folder).absolutePath() + QLatin1Char('/'));
    m_downloadQueue->append(mappedHosts(reply.second));
    waitUntilDone();

    if (scene->transferState == 2)
        return tr("This scene does not exist or you have no permissions.");
    scene->transferState = 0;
    QString failure;
    if (m_downloadQueue->allSucceeded()) {
        // The served version file, completed, takes its name last: only a
        // scene whose every file arrived has one.
        QSettings version(heldVersion, QSettings::IniFormat);
        // These values come from the scene entry and replace what the served file holds under the
        // same keys.
        version.setValue(QStringLiteral("Project Remarks"), scene->remark);
        version.setValue(QStringLiteral("Project Describe"), scene->description);
        version.setValue(QStringLiteral("ProjectID"), scene->sceneId);
        version.setValue(QStringLiteral("Project Version"), scene->version);
        // The settings are committed before the rename, so the final name never stands for
        // unwritten values. QFile::rename does not replace an existing file, which is another
        // reason why the old version.ini was removed before the transfer.
        if (SettingsWriter::commit(version) && QFile::rename(heldVersion, versionFile)) {
            m_downloadQueue->deleteLater();
            m_downloadQueue = nullptr;
            m_scene = nullptr;
            return QStringLiteral("OK");
        }
        failure = tr("Download file %1 error.").arg(QStringLiteral("version.ini"));
    }
    // Reached when a file failed and also when only the version file could not be completed.
    SceneFolder::remove(folder);
    // Nothing of the scene is left: its id folder goes too when empty.
    const QString idDir = SceneFolder::cloudIdDir(currentUserName(), scene->sceneId);
    if (QDir(idDir).isEmpty())
        SceneFolder::remove(idDir);
    // The list runs deepest first, so each folder is empty of the ones below it when its turn
    // comes. rmdir refuses a folder with other content, so one that has gained another scene
    // stays.
    for (const QString& dir : made)
        QDir().rmdir(dir);
    // A failure of the version step comes first, because the queue has no error to report in that
    // case. The text is read before the queue is given up.
    QString text = failure.isEmpty() ? m_downloadQueue->errorText : failure;
    if (text.isEmpty())
        text = tr("Download file error. Network error.");
    m_downloadQueue->deleteLater();
    m_downloadQueue = nullptr;
    m_scene = nullptr;
    return text;
}
