#include "DownloadManager.h"

#include "BackgroundThread.h"
#include "DurableFile.h"
#include "HttpBodyInflater.h"
#include "TransferEntry.h"
#include "WholeFileWriter.h"

#include <QFileInfo>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <climits>

namespace {
// The disk is asked to start writing every so many bytes, so that the
// file's last flush waits only for the tail.
const qint64 kWriteBackStep = 8 * 1024 * 1024;
}

DownloadManager::DownloadManager(QObject* parent)
    : QObject(parent), m_readBuffer(int(kReadChunk), Qt::Uninitialized), m_output(std::make_unique<QSaveFile>()),
      m_timer(new QTimer(this)),
      m_deadline(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DownloadManager::downloadTimeout);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &DownloadManager::downloadTimeout);
}

DownloadManager::~DownloadManager()
{
    // A commit still running finishes without telling anyone.
    if (m_commit) {
        std::lock_guard<std::mutex> one(m_commit->lock);
        m_commit->owner = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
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
    if (m_urls.isEmpty() || m_stopped || m_socket)
        return;
    if (!m_rangeSent) {
        m_rangeSent = true;
        emit progressValue(m_names.size() * 100);
    }
    m_currentUrl = m_urls.takeFirst();
    const QString name = m_names.takeFirst();
    ++m_fileNumber;

    m_currentIsVersion = name == QLatin1String("version.ini");
    m_currentName = name;
    m_writeFailed = false;
    m_statusFailed = false;
    m_ending = false;
    m_inflater.reset();
    m_response = HttpResponseReader();
    m_written = 0;
    m_writeBackFrom = 0;
    m_output->setFileName(m_saveDir + (m_currentIsVersion ? heldVersionName() : name));
    if (!m_output->open(QIODevice::WriteOnly)) {
        qDebug("Problem opening save file '%s' for download '%s': %s\n", qPrintable(name),
               m_currentUrl.toEncoded().constData(), qPrintable(m_output->errorString()));
        fail(tr("Download file %1 error.").arg(name));
        return;
    }

    m_progressBase = m_fileNumber * 100 - 100;
    emit progressValue(m_progressBase);
    m_bytesReceived = 0;
    m_bytesTotal = 0;
    m_clock.start();
    m_timer->start(m_timeoutMs);
    armDeadline();

    const QString scheme = m_currentUrl.scheme().toLower();
    const bool secure = scheme == QLatin1String("https");
    if ((!secure && scheme != QLatin1String("http")) || m_currentUrl.host().isEmpty()) {
        qDebug("Failed: no HTTP address '%s'\n", m_currentUrl.toEncoded().constData());
        networkFailure(QNetworkReply::ProtocolUnknownError);
        endCurrent(false);
        return;
    }
    const quint16 port = quint16(m_currentUrl.port(secure ? 443 : 80));
    QSslSocket* tls = secure ? new QSslSocket : nullptr;
    m_socket.reset(tls ? tls : new QTcpSocket);
    if (tls)
        connect(tls, &QSslSocket::encrypted, this, &DownloadManager::sendRequest);
    else
        connect(m_socket.get(), &QTcpSocket::connected, this, &DownloadManager::sendRequest);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &DownloadManager::downloadReadyRead);
    // The end is taken up once the socket's own handling is over (it may
    // come from inside a read), and only while its transfer is current.
    const int transfer = ++m_transfer;
    const auto whileCurrent = [this, transfer](void (DownloadManager::*slot)()) {
        return [this, transfer, slot] {
            if (transfer == m_transfer)
                (this->*slot)();
        };
    };
    connect(m_socket.get(), &QTcpSocket::disconnected, this, whileCurrent(&DownloadManager::downloadFinished),
            Qt::QueuedConnection);
    connect(m_socket.get(), &QAbstractSocket::errorOccurred, this, whileCurrent(&DownloadManager::socketFailed),
            Qt::QueuedConnection);
    if (tls) {
        tls->setReadBufferSize(kReadChunk);
        tls->connectToHostEncrypted(m_currentUrl.host(), port);
    } else {
        // The reply's bytes are read straight from the system into one
        // buffer and written from there.
        m_socket->connectToHost(m_currentUrl.host(), port, QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
}

void DownloadManager::sendRequest()
{
    if (!m_socket)
        return;
    QByteArray target = m_currentUrl.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    // The encodings Qt itself would ask for; the body is unpacked as it is
    // written. The server closes the connection after the response, so
    // that nothing it sends past the announced end goes unseen.
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: "
        + m_currentUrl.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1()
        + "\r\nAccept-Encoding: gzip, deflate\r\nConnection: close\r\nUser-Agent: Mozilla/5.0\r\n\r\n";
    m_socket->write(request);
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

void DownloadManager::armDeadline()
{
    // Before the head, and without a length, the bytes so far count.
    const qint64 length = m_response.contentLength();
    const qint64 budget = qMin(length >= 0 ? length : m_response.bodyBytes(), SceneFileCheck::MaxFileBytes);
    const qint64 allowed = m_timeoutMs + budget * 1000 / kFloorBytesPerSecond;
    const qint64 left = allowed - m_clock.elapsed();
    m_deadline->start(int(qBound<qint64>(0, left, INT_MAX)));
}

void DownloadManager::refuseCurrentFile()
{
    m_writeFailed = true;
    fail(tr("Download file %1 error.").arg(m_currentName));
}

bool DownloadManager::acceptHead()
{
    const int status = m_response.status();
    // Error pages are not the file; redirects are not followed.
    if (status < 200 || status >= 300) {
        qDebug("Failed: HTTP status %d\n", status);
        m_statusFailed = true;
        return false;
    }
    const QByteArray encoding = m_response.field("content-encoding");
    if (HttpBodyInflater::unpacks(encoding)) {
        m_inflater = std::make_unique<HttpBodyInflater>(encoding);
    } else if (m_response.contentLength() > SceneFileCheck::MaxFileBytes) {
        // Sent as stored: a length past the limit is refused before any byte.
        qDebug("File '%s' announced at %lld bytes, over the limit\n", qPrintable(m_currentName),
               m_response.contentLength());
        refuseCurrentFile();
        return false;
    }
    armDeadline();
    return true;
}

bool DownloadManager::writePiece(const char* data, qint64 size)
{
    // The bytes on disk count, whatever the encoding on the wire.
    if (size > SceneFileCheck::MaxFileBytes - m_written) {
        qDebug("File '%s' passes %lld bytes: refused\n", qPrintable(m_currentName), SceneFileCheck::MaxFileBytes);
        refuseCurrentFile();
        return false;
    }
    m_largestWrite = qMax(m_largestWrite, size);
    if (m_output->write(data, size) != size) {
        // The disk refused: the file is lost, and so is the list.
        qDebug("Problem writing save file '%s': %s\n", qPrintable(m_currentName), qPrintable(m_output->errorString()));
        refuseCurrentFile();
        return false;
    }
    m_written += size;
    if (m_written - m_writeBackFrom >= kWriteBackStep) {
        m_output->flush();
        Platform::startWriteBack(*m_output, m_writeBackFrom, m_written - m_writeBackFrom);
        m_writeBackFrom = m_written;
    }
    return true;
}

bool DownloadManager::takeBody(const char* data, qint64 size)
{
    if (!m_inflater)
        return writePiece(data, size);
    const bool unpacked = m_inflater->feed(QByteArray::fromRawData(data, int(size)), [this](const char* piece, int n) {
        return writePiece(piece, n);
    });
    if (!unpacked && !m_writeFailed) {
        qDebug("Broken packed body of '%s'\n", qPrintable(m_currentName));
        refuseCurrentFile();
    }
    return unpacked;
}

void DownloadManager::downloadReadyRead()
{
    // The file is being committed: its response was taken up whole.
    if (m_commit)
        return;
    if (!m_socket)
        return;
    const qint64 before = m_response.bodyBytes();
    bool progressed = false;
    bool ended = false;
    for (;;) {
        const qint64 n = m_socket->read(m_readBuffer.data(), m_readBuffer.size());
        // An unbuffered socket tells its end only here, by no signal.
        ended = n < 0 || m_socket->state() == QAbstractSocket::UnconnectedState;
        if (n <= 0)
            break;
        progressed = true;
        const bool read = m_response.feed(
            m_readBuffer.constData(), n, [this] { return acceptHead(); },
            [this](const char* data, qint64 size) { return takeBody(data, size); });
        if (!read) {
            if (m_statusFailed) {
                networkFailure(QNetworkReply::ProtocolFailure);
            } else if (!m_writeFailed) {
                // Not the response its head announced: more bytes than
                // its length, broken framing.
                qDebug("Refused response for '%s': %s\n", qPrintable(m_currentName),
                       qPrintable(m_response.failure()));
                refuseCurrentFile();
            }
            endCurrent(false);
            return;
        }
        // A server that keeps the connection ends the file with its body.
        if (m_response.isComplete() && !m_response.closesConnection()) {
            finishCurrentFile();
            return;
        }
    }
    if (progressed) {
        if (m_response.contentLength() < 0 && m_response.bodyBytes() != before)
            armDeadline();
        downloadProgress(m_response.bodyBytes(), m_response.contentLength());
    }
    if (ended && !m_ending) {
        m_ending = true;
        const int transfer = m_transfer;
        QTimer::singleShot(0, this, [this, transfer] {
            if (transfer == m_transfer)
                downloadFinished();
        });
    }
}

void DownloadManager::socketFailed()
{
    if (m_commit)
        return;
    if (!m_socket)
        return;
    // The peer's close ends the response like a disconnect.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        downloadFinished();
        return;
    }
    qDebug("Failed: %s\n", qPrintable(m_socket->errorString()));
    networkFailure(QNetworkReply::UnknownNetworkError);
    endCurrent(false);
}

void DownloadManager::networkFailure(QNetworkReply::NetworkError code)
{
    if (m_currentIsVersion)
        downloadFinishedForErrorOfVersion(code);
    else
        downloadFinishedForError(code);
}

void DownloadManager::discardCurrentFile()
{
    if (!m_output->isOpen())
        return;
    m_output->cancelWriting();
    // Commit after a cancel only removes the temporary file.
    m_output->commit();
}

// The current file takes its name when its response arrived whole and its
// bytes are on disk; an empty one leaves no file. The last sync and the
// rename run off the window's thread, since a busy disk holds whoever waits
// for them; the file ends, and the next one starts, once they have.
void DownloadManager::finishCurrentFile()
{
    if (m_writeFailed || m_stopped || !m_response.isComplete()) {
        discardCurrentFile();
        endCurrent(false);
        return;
    }
    if (m_inflater && !m_inflater->complete()) {
        qDebug("Packed file '%s' ends early\n", qPrintable(m_currentName));
        discardCurrentFile();
        refuseCurrentFile();
        endCurrent(false);
        return;
    }
    if (m_output->size() == 0) {
        discardCurrentFile();
        QFile::remove(m_output->fileName());
        endCurrent(true);
        return;
    }
    // Nothing more of this response is taken up meanwhile.
    m_timer->stop();
    m_deadline->stop();
    if (m_socket)
        m_socket->disconnect(this);
    auto commit = std::make_shared<Commit>();
    commit->owner = this;
    commit->file = std::move(m_output);
    m_output = std::make_unique<QSaveFile>();
    m_commit = commit;
    QThreadPool::globalInstance()->start([commit] {
        Platform::markCurrentThreadAsBackground();
        const bool kept = WholeFileWriter::commit(*commit->file);
        const QString why = commit->file->errorString();
        std::lock_guard<std::mutex> one(commit->lock);
        if (commit->owner) {
            DownloadManager* owner = commit->owner;
            QMetaObject::invokeMethod(
                owner, [owner, kept, why] { owner->committed(kept, why); }, Qt::QueuedConnection);
        }
    });
}

void DownloadManager::committed(bool kept, const QString& why)
{
    {
        std::lock_guard<std::mutex> one(m_commit->lock);
        m_commit->owner = nullptr;
    }
    m_commit.reset();
    if (!kept) {
        qDebug("Problem saving file '%s': %s\n", qPrintable(m_currentName), qPrintable(why));
        refuseCurrentFile();
    }
    endCurrent(kept);
}

void DownloadManager::downloadFinished()
{
    if (m_commit)
        return;
    if (!m_socket)
        return;
    m_ending = true;
    // What is still buffered belongs to the response.
    downloadReadyRead();
    if (!m_socket)
        return;
    if (!m_response.closed()) {
        qDebug("Failed: %s\n", qPrintable(m_response.failure()));
        networkFailure(QNetworkReply::RemoteHostClosedError);
        endCurrent(false);
        return;
    }
    finishCurrentFile();
}

void DownloadManager::endCurrent(bool fetched)
{
    m_timer->stop();
    m_deadline->stop();
    if (!fetched)
        discardCurrentFile();
    else
        ++m_finishedCount;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // It may be the sender of the signal being handled.
        m_socket.release()->deleteLater();
    }
    // The list ends with its last file.
    if (m_urls.isEmpty() && !m_stopped)
        emit finished();
    QTimer::singleShot(0, this, &DownloadManager::startNextDownload);
}

void DownloadManager::downloadFinishedForError(QNetworkReply::NetworkError)
{
    fail(tr("Download file error. Network error."));
}

void DownloadManager::downloadTimeout()
{
    if (m_commit)
        return;
    if (!m_socket)
        return;
    qDebug("Download of '%s' timed out\n", qPrintable(m_currentName));
    fail(tr("Download file error. Network timeout."));
    endCurrent(false);
}

void DownloadManager::downloadFinishedForErrorOfVersion(QNetworkReply::NetworkError)
{
    qDebug("version.ini error");
    // Counted as fetched; nothing of it is kept.
    ++m_finishedCount;
}
