/*
 * Uploads a queue of local files by HTTP POST, one at a time. append() fills the queue and
 * schedules the first start; after that each successful reply starts the next file. A single
 * timer, restarted by progress, ends an upload that has gone silent. Failures go through fail(),
 * which stores the text that allSucceeded() checks.
 */
#include "UploadManager.h"

#include "TransferEntry.h"

#include <QFile>
#include <QNetworkRequest>
#include <QTimer>
#include <QtDebug>

UploadManager::UploadManager(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &UploadManager::uploadTimeout);
}

void UploadManager::setLocalDir(const QString& dir)
{
    // Joined to file names as it is, so it must end with a separator.
    m_localDir = dir;
}

void UploadManager::append(const QStringList& entries)
{
    if (entries.isEmpty()) {
        // Deferred to the event loop, so finished arrives after append() has returned.
        QTimer::singleShot(0, this, &UploadManager::finished);
        return;
    }
    for (const QString& entry : entries) {
        const TransferEntry e = TransferEntry::parse(entry);
        // Only an entry that meets an empty queue schedules a start; uploadFinished() reaches
        // those behind it.
        if (m_urls.isEmpty())
            QTimer::singleShot(2, this, &UploadManager::startNextUpload);
        m_urls.append(e.url);
        m_names.append(e.name);
        ++m_queuedCount;
    }
}

bool UploadManager::allSucceeded() const
{
    return m_queuedCount != 0 && m_finishedCount == m_queuedCount && errorText.isEmpty();
}

void UploadManager::fail(const QString& text)
{
    m_timer->stop();
    errorText = text;
    emit finished();
}

void UploadManager::startNextUpload()
{
    if (m_urls.isEmpty() || m_stopped || m_current)
        return;
    const QUrl url = m_urls.takeFirst();
    const QString name = m_names.takeFirst();
    ++m_fileNumber;

    auto* file = new QFile(m_localDir + name, this);
    qDebug() << "upload" << file->fileName();
    // Only files of the folder itself go out.
    if (!TransferEntry::isBareName(name) || !file->open(QIODevice::ReadOnly)) {
        delete file;
        m_stopped = true;
        fail(tr("Failed to upload scene. Can not open file:  ") + m_localDir + name + tr(", please check it. "));
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    m_current = m_manager.post(request, file);
    // The file is read while the request is being sent, so it must live as long as the reply,
    // which now deletes it.
    file->setParent(m_current);
    connect(m_current, kReplyError, this, &UploadManager::uploadFinishedForError);
    connect(m_current, &QNetworkReply::uploadProgress, this, &UploadManager::uploadProgress);
    connect(m_current, &QNetworkReply::finished, this, &UploadManager::uploadFinished);
    connect(m_current, &QNetworkReply::readyRead, this, &UploadManager::uploadReadyRead);

    // Each file spans 100 steps: the third starts at 200 and stands at 250 when half sent.
    m_progressBase = m_fileNumber * 100 - 100;
    emit progressValue(m_progressBase);
    m_bytesSent = 0;
    m_bytesTotal = 0;
    m_timer->start(m_timeoutMs);
}

void UploadManager::uploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    m_timer->start(m_timeoutMs);
    m_bytesSent = bytesSent;
    m_bytesTotal = bytesTotal;
    if (bytesTotal == 0)
        return;
    emit progressValue(int(double(bytesSent) / double(bytesTotal) * 100 + m_progressBase));
}

void UploadManager::uploadFinished()
{
    m_timer->stop();
    QNetworkReply* reply = m_current;
    if (!reply)
        return;
    // Cleared first, because startNextUpload() refuses to run while a reply is current.
    m_current = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // A reply without an HTTP status reads as 0 and so counts as failed.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        qDebug("Failed: %s\n", qPrintable(reply->errorString()));
        m_stopped = true;
        fail(tr("Upload file error. Network error."));
        return;
    }
    ++m_finishedCount;
    // The list ends with its last reply, whatever totals it reported.
    if (m_urls.isEmpty())
        emit finished();
    startNextUpload();
}

void UploadManager::uploadReadyRead()
{
}

void UploadManager::uploadFinishedForError(QNetworkReply::NetworkError)
{
    fail(tr("Upload file error. Network error."));
}

void UploadManager::uploadTimeout()
{
    // Set before abort(), which ends the reply, so that no queued file starts afterwards.
    m_stopped = true;
    if (m_current)
        m_current->abort();
    fail(tr("Upload file error. Network error."));
}
