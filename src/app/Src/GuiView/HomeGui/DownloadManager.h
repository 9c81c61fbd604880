#pragma once

#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

class HttpBodyInflater;
class QTimer;

// Downloads a list of "URL=file name" entries over HTTP, one file after the
// other, into one folder, and reports progress and the end of the list.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    static constexpr qint64 kReadChunk = 1000000;
    // No file of a scene comes near this many bytes on disk: one that
    // passes it is refused, however it was sent.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

    explicit DownloadManager(QObject* parent = nullptr);
    ~DownloadManager() override;

    // Folder prefix, ending with "/".
    void setSaveDir(const QString& dir);
    void append(const QStringList& entries);
    bool allSucceeded() const;
    // Time without progress after which the list fails.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // The list's "version.ini" is kept under this name in the folder until
    // its user has seen the whole list arrive: a version file in the folder
    // marks a complete scene.
    static QString heldVersionName() { return QStringLiteral(".version.ini.download"); }
    // No transfer in progress.
    bool isIdle() const { return !m_current; }
    // Largest piece written to a file at once.
    qint64 largestWrite() const { return m_largestWrite; }

    QString errorText;

signals:
    void finished();
    void progressValue(int value);

private slots:
    void startNextDownload();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();
    void downloadFinishedForError(QNetworkReply::NetworkError code);
    void downloadTimeout();
    void downloadFinishedForErrorOfVersion(QNetworkReply::NetworkError code);

private:
    // Records the first failure, stops the queue and ends the list.
    void fail(const QString& text);
    bool keepCurrentFile();
    void discardCurrentFile();
    bool isSuccessStatus() const;
    // Takes the reply's body the first time it has bytes; false when the
    // file is refused before any is written.
    bool startBody();
    bool writePiece(const char* data, qint64 size);
    void refuseCurrentFile();

    QString m_saveDir;
    QNetworkAccessManager m_manager;
    QList<QUrl> m_urls;
    QStringList m_names;
    QNetworkReply* m_current = nullptr;
    // Each file is written under a temporary name and takes its own only
    // once every byte arrived and is on disk.
    QSaveFile m_output;
    QString m_currentName;
    bool m_writeFailed = false;
    bool m_bodyStarted = false;
    // Set for a packed body: Qt is asked not to unpack it, so that it
    // unpacks here a piece at a time.
    HttpBodyInflater* m_inflater = nullptr;
    qint64 m_written = 0;
    int m_finishedCount = 0;
    int m_queuedCount = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = 0;
    int m_progressBase = 0;
    int m_fileNumber = 0;
    bool m_rangeSent = false;
    QTimer* m_timer;
    int m_timeoutMs = kTimeoutMs;
    bool m_stopped = false;
    bool m_currentIsVersion = false;
    qint64 m_largestWrite = 0;
};
