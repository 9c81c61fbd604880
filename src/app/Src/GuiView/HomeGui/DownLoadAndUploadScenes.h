#pragma once

#include <QObject>
#include <QString>

class DownloadManager;
class UploadManager;
struct SceneInfo;

// Moves one scene between the PC and the cloud: an upload sends the files
// of the scene's folder to the storage URLs the service hands out and
// confirms it; a download fetches the cloud scene's files into the
// account's scene folder and writes its "version.ini". Both calls return
// "OK" or the message to show.
class DownLoadAndUploadScenes : public QObject
{
    Q_OBJECT
public:
    explicit DownLoadAndUploadScenes(QObject* parent = nullptr);
    ~DownLoadAndUploadScenes() override;

    QString uploadScene(SceneInfo* scene, const QString& uploadName);
    QString downloadScene(SceneInfo* scene);

    // The id the service gave the last upload.
    quint64 uploadId() const { return m_uploadId; }
    // Time without progress after which a file transfer fails (tests).
    void setTransferTimeout(int ms) { m_timeoutMs = ms; }

signals:
    void progressValue(int value);

public slots:
    void processFinished();

private:
    QString uploadFolder() const;
    void waitUntilDone();

    quint64 m_uploadId = 0;
    SceneInfo* m_scene = nullptr;
    DownloadManager* m_downloadQueue = nullptr;
    UploadManager* m_uploadQueue = nullptr;
    bool m_done = false;
    int m_timeoutMs = 60000;
};
