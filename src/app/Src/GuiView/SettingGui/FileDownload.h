#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QAuthenticator;
class QFile;
class QNetworkReply;

// Fetches one file over HTTP into a local file, optionally continuing a
// file an earlier run left unfinished by asking only for the missing tail.
// Only the file's own bytes are written: an answer that does not fit the
// request (an error page, a redirect, a range that starts elsewhere) is an
// error and leaves the file as it was.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    FileDownload(const QString& url, const QString& savePath, bool resume);
    ~FileDownload() override;

    void start();
    void abort();
    int hasError() const { return errorFlag; }
    QString savePath() const { return m_savePath; }

signals:
    void finishDownload();
    void error(const QString& text);
    void downloadProgress(qint64 received, qint64 total);

public slots:
    void slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void slotReadyRead();
    void slotFinished();
    void slotdownloadProgress(qint64 received, qint64 total);

private:
    enum Answer { Unchecked, Append, Rewrite, AlreadyComplete, Rejected };
    // Decides once per request, from the status line and headers, what the
    // answer's body is.
    void checkAnswer();

    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    QString url;
    QString m_savePath;
    QFile* file = nullptr;
    int errorFlag = 0;
    bool resume = false;

    qint64 requestedFrom = 0;
    Answer answer = Unchecked;
    int rejectStatus = 0;
    QString rejectText;
};
