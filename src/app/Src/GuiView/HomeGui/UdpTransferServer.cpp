#include "UdpTransferServer.h"

#include "ExclusiveRename.h"
#include "SceneFileCheck.h"
#include "SceneFolder.h"
#include "WriteFileThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>

using namespace LanTransfer;

namespace {

constexpr int ResponseTimeoutMs = 3000;
constexpr int MaxRepeats = 3;

QString projectsPath()
{
    QString dir = SceneFolder::projectsDir();
    dir.chop(1);
    return dir;
}

} // namespace

UdpTransferServer::UdpTransferServer(const QHostAddress& bindAddress, quint16 port, QObject* parent)
    : QObject(parent), m_bindAddress(bindAddress)
{
    m_socket = new QUdpSocket(this);
    // Not shared: a second receiver on the same port must fail to bind rather
    // than take part of the datagrams.
    if (m_socket->bind(bindAddress, port, QUdpSocket::DontShareAddress)) {
        m_port = m_socket->localPort();
        // The port is this receiver's alone, so whatever lies in the
        // receiving folder is what a receiver that ended before publishing
        // left behind.
        removeLeftStages();
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpTransferServer::slot_ProcessPendingDatagram);

    m_currentProjectName = QStringLiteral("myProject");
    m_responseTimer = new QTimer(this);
    // A coarse timer may fire up to 5 % early; a repeat must not come before its time.
    m_responseTimer->setTimerType(Qt::PreciseTimer);
    m_responseTimer->setInterval(ResponseTimeoutMs);
    connect(m_responseTimer, &QTimer::timeout, this, &UdpTransferServer::slot_responseTimeout);

    m_writer = new WriteFileThread(this);
    connect(m_writer, &WriteFileThread::signal_stop, this, &UdpTransferServer::slot_sendFinishFrame,
            Qt::QueuedConnection);
    connect(m_writer, &WriteFileThread::signal_error, this, &UdpTransferServer::slot_writerFailed,
            Qt::QueuedConnection);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(1);
    connect(m_waitTimer, &QTimer::timeout, this, &UdpTransferServer::slot_waitBufWritten);
}

UdpTransferServer::~UdpTransferServer()
{
    if (m_open)
        closeTransfer();
    discardStage();
    m_writer->abortWriting();
}

void UdpTransferServer::slot_ProcessPendingDatagram()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const quint32 ip = datagram.senderAddress().toIPv4Address();
        const quint16 port = quint16(datagram.senderPort());
        const QByteArray data = datagram.data();
        const RequestInfo request = parseRequest(data);
        if (request.kind == RequestInfo::Ignored)
            continue;
        if (m_open && (ip != m_peerIp || port != m_peerPort)) {
            // While a transfer is open its peer alone is served: another
            // sender's transfer request hears "busy" (or it would go on with
            // its files) and nothing else of its is answered.
            if (request.kind == RequestInfo::Transfer)
                sendBusyReply(data, ip, port);
            continue;
        }
        m_fromIp = ip;
        m_fromPort = port;
        if (request.kind == RequestInfo::Search)
            sendSearchReply();
        else
            processFrame(data, request);
    }
}

void UdpTransferServer::sendSearchReply()
{
    // Prefer the address the socket is bound to (on the interface whose subnet
    // holds it), then the first address of a running interface other than
    // loopback, then any.
    quint32 ip = 0;
    QByteArray mac(6, '\0');
    const quint32 bound = m_bindAddress.toIPv4Address();
    QNetworkInterface chosen;
    bool found = false;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (int pass = 0; pass < 3 && !found; ++pass) {
        for (const QNetworkInterface& iface : interfaces) {
            if (pass == 1 && (!(iface.flags() & QNetworkInterface::IsUp)
                              || (iface.flags() & QNetworkInterface::IsLoopBack)))
                continue;
            for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
                if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                    continue;
                quint32 candidate = entry.ip().toIPv4Address();
                if (pass == 0) {
                    if (bound == 0 || !m_bindAddress.isInSubnet(entry.ip(), entry.prefixLength()))
                        continue;
                    candidate = bound;
                }
                ip = candidate;
                chosen = iface;
                found = true;
                break;
            }
            if (found)
                break;
        }
    }
    if (!found) {
        qDebug() << "local ip err!";
    } else {
        QStringList parts = chosen.hardwareAddress().split(QLatin1Char(':'));
        if (parts.size() != 6)
            parts = chosen.hardwareAddress().split(QLatin1Char('-'));
        bool ok = parts.size() == 6;
        QByteArray bytes;
        for (const QString& part : qAsConst(parts)) {
            bool partOk = false;
            bytes.append(char(part.toUInt(&partOk, 16)));
            ok = ok && partOk;
        }
        if (ok)
            mac = bytes;
        else
            qDebug() << "local mac err!";
    }
    QString host = QHostInfo::localHostName();
    while (host.toUtf8().size() > MaxTextLength)
        host.chop(1);
    const QByteArray reply = searchReply(ip, m_port, mac, host.toUtf8(),
                                         m_open ? BusyVersion : ReceiverVersion);
    m_socket->writeDatagram(reply, QHostAddress(m_fromIp), m_fromPort);
}

void UdpTransferServer::processFrame(const QByteArray& datagram, const RequestInfo& request)
{
    switch (request.kind) {
    case RequestInfo::Transfer: {
        if (m_open && (request.ipv4 != m_peerFieldIp || request.port != m_peerFieldPort)) {
            sendBusyReply(datagram, m_fromIp, m_fromPort);
            return;
        }
        if (!m_open) {
            // The peer is whoever sent this, with the address and port it
            // names and the name it gave; all hold for the whole transfer.
            m_open = true;
            m_peerIp = m_fromIp;
            m_peerPort = m_fromPort;
            m_peerFieldIp = request.ipv4;
            m_peerFieldPort = request.port;
            m_currentProjectName = receivedProjectName(request.name, request.hasName);
            m_failed = false;
            m_checkedFiles = 0;
            m_fileActive = false;
            m_fileEndPending = false;
            m_lastWasFileEnd = false;
        }
        m_expiries = 0;
        sendReply(replyFrame(datagram, transferReplyBody(StatusDone)));
        m_lastWasFileEnd = false;
        return;
    }
    case RequestInfo::FileStartRequest:
    case RequestInfo::FileDataRequest:
    case RequestInfo::FileEndRequest:
        if (!m_open)
            return;
        m_expiries = 0;
        m_responseTimer->stop();
        if (request.kind == RequestInfo::FileStartRequest)
            handleFileStart(datagram, request);
        else if (request.kind == RequestInfo::FileDataRequest)
            handleFileData(datagram, request);
        else
            handleFileEnd(datagram);
        return;
    case RequestInfo::TransferEndRequest: {
        if (!m_open)
            return;
        m_expiries = 0;
        m_responseTimer->stop();
        dropWaitingChunk();
        closeTransfer();
        // The sender takes the reply for "kept": it goes only once the
        // scene is in place.
        if (finishTransfer()) {
            sendReply(replyFrame(datagram, transferEndReplyBody()));
            m_responseTimer->stop();
        }
        return;
    }
    default:
        return;
    }
}

QByteArray UdpTransferServer::fileReply(const QByteArray& request, quint8 sub, quint8 status,
                                        quint32 expected) const
{
    return replyFrame(request, fileReplyBody(sub, status, expected));
}

void UdpTransferServer::handleFileStart(const QByteArray& datagram, const RequestInfo& request)
{
    if (!request.complete)
        return;
    const QString name = QString::fromUtf8(request.name);
    if (!isPlainFileName(name))
        return;
    qDebug().noquote() << "file name:" << name;
    if (m_failed) {
        sendReply(fileReply(datagram, FileStart, StatusFailed));
        return;
    }
    // The sender repeats a start whose reply it lost: answer again, keep the file.
    if (m_fileActive && !m_fileEndPending && m_waitingChunk.isEmpty() && m_lastAccepted < 0
        && name == m_fileName && request.size == m_fileSize && request.checksum == m_fileChecksum) {
        sendReply(fileReply(datagram, FileStart, StatusDone));
        return;
    }
    // A scene file is no larger, however it comes: the scene is refused.
    if (qint64(request.size) > SceneFileCheck::MaxFileBytes) {
        qWarning().noquote() << "Receiving file" << name << "refused: it announces" << request.size << "bytes";
        m_failed = true;
        sendReply(fileReply(datagram, FileStart, StatusFailed));
        return;
    }
    if (!ensureReceiveFolder())
        return;
    dropWaitingChunk();
    if (m_fileActive && name != m_fileName) {
        // The file before never ended: it must not be published half written.
        m_writer->cancelFile();
        QFile::remove(m_stage + QLatin1Char('/') + m_fileName);
    }
    m_fileEndPending = false;
    m_shortfallAt = -1;
    m_fileName = name;
    m_fileSize = request.size;
    m_fileChecksum = request.checksum;
    m_lastAccepted = -1;
    m_receivedBytes = 0;
    m_lastPercent = -1;
    m_fileActive = true;
    m_writer->startFile(m_stage + QLatin1Char('/') + name, m_fileSize);
    emit signal_downNextFile(name);
    sendReply(fileReply(datagram, FileStart, StatusDone));
}

void UdpTransferServer::handleFileData(const QByteArray& datagram, const RequestInfo& request)
{
    // Frames behind a chunk that waits for buffer space get no answer: the
    // held reply comes first.
    if (!m_fileActive || m_fileEndPending || !m_waitingChunk.isEmpty())
        return;
    if (m_failed) {
        sendReply(fileReply(datagram, FileData, StatusFailed));
        return;
    }
    emitPercent();
    const qint64 packet = qint64(request.packet);
    if (packet == m_lastAccepted) {
        sendReply(fileReply(datagram, FileData, StatusRepeated));
        return;
    }
    if (packet != m_lastAccepted + 1) {
        sendReply(fileReply(datagram, FileData, StatusOutOfOrder, quint32(m_lastAccepted + 1)));
        return;
    }
    if (!request.complete)
        return;
    // Never more bytes than the start announced, so the file keeps to the
    // bound checked there.
    if (m_receivedBytes + request.chunk.size() > qint64(m_fileSize)) {
        qWarning().noquote() << "Receiving file" << m_fileName << "refused: more bytes than announced";
        m_failed = true;
        sendReply(fileReply(datagram, FileData, StatusFailed));
        return;
    }
    m_receivedBytes += request.chunk.size();
    m_lastAccepted = packet;
    const QByteArray reply = fileReply(datagram, FileData, StatusDone);
    if (m_writer->pushData(request.chunk)) {
        sendReply(reply);
        return;
    }
    qDebug() << "buffer is full, wait for free~";
    m_lastReply = reply;
    m_lastIp = m_fromIp;
    m_lastPort = m_fromPort;
    m_lastWasFileEnd = false;
    m_waitingChunk = request.chunk;
    m_waitTimer->start();
}

void UdpTransferServer::handleFileEnd(const QByteArray& datagram)
{
    if (!m_fileActive) {
        // A repeat after the reply to the file end was lost.
        if (m_lastWasFileEnd && !m_lastReply.isEmpty())
            sendReplyTo(m_lastReply, m_fromIp, m_fromPort);
        return;
    }
    if (m_fileEndPending || !m_waitingChunk.isEmpty())
        return;
    if (m_failed) {
        sendReply(fileReply(datagram, FileEndSub, StatusFailed));
        return;
    }
    m_fileEndPending = true;
    // The reply waits until the writer has flushed and closed the file.
    m_lastReply = datagram;
    m_lastIp = m_fromIp;
    m_lastPort = m_fromPort;
    m_writer->requestStop();
}

void UdpTransferServer::slot_sendFinishFrame()
{
    if (!m_fileEndPending)
        return;
    m_fileEndPending = false;
    const QByteArray request = m_lastReply; // the file end frame itself
    const quint32 written = m_writer->writtenBytes();
    quint8 status = StatusDone;
    quint32 expected = 0;
    if (written < m_fileSize && m_shortfallAt != m_lastAccepted + 1) {
        // The last data frame went missing: ask for it again.
        status = StatusOutOfOrder;
        expected = quint32(m_lastAccepted + 1);
        m_shortfallAt = m_lastAccepted + 1;
        m_writer->resumeFile();
    } else if (written != m_fileSize || m_writer->writtenChecksum() != m_fileChecksum) {
        qWarning().noquote() << "Receiving file" << m_fileName << "failed: size" << written << "of"
                             << m_fileSize;
        status = StatusFailed;
        m_failed = true;
        m_fileActive = false;
    } else {
        m_fileActive = false;
        ++m_checkedFiles;
        emit signal_percent(100);
    }
    m_fromIp = m_lastIp;
    m_fromPort = m_lastPort;
    sendReply(fileReply(request, FileEndSub, status, expected));
    m_lastWasFileEnd = status == StatusDone;
}

void UdpTransferServer::slot_waitBufWritten()
{
    if (m_waitingChunk.isEmpty()) {
        m_waitTimer->stop();
        return;
    }
    if (!m_writer->pushData(m_waitingChunk))
        return;
    m_waitingChunk.clear();
    m_waitTimer->stop();
    sendReplyTo(m_lastReply, m_lastIp, m_lastPort);
}

void UdpTransferServer::slot_writerFailed()
{
    if (!m_open)
        return;
    m_failed = true;
    // A held reply now tells the sender to stop.
    if (!m_waitingChunk.isEmpty()) {
        dropWaitingChunk();
        const QByteArray failed = m_lastReply.left(LongPrefixSize) + fileReplyBody(FileData, StatusFailed);
        sendReplyTo(failed, m_lastIp, m_lastPort);
    } else if (m_fileEndPending) {
        m_fileEndPending = false;
        m_fromIp = m_lastIp;
        m_fromPort = m_lastPort;
        sendReply(fileReply(m_lastReply, FileEndSub, StatusFailed));
    }
}

void UdpTransferServer::sendBusyReply(const QByteArray& request, quint32 ip, quint16 port)
{
    // Sent once and not repeated: the open transfer's last reply and its
    // timer stay as they are.
    qDebug() << "dserver_data.errNum == Udp_Busy";
    m_socket->writeDatagram(replyFrame(request, transferReplyBody(StatusFailed)), QHostAddress(ip), port);
}

void UdpTransferServer::sendReply(const QByteArray& reply)
{
    sendReplyTo(reply, m_fromIp, m_fromPort);
}

void UdpTransferServer::sendReplyTo(const QByteArray& reply, quint32 ip, quint16 port)
{
    m_responseTimer->stop();
    m_socket->writeDatagram(reply, QHostAddress(ip), port);
    m_lastReply = reply;
    m_lastIp = ip;
    m_lastPort = port;
    m_lastWasFileEnd = false;
    m_responseTimer->start();
}

void UdpTransferServer::slot_responseTimeout()
{
    if (!m_open) {
        m_responseTimer->stop();
        return;
    }
    ++m_expiries;
    qDebug() << "timeout count:" << m_expiries;
    if (m_expiries <= MaxRepeats) {
        m_socket->writeDatagram(m_lastReply, QHostAddress(m_lastIp), m_lastPort);
        // Counted from this send: a repeating timer that fired late would
        // bring the next repeat early.
        m_responseTimer->start();
        return;
    }
    qDebug() << "Timeout stop!";
    m_expiries = 0;
    m_responseTimer->stop();
    dropWaitingChunk();
    closeTransfer();
    discardStage();
    emit signal_timeout();
}

void UdpTransferServer::dropWaitingChunk()
{
    m_waitTimer->stop();
    m_waitingChunk.clear();
}

bool UdpTransferServer::ensureReceiveFolder()
{
    if (!m_stage.isEmpty() && QFileInfo(m_stage).isDir())
        return true;
    const QString incoming = projectsPath() + QStringLiteral("/.incoming");
    if (!QDir().mkpath(incoming) || QFileInfo(incoming).isSymLink()) {
        qWarning() << "Work dir err!";
        return false;
    }
    QDir dir(incoming);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QString::number(QRandomGenerator::system()->generate64(), 36);
        // mkdir fails on anything that exists, so the folder is ours alone.
        if (!dir.mkdir(name))
            continue;
        const QString path = dir.filePath(name);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
        m_stage = path;
        return true;
    }
    qWarning() << "Work dir err!";
    return false;
}

void UdpTransferServer::closeTransfer()
{
    m_open = false;
    m_peerIp = 0;
    m_peerPort = 0;
    m_peerFieldIp = 0;
    m_peerFieldPort = 0;
    m_fileEndPending = false;
    m_writer->cancelFile();
}

void UdpTransferServer::discardStage()
{
    if (m_stage.isEmpty())
        return;
    QDir(m_stage).removeRecursively();
    m_stage.clear();
    m_fileActive = false;
}

bool UdpTransferServer::finishTransfer()
{
    const bool complete = !m_stage.isEmpty() && !m_failed && !m_fileActive && m_checkedFiles > 0;
    if (complete) {
        const QString local = projectsPath() + QStringLiteral("/Local");
        QDir().mkpath(local);
        for (int n = 0; n < 10000; ++n) {
            const QString name = n == 0 ? m_currentProjectName
                                        : QStringLiteral("%1(%2)").arg(m_currentProjectName).arg(n);
            const QString target = local + QLatin1Char('/') + name;
            const Platform::RenameResult result = Platform::renameNoReplace(m_stage, target);
            if (result == Platform::RenameResult::Done) {
                // The stage was its owner's alone while it filled; published,
                // the scene is open as the folder of the other scenes is.
                QFile::setPermissions(target, QFileInfo(local).permissions());
                m_stage.clear();
                m_fileActive = false;
                emit signal_finish();
                return true;
            }
            if (result == Platform::RenameResult::Failed)
                break;
        }
        qWarning() << "Publishing the received scene failed";
    }
    discardStage();
    emit signal_failed();
    // A transfer that failed before its end was told so by its replies; only
    // a whole scene that could not be put in place goes unanswered.
    return !complete;
}

void UdpTransferServer::removeLeftStages()
{
    const QString incoming = projectsPath() + QStringLiteral("/.incoming");
    const QFileInfo info(incoming);
    if (!info.isDir() || info.isSymLink())
        return;
    QDir dir(incoming);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            dir.remove(entry.fileName());
    }
}

void UdpTransferServer::emitPercent()
{
    const quint64 written = m_writer->writtenBytes();
    const int percent = m_fileSize == 0 ? 0 : int(written * 100 / m_fileSize);
    // One report per step: a queued signal per chunk would flood the GUI thread.
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    emit signal_percent(percent);
}
