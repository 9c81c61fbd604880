#pragma once

#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QTimer;

// Downloads a list of "URL=file name" entries over HTTP, one file after the
// other, into one folder, and reports progress and the end of the list.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    static constexpr qint64 kReadChunk = 1000000;

    explicit DownloadManager(QObject* parent = nullptr);

    // Folder prefix, ending with "/".
    void setSaveDir(const QString& dir);
    void append(const QStringList& entries);
    bool allSucceeded() const;
    // Time without progress after which the list fails.
    void setTimeout(int ms) { m_timeoutMs = ms; }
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
    void fail(const QString& text);
    bool isSuccessStatus() const;

    QString m_saveDir;
    QNetworkAccessManager m_manager;
    QList<QUrl> m_urls;
    QStringList m_names;
    QNetworkReply* m_current = nullptr;
    QFile m_output;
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
