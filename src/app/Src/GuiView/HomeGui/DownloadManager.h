#pragma once

#include "HttpResponseReader.h"
#include "SceneFileCheck.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <mutex>

class HttpBodyInflater;
class QTcpSocket;
class QTimer;

// Downloads a list of "URL=file name" entries over HTTP, one file after the
// other, into one folder, and reports progress and the end of the list.
// A file is kept only when exactly the bytes its response announced (or,
// without a length, its whole chunked or closed body) arrived and passed
// its checks; a transfer that does not end within a bound set from its
// size and a floor rate fails and keeps nothing.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    static constexpr qint64 kReadChunk = 1000000;
    // The slowest a file may come once the no-progress time is spent: a
    // transfer may take that time plus its length at this rate.
    static constexpr qint64 kFloorBytesPerSecond = 16 * 1024;

    explicit DownloadManager(QObject* parent = nullptr);
    ~DownloadManager() override;

    // Folder prefix, ending with "/".
    void setSaveDir(const QString& dir);
    void append(const QStringList& entries);
    bool allSucceeded() const;
    // Time without progress after which the list fails; also the time a
    // transfer has before its length counts against the floor rate.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // The list's "version.ini" is kept under this name in the folder until
    // its user has seen the whole list arrive: a version file in the folder
    // marks a complete scene.
    static QString heldVersionName() { return QStringLiteral(".version.ini.download"); }
    // No transfer in progress.
    bool isIdle() const { return !m_socket && !m_commit; }
    // Largest piece written to a file at once.
    qint64 largestWrite() const { return m_largestWrite; }

    QString errorText;

signals:
    void finished();
    void progressValue(int value);

private slots:
    void startNextDownload();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    // The connection of the current file ended.
    void downloadFinished();
    void downloadReadyRead();
    void downloadFinishedForError(QNetworkReply::NetworkError code);
    void downloadTimeout();
    void downloadFinishedForErrorOfVersion(QNetworkReply::NetworkError code);

private:
    void sendRequest();
    void socketFailed();
    // Records the first failure, stops the queue and ends the list.
    void fail(const QString& text);
    // A network or HTTP failure of the current file, as its name's rule says.
    void networkFailure(QNetworkReply::NetworkError code);
    // Ends the current file: kept or not, the connection goes and the next
    // file starts.
    void endCurrent(bool fetched);
    void finishCurrentFile();
    void committed(bool kept, const QString& why);
    void discardCurrentFile();
    bool acceptHead();
    bool takeBody(const char* data, qint64 size);
    bool writePiece(const char* data, qint64 size);
    void refuseCurrentFile();
    // The transfer's time bound from what is known of its length.
    void armDeadline();

    QString m_saveDir;
    QList<QUrl> m_urls;
    QStringList m_names;
    // The current file's connection; null between transfers.
    std::unique_ptr<QTcpSocket> m_socket;
    QUrl m_currentUrl;
    // Counts the transfers started, so that a late signal of an ended one
    // is told apart.
    int m_transfer = 0;
    // The connection's end was seen and is being taken up.
    bool m_ending = false;
    HttpResponseReader m_response;
    QByteArray m_readBuffer;
    // Each file is written under a temporary name and takes its own only
    // once every byte arrived and is on disk.
    std::unique_ptr<QSaveFile> m_output;
    // A file's last sync and rename on a worker thread; null when none runs.
    struct Commit {
        std::mutex lock;
        DownloadManager* owner = nullptr; // cleared when no one waits any more
        std::unique_ptr<QSaveFile> file;
    };
    std::shared_ptr<Commit> m_commit;
    QString m_currentName;
    bool m_writeFailed = false;
    // The response's status refused the file.
    bool m_statusFailed = false;
    // Set for a packed body: it unpacks here a piece at a time.
    std::unique_ptr<HttpBodyInflater> m_inflater;
    qint64 m_written = 0;
    qint64 m_writeBackFrom = 0;
    int m_finishedCount = 0;
    int m_queuedCount = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = 0;
    int m_progressBase = 0;
    int m_fileNumber = 0;
    bool m_rangeSent = false;
    QTimer* m_timer;
    QTimer* m_deadline;
    QElapsedTimer m_clock;
    int m_timeoutMs = kTimeoutMs;
    bool m_stopped = false;
    bool m_currentIsVersion = false;
    qint64 m_largestWrite = 0;
};
