#include "FileDownload.h"

#include <QAuthenticator>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>

FileDownload::FileDownload(const QString& address, const QString& path, bool resumeFile)
    : url(address), m_savePath(path), resume(resumeFile)
{
    connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
            &FileDownload::slotAuthenticationRequired);
}

FileDownload::~FileDownload()
{
    delete file;
    file = nullptr;
    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
        reply = nullptr;
    }
}

void FileDownload::start()
{
    if (file) {
        delete file;
        file = nullptr;
    }
    file = new QFile(m_savePath);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    mode |= resume ? QIODevice::Append : QIODevice::Truncate;
    if (!file->open(mode)) {
        delete file;
        file = nullptr;
        emit error(tr("Path %1 can not open!").arg(m_savePath));
        return;
    }

    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // A redirect is an answer like any other, never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    requestedFrom = resume ? file->size() : 0;
    if (requestedFrom > 0)
        request.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(requestedFrom) + '-');
    answer = Unchecked;
    rejectStatus = 0;
    rejectText.clear();

    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
    }
    reply = manager.get(request);
    if (!reply) {
        qWarning() << "error replay";
        return;
    }
    // Unbounded, Qt gathers a fast transfer into ever larger blocks and
    // spends its time copying them; a bounded buffer keeps the pieces small.
    reply->setReadBufferSize(1 << 20);
    connect(reply, &QNetworkReply::readyRead, this, &FileDownload::slotReadyRead);
    connect(reply, &QNetworkReply::finished, this, &FileDownload::slotFinished);
    connect(reply, &QNetworkReply::downloadProgress, this, &FileDownload::slotdownloadProgress);
}

void FileDownload::abort()
{
    if (reply)
        reply->abort();
}

void FileDownload::checkAnswer()
{
    if (answer != Unchecked || !reply)
        return;
    const QNetworkReply::NetworkError e = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (e != QNetworkReply::NoError && e != QNetworkReply::UnknownContentError) {
        // Qt's own failure; its text is reported when the request ends.
        answer = Rejected;
        return;
    }

    const QByteArray contentRange = reply->rawHeader("Content-Range").trimmed();
    if (e == QNetworkReply::NoError && status == 200) {
        // A whole file: over what was there when a range was asked for.
        answer = requestedFrom > 0 ? Rewrite : Append;
        return;
    }
    if (e == QNetworkReply::NoError && status == 206) {
        static const QRegularExpression re(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+|\\*)$"));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentRange));
        if (m.hasMatch() && m.captured(1).toLongLong() == requestedFrom) {
            answer = Append;
            return;
        }
    } else if (status == 416 && requestedFrom > 0) {
        static const QRegularExpression re(QStringLiteral("^bytes \\*/(\\d+)$"));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentRange));
        if (m.hasMatch() && m.captured(1).toLongLong() == requestedFrom) {
            answer = AlreadyComplete;
            return;
        }
    }
    answer = Rejected;
    rejectStatus = status;
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    rejectText = tr("Unexpected answer from %1: %2 %3").arg(url).arg(status).arg(reason).trimmed();
}

void FileDownload::slotReadyRead()
{
    if (!reply)
        return;
    checkAnswer();
    if (!file || reply->error() != QNetworkReply::NoError
        || (answer != Append && answer != Rewrite)) {
        // Nothing of this answer belongs in the file; drop what came.
        reply->readAll();
        // Qt reports an error status itself once the body is in; anything
        // else that does not fit is ended here.
        if (answer == Rejected && !rejectText.isEmpty() && rejectStatus < 400)
            reply->abort();
        return;
    }
    if (answer == Rewrite) {
        file->resize(0);
        answer = Append;
    }
    const QByteArray data = reply->readAll();
    if (!data.isEmpty() && file->write(data) != data.size()) {
        answer = Rejected;
        rejectText = tr("Path %1 can not open!").arg(m_savePath);
        reply->abort();
    }
}

void FileDownload::slotFinished()
{
    QNetworkReply* done = reply;
    if (!done)
        return;
    checkAnswer();
    const QNetworkReply::NetworkError e = done->error();
    const bool qtFailure = e != QNetworkReply::NoError && e != QNetworkReply::UnknownContentError
                           && e != QNetworkReply::OperationCanceledError;
    if (answer == Rejected && !rejectText.isEmpty() && !qtFailure) {
        errorFlag = 1;
        emit error(rejectText);
    } else if ((e == QNetworkReply::NoError || e == QNetworkReply::UnknownContentError)
               && answer != Rejected) {
        if (answer == Rewrite && file)
            file->resize(0);   // a whole file that turned out empty
        if (file && !file->flush()) {
            errorFlag = 1;
            emit error(tr("Path %1 can not open!").arg(m_savePath));
        } else {
            if (file)
                file->close();
            emit finishDownload();
        }
    } else {
        errorFlag = 1;
        if (e != QNetworkReply::OperationCanceledError)
            emit error(done->errorString());
    }
    if (reply == done) {
        done->disconnect(this);
        done->deleteLater();
        reply = nullptr;
        delete file;
        file = nullptr;
    }
}

void FileDownload::slotAuthenticationRequired(QNetworkReply*, QAuthenticator*)
{
    emit error(QStringLiteral("AuthenticationRequired"));
}

void FileDownload::slotdownloadProgress(qint64 received, qint64 total)
{
    emit downloadProgress(received, total);
}
