#include "DownloadManager.h"

#include "TransferEntry.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QTimer>
#include <QtDebug>

DownloadManager::DownloadManager(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DownloadManager::downloadTimeout);
}

void DownloadManager::setSaveDir(const QString& dir)
{
    m_saveDir = dir;
}

void DownloadManager::append(const QStringList& entries)
{
    if (entries.isEmpty()) {
        QTimer::singleShot(0, this, &DownloadManager::finished);
        return;
    }
    // Every name is checked before anything is written: a name that leaves
    // the folder, or lands on a link, fails the whole list.
    QList<TransferEntry> parsed;
    for (const QString& entry : entries) {
        const TransferEntry e = TransferEntry::parse(entry);
        if (!TransferEntry::isBareName(e.name) || QFileInfo(m_saveDir + e.name).isSymLink()) {
            m_queuedCount += entries.size();
            m_stopped = true;
            errorText = tr("Download file %1 error.").arg(e.name);
            QTimer::singleShot(0, this, &DownloadManager::finished);
            return;
        }
        parsed.append(e);
    }
    for (const TransferEntry& e : parsed) {
        if (m_urls.isEmpty())
            QTimer::singleShot(2, this, &DownloadManager::startNextDownload);
        m_urls.append(e.url);
        m_names.append(e.name);
        ++m_queuedCount;
    }
}

bool DownloadManager::allSucceeded() const
{
    return m_queuedCount != 0 && m_finishedCount == m_queuedCount && errorText.isEmpty();
}

void DownloadManager::fail(const QString& text)
{
    errorText = text;
    emit finished();
}

void DownloadManager::startNextDownload()
{
    if (m_urls.isEmpty() || m_stopped || m_current)
        return;
    if (!m_rangeSent) {
        m_rangeSent = true;
        emit progressValue(m_names.size() * 100);
    }
    const QUrl url = m_urls.takeFirst();
    const QString name = m_names.takeFirst();
    ++m_fileNumber;

    m_output.setFileName(m_saveDir + name);
    if (!m_output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug("Problem opening save file '%s' for download '%s': %s\n", qPrintable(name),
               url.toEncoded().constData(), qPrintable(m_output.errorString()));
        m_stopped = true;
        fail(tr("Download file %1 error.").arg(name));
        return;
    }

    m_currentIsVersion = name == QLatin1String("version.ini");
    QNetworkRequest request(url);
    m_current = m_manager.get(request);
    m_current->setReadBufferSize(kReadChunk);
    connect(m_current, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
    connect(m_current, &QNetworkReply::finished, this, &DownloadManager::downloadFinished);
    if (m_currentIsVersion)
        connect(m_current, kReplyError, this, &DownloadManager::downloadFinishedForErrorOfVersion);
    else
        connect(m_current, kReplyError, this, &DownloadManager::downloadFinishedForError);
    connect(m_current, &QNetworkReply::readyRead, this, &DownloadManager::downloadReadyRead);

    m_progressBase = m_fileNumber * 100 - 100;
    emit progressValue(m_progressBase);
    m_bytesReceived = 0;
    m_bytesTotal = 0;
    m_timer->start(m_timeoutMs);
}

void DownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    m_timer->stop();
    m_bytesReceived = bytesReceived;
    m_bytesTotal = bytesTotal;
    // Without a total there is nothing to scale by.
    if (bytesTotal > 0)
        emit progressValue(int(double(bytesReceived) / double(bytesTotal) * 100 + m_progressBase));
    m_timer->start(m_timeoutMs);
}

bool DownloadManager::isSuccessStatus() const
{
    const int status = m_current->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

void DownloadManager::downloadReadyRead()
{
    if (!m_current)
        return;
    // Error pages are not the file.
    if (!isSuccessStatus()) {
        m_current->readAll();
        return;
    }
    for (;;) {
        const QByteArray data = m_current->read(kReadChunk);
        if (data.isEmpty())
            break;
        m_largestWrite = qMax<qint64>(m_largestWrite, data.size());
        m_output.write(data);
    }
}

void DownloadManager::downloadFinished()
{
    m_timer->stop();
    QNetworkReply* reply = m_current;
    if (!reply)
        return;
    if (reply->error() == QNetworkReply::NoError && isSuccessStatus())
        downloadReadyRead();
    m_output.close();
    if (m_output.size() == 0)
        m_output.remove();

    if (reply->error() != QNetworkReply::NoError) {
        qDebug("Failed: %s\n", qPrintable(reply->errorString()));
    } else if (!isSuccessStatus()) {
        // Redirects are not followed; they and error pages fail like a
        // network error, "version.ini" keeping its own rule.
        qDebug("Failed: HTTP status %d\n", reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        if (m_currentIsVersion)
            downloadFinishedForErrorOfVersion(QNetworkReply::ProtocolFailure);
        else
            downloadFinishedForError(QNetworkReply::ProtocolFailure);
    } else {
        ++m_finishedCount;
    }
    reply->deleteLater();
    m_current = nullptr;

    // The list ends with its last reply, whatever totals it reported.
    if (m_urls.isEmpty() && !m_stopped)
        emit finished();
    startNextDownload();
}

void DownloadManager::downloadFinishedForError(QNetworkReply::NetworkError)
{
    fail(tr("Download file error. Network error."));
}

void DownloadManager::downloadTimeout()
{
    fail(tr("Download file error. Network timeout."));
}

void DownloadManager::downloadFinishedForErrorOfVersion(QNetworkReply::NetworkError)
{
    qDebug("version.ini error");
    ++m_finishedCount;
}
