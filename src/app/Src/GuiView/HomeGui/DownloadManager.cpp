#include "DownloadManager.h"

#include "HttpBodyInflater.h"
#include "TransferEntry.h"
#include "WholeFileWriter.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QTimer>
#include <QtDebug>

DownloadManager::DownloadManager(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DownloadManager::downloadTimeout);
}

DownloadManager::~DownloadManager()
{
    delete m_inflater;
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
    if (errorText.isEmpty())
        errorText = text;
    // No further file starts once one has failed.
    m_stopped = true;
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

    m_currentIsVersion = name == QLatin1String("version.ini");
    m_currentName = name;
    m_writeFailed = false;
    m_bodyStarted = false;
    delete m_inflater;
    m_inflater = nullptr;
    m_written = 0;
    m_output.setFileName(m_saveDir + (m_currentIsVersion ? heldVersionName() : name));
    if (!m_output.open(QIODevice::WriteOnly)) {
        qDebug("Problem opening save file '%s' for download '%s': %s\n", qPrintable(name),
               url.toEncoded().constData(), qPrintable(m_output.errorString()));
        fail(tr("Download file %1 error.").arg(name));
        return;
    }

    QNetworkRequest request(url);
    // The encodings Qt itself would ask for; named here, Qt leaves a packed
    // body as it came, and it is unpacked as it is written.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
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

void DownloadManager::refuseCurrentFile()
{
    m_writeFailed = true;
    fail(tr("Download file %1 error.").arg(m_currentName));
    QMetaObject::invokeMethod(m_current, "abort", Qt::QueuedConnection);
}

bool DownloadManager::startBody()
{
    m_bodyStarted = true;
    const QByteArray encoding = m_current->rawHeader("Content-Encoding");
    if (HttpBodyInflater::unpacks(encoding)) {
        m_inflater = new HttpBodyInflater(encoding);
        return true;
    }
    // Sent as stored: a length past the limit is refused before any byte.
    const QVariant announced = m_current->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > kMaxFileBytes) {
        qDebug("File '%s' announced at %lld bytes, over the limit\n", qPrintable(m_currentName),
               announced.toLongLong());
        return false;
    }
    return true;
}

bool DownloadManager::writePiece(const char* data, qint64 size)
{
    // The bytes on disk count, whatever the encoding on the wire.
    if (size > kMaxFileBytes - m_written) {
        qDebug("File '%s' passes %lld bytes: refused\n", qPrintable(m_currentName), kMaxFileBytes);
        refuseCurrentFile();
        return false;
    }
    m_largestWrite = qMax(m_largestWrite, size);
    if (m_output.write(data, size) != size) {
        // The disk refused: the file is lost, and so is the list.
        qDebug("Problem writing save file '%s': %s\n", qPrintable(m_currentName), qPrintable(m_output.errorString()));
        refuseCurrentFile();
        return false;
    }
    m_written += size;
    return true;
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
        if (m_writeFailed)
            continue;
        if (!m_bodyStarted && !startBody()) {
            refuseCurrentFile();
            continue;
        }
        if (!m_inflater) {
            writePiece(data.constData(), data.size());
            continue;
        }
        const bool unpacked = m_inflater->feed(data, [this](const char* piece, int size) {
            return writePiece(piece, size);
        });
        if (!unpacked && !m_writeFailed) {
            qDebug("Broken packed body of '%s'\n", qPrintable(m_currentName));
            refuseCurrentFile();
        }
    }
}

void DownloadManager::discardCurrentFile()
{
    if (!m_output.isOpen())
        return;
    m_output.cancelWriting();
    // Commit after a cancel only removes the temporary file.
    m_output.commit();
}

// The current file takes its name when all its announced bytes arrived and
// are on disk; an empty one leaves no file.
bool DownloadManager::keepCurrentFile()
{
    if (m_writeFailed || m_stopped) {
        discardCurrentFile();
        return false;
    }
    bool ok = true;
    // The announced length counts the bytes sent; a packed body, unpacked
    // here, has to reach its own end instead.
    const QVariant announced = m_current->header(QNetworkRequest::ContentLengthHeader);
    if (m_inflater) {
        if (!m_inflater->complete()) {
            qDebug("Packed file '%s' ends early\n", qPrintable(m_currentName));
            ok = false;
        }
    } else if (announced.isValid() && announced.toLongLong() != m_output.size()) {
        qDebug("Short file '%s': %lld of %lld bytes\n", qPrintable(m_currentName), m_output.size(),
               announced.toLongLong());
        ok = false;
    }
    if (!ok || m_output.size() == 0) {
        discardCurrentFile();
        if (ok)
            QFile::remove(m_output.fileName());
        return ok;
    }
    if (!WholeFileWriter::commit(m_output)) {
        qDebug("Problem saving file '%s': %s\n", qPrintable(m_currentName), qPrintable(m_output.errorString()));
        return false;
    }
    return true;
}

void DownloadManager::downloadFinished()
{
    m_timer->stop();
    QNetworkReply* reply = m_current;
    if (!reply)
        return;
    const bool arrived = reply->error() == QNetworkReply::NoError && isSuccessStatus();
    if (arrived)
        downloadReadyRead();
    bool kept = false;
    if (arrived)
        kept = keepCurrentFile();
    else
        discardCurrentFile();

    if (arrived && !kept) {
        fail(tr("Download file %1 error.").arg(m_currentName));
    } else if (reply->error() != QNetworkReply::NoError) {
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
