#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QTimer;

// Uploads the files of one folder over HTTP, each to the URL of its
// "URL=file name" entry, one after the other, and reports progress and the
// end of the list.
class UploadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;

    explicit UploadManager(QObject* parent = nullptr);

    // Folder prefix, ending with "/".
    void setLocalDir(const QString& dir);
    void append(const QStringList& entries);
    bool allSucceeded() const;
    // Time without progress after which the list fails.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    QString errorText;

signals:
    void finished();
    void progressValue(int value);

private slots:
    void startNextUpload();
    void uploadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void uploadFinished();
    void uploadReadyRead();
    void uploadFinishedForError(QNetworkReply::NetworkError code);
    void uploadTimeout();

private:
    void fail(const QString& text);

    QString m_localDir;
    QNetworkAccessManager m_manager;
    QList<QUrl> m_urls;
    QStringList m_names;
    QNetworkReply* m_current = nullptr;
    int m_finishedCount = 0;
    int m_queuedCount = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesTotal = 0;
    int m_progressBase = 0;
    int m_fileNumber = 0;
    QTimer* m_timer;
    int m_timeoutMs = kTimeoutMs;
    bool m_stopped = false;
};
