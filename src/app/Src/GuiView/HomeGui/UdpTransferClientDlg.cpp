#include "UdpTransferClientDlg.h"

#include "EntryUtils.h"
#include "InterfaceDatagram.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

using namespace LanTransfer;

namespace {

constexpr int ResponseTimeoutMs = 3000;
constexpr int PollIntervalMs = 100;
constexpr int MaxRepeats = 3;

const char* const SceneFiles[] = {"runtime.db", "runtime.ini", "runtime.rcc", "version.ini", "connect.ini"};

QString hex(int value)
{
    return QString::number(value, 16);
}

} // namespace

UdpTransferClientDlg::UdpTransferClientDlg(const QString& folderPath, QWidget* parent,
                                           const QHostAddress& bindAddress, const QHostAddress& searchTarget,
                                           quint16 bindPort, quint16 searchPort)
    : QDialog(parent), m_folderPath(folderPath + QLatin1Char('/')), m_searchTarget(searchTarget),
      m_searchPort(searchPort)
{
    initUi();
    m_responseTimer = new QTimer(this);
    // A coarse timer may fire up to 5 % early; a repeat must not come before its time.
    m_responseTimer->setTimerType(Qt::PreciseTimer);
    m_responseTimer->setInterval(ResponseTimeoutMs);
    connect(m_responseTimer, &QTimer::timeout, this, &UdpTransferClientDlg::slot_responseTimeout);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(PollIntervalMs);
    initSocket(bindAddress, bindPort);
    resetState();
    setWindowTitle(tr("Send Files"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(480, 320);
    resize(480, 320);
}

void UdpTransferClientDlg::hideEvent(QHideEvent* event)
{
    // Closing the dialog ends a transfer in progress: nothing further goes out.
    m_responseTimer->stop();
    m_pacedSendPending = false;
    m_expiries = 0;
    m_paths.clear();
    if (m_code != SearchRequest)
        m_code = 0;
    m_btnSend->setEnabled(true);
    QDialog::hideEvent(event);
}

void UdpTransferClientDlg::initUi()
{
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({tr("Device Name"), tr("MAC"), tr("IP"), tr("Version")});
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int c = 1; c < 4; ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    m_status = new QLabel(this);
    m_btnSearch = new QPushButton(tr("Search"), this);
    m_btnSend = new QPushButton(tr("Send"), this);
    m_btnExit = new QPushButton(tr("Exit"), this);
    auto* row = new QHBoxLayout;
    row->addStretch(3);
    for (QPushButton* b : {m_btnSearch, m_btnSend, m_btnExit}) {
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addWidget(m_table);
    layout->addWidget(m_status);
    layout->addLayout(row);
    connect(m_btnSearch, &QPushButton::clicked, this, &UdpTransferClientDlg::slot_search);
    connect(m_btnSend, &QPushButton::clicked, this, &UdpTransferClientDlg::slot_send);
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::close);
}

void UdpTransferClientDlg::initSocket(const QHostAddress& bindAddress, quint16 bindPort)
{
    m_socket = new QUdpSocket(this);
    // Not shared: two dialogs on one port would split the replies between them.
    if (!m_socket->bind(bindAddress, bindPort, QUdpSocket::DontShareAddress)) {
        m_port = 0;
        return;
    }
    m_port = m_socket->localPort();
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpTransferClientDlg::slot_ProcessPendingDatagram);
    connect(m_pollTimer, &QTimer::timeout, this, &UdpTransferClientDlg::slot_ProcessPendingDatagram);
    m_pollTimer->start();
}

void UdpTransferClientDlg::resetState()
{
    m_code = 0;
    m_sub = 0;
    m_packet = 0;
    m_localIps.clear();
    m_searchOpen = false;
    m_lastFrame.clear();
    m_expiries = 0;
}

void UdpTransferClientDlg::setLocalAddressEntries(const QList<QNetworkAddressEntry>& entries)
{
    m_entries = entries;
    m_interfaceIndexes.clear();
    m_entriesInjected = true;
}

void UdpTransferClientDlg::getLocalIpList()
{
    m_localIps.clear();
    if (!m_entriesInjected) {
        m_entries.clear();
        m_interfaceIndexes.clear();
        for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol
                    && entry.ip() != QHostAddress(QHostAddress::LocalHost)) {
                    m_entries.append(entry);
                    m_interfaceIndexes.insert(entry.ip().toString(), iface.index());
                }
            }
        }
    }
    QList<QNetworkAddressEntry> unique;
    for (const QNetworkAddressEntry& entry : qAsConst(m_entries)) {
        const QString text = entry.ip().toString();
        if (m_localIps.contains(text))
            continue;
        m_localIps.append(text);
        unique.append(entry);
    }
    m_entries = unique;
}

void UdpTransferClientDlg::clearDeviceList()
{
    m_devices.clear();
    m_table->setRowCount(0);
}

void UdpTransferClientDlg::slot_search()
{
    getLocalIpList();
    m_code = SearchRequest;
    for (const QNetworkAddressEntry& entry : qAsConst(m_entries)) {
        // Each address's request leaves on that address's own link.
        const QByteArray request = searchRequest(entry.ip().toIPv4Address(), m_port);
        const QString ip = entry.ip().toString();
        if (!Platform::sendFromAddress(m_socket->socketDescriptor(), request, ip, m_interfaceIndexes.value(ip),
                                       m_searchTarget.toString(), m_searchPort))
            m_socket->writeDatagram(request, m_searchTarget, m_searchPort);
    }
    m_status->setText(tr("Local ip: %1").arg(m_localIps.join(QLatin1Char(';'))));
    clearDeviceList();
    m_searchOpen = true;
}

void UdpTransferClientDlg::slot_ProcessPendingDatagram()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        processDatagram(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

Dialect UdpTransferClientDlg::dialect() const
{
    return dialectForVersion(m_version);
}

void UdpTransferClientDlg::processDatagram(const QByteArray& data, const QHostAddress& from, quint16)
{
    if (data.size() < 2) {
        qDebug() << "receive data err!";
        return;
    }
    const quint16 first = quint16(quint8(data[0]) | (quint8(data[1]) << 8));
    if (first == SearchReply) {
        if (m_code != SearchRequest) {
            qDebug().noquote() << QStringLiteral("prefix code is inconsistent!(S%1)").arg(hex(first));
            return;
        }
        m_expiries = 0;
        m_responseTimer->stop();
        parseSearchReply(data, from);
        return;
    }
    if (first != TransferReply && first != TransferEndReply) {
        qDebug().noquote() << QStringLiteral("prefix code is inconsistent!(S%1)").arg(hex(first));
        return;
    }
    if (from.toIPv4Address() != m_targetAddress.toIPv4Address() || m_targetAddress.isNull())
        return;
    const ReplyInfo reply = parseReply(data, dialect());
    switch (reply.kind) {
    case ReplyInfo::TransferReplied:
        // A late duplicate must not start the file a second time.
        if (m_code != TransferRequest)
            return;
        m_expiries = 0;
        m_responseTimer->stop();
        sendFileStartFrame();
        return;
    case ReplyInfo::TransferEndReplied:
        if (m_code != TransferEnd)
            return;
        m_expiries = 0;
        m_responseTimer->stop();
        m_code = 0;
        emit transferIdle();
        return;
    case ReplyInfo::FileReplied:
        handleFileReply(reply);
        return;
    case ReplyInfo::Malformed:
        qDebug() << "receive data err!";
        return;
    default:
        return;
    }
}

void UdpTransferClientDlg::handleFileReply(const ReplyInfo& reply)
{
    // Replies that come while the next data frame waits for its turn belong
    // to a frame already answered.
    if (m_code != FileFrame || m_pacedSendPending)
        return;
    if (reply.subFunction != m_sub) {
        qDebug().noquote()
            << QStringLiteral("sub function code is inconsistent!(C%1:S%2)").arg(hex(m_sub), hex(reply.subFunction));
        return;
    }
    switch (reply.status) {
    case StatusRepeated:
        if (m_expiries == 0) {
            qDebug() << "err:RepeatFrame";
            m_responseTimer->start();
            return;
        }
        qDebug() << "err:RepeatFrame was sent when timeout";
        m_expiries = 0;
        m_responseTimer->stop();
        ++m_packet;
        sendFileDataFrame();
        return;
    case StatusOutOfOrder:
        m_expiries = 0;
        m_responseTimer->stop();
        if (!reply.hasPacket) {
            qDebug() << "receive data err!";
            return;
        }
        m_packet = reply.packet;
        qDebug() << "err:JumpFrame" << m_packet;
        sendFileDataFrame();
        return;
    case StatusDone:
        m_expiries = 0;
        m_responseTimer->stop();
        if (m_sub == FileStart) {
            m_packet = 0;
            sendFileDataFrame();
        } else if (m_sub == FileData) {
            ++m_packet;
            sendFileDataFrame();
        } else {
            sendNextFile();
        }
        return;
    default:
        m_expiries = 0;
        m_responseTimer->stop();
        qDebug().noquote() << "err num:" << reply.status << ".sending files err!";
        failFile();
        return;
    }
}

void UdpTransferClientDlg::parseSearchReply(const QByteArray& data, const QHostAddress& from)
{
    if (!m_searchOpen)
        return;
    SearchReplyInfo info;
    if (!LanTransfer::parseSearchReply(data, &info)) {
        qDebug() << "receive data err!";
        return;
    }
    const QString address = QHostAddress(from.toIPv4Address()).toString();
    const QPair<QString, quint16> device(address, info.port);
    if (m_devices.contains(device)) {
        qDebug() << "same device!";
        return;
    }
    m_devices.append(device);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QStringList cells = {info.name, info.mac, address, info.version};
    for (int c = 0; c < cells.size(); ++c)
        m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

quint32 UdpTransferClientDlg::requestAddressFor(const QHostAddress& device) const
{
    // The local address on the device's subnet; the last such one wins.
    quint32 chosen = 0;
    bool found = false;
    for (const QNetworkAddressEntry& entry : m_entries) {
        const int length = entry.prefixLength();
        if (length >= 0 && device.isInSubnet(entry.ip(), length)) {
            chosen = entry.ip().toIPv4Address();
            found = true;
        }
    }
    if (!found && !m_entries.isEmpty())
        chosen = m_entries.first().ip().toIPv4Address();
    return chosen;
}

void UdpTransferClientDlg::slot_send()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_devices.size())
        return;
    QTableWidgetItem* versionItem = m_table->item(row, 3);
    m_version = versionItem ? versionItem->text() : QString();
    if (m_version.contains(QLatin1String(BusyVersion))) {
        m_status->setText(tr("The receiver is busy, please retry searching after a minitue."));
        return;
    }
    m_btnSend->setEnabled(false);
    m_targetAddress = QHostAddress(m_devices[row].first);
    m_targetPort = m_devices[row].second;
    m_requestAddress = requestAddressFor(m_targetAddress);
    m_paths.clear();
    for (const char* name : SceneFiles) {
        const QString path = m_folderPath + QLatin1String(name);
        if (QFileInfo::exists(path))
            m_paths.append(path);
    }
    m_expiries = 0;
    sendNextFile();
}

void UdpTransferClientDlg::sendNextFile()
{
    if (m_paths.isEmpty()) {
        sendTransferEndFrame();
        m_status->setText(tr("Sending finished!"));
        return;
    }
    m_fileInfo = QFileInfo(m_paths.takeFirst());
    m_content.clear();
    if (!m_fileInfo.exists()) {
        m_status->setText(tr("%1 does not exist!").arg(m_fileInfo.fileName()));
        m_code = 0;
        m_btnSend->setEnabled(true);
        return;
    }
    m_status->setText(tr("Sending %1...").arg(m_fileInfo.fileName()));
    sendRequestFrame();
}

void UdpTransferClientDlg::sendRequestFrame()
{
    m_code = TransferRequest;
    m_sub = 0;
    const QByteArray name = QDir(m_folderPath).dirName().toUtf8();
    sendFrame(transferRequest(dialect(), m_requestAddress, m_port, name));
}

void UdpTransferClientDlg::failFile()
{
    m_status->setText(tr("Sending %1 failed!").arg(m_fileInfo.fileName()));
    m_paths.clear();
    sendTransferEndFrame();
}

void UdpTransferClientDlg::sendFileStartFrame()
{
    m_code = FileFrame;
    m_sub = FileStart;
    m_packet = 0;
    QFile file(m_fileInfo.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        failFile();
        return;
    }
    m_content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failFile();
        return;
    }
    // The size comes from what was read, so size and checksum describe the
    // same bytes.
    sendFrame(fileStartFrame(dialect(), m_fileInfo.fileName().toUtf8(), quint32(m_content.size()),
                             fileChecksum(crc16Modbus(m_content))));
}

void UdpTransferClientDlg::sendFileDataFrame()
{
    m_code = FileFrame;
    m_sub = FileData;
    const qint64 offset = qint64(m_packet) * ChunkSize;
    const QByteArray chunk = offset < m_content.size() ? m_content.mid(int(offset), ChunkSize) : QByteArray();
    m_status->setText(tr("Sending %1:%2Kbytes").arg(m_fileInfo.fileName()).arg(m_packet));
    if (chunk.isEmpty()) {
        sendFileEndFrame();
        return;
    }
    const QByteArray frame = fileDataFrame(dialect(), m_packet, chunk);
    if (m_pacingMs <= 0) {
        sendFrame(frame);
        return;
    }
    m_pacedSendPending = true;
    m_responseTimer->stop();
    QTimer::singleShot(m_pacingMs, Qt::PreciseTimer, this, [this, frame] {
        if (!m_pacedSendPending)
            return;
        m_pacedSendPending = false;
        sendFrame(frame);
    });
}

void UdpTransferClientDlg::sendFileEndFrame()
{
    m_code = FileFrame;
    m_sub = FileEndSub;
    m_packet = 0;
    sendFrame(fileEndFrame(dialect()));
}

void UdpTransferClientDlg::sendTransferEndFrame()
{
    m_pacedSendPending = false;
    m_code = TransferEnd;
    m_sub = 0;
    sendFrame(transferEndFrame(dialect()));
    m_btnSend->setEnabled(true);
}

void UdpTransferClientDlg::sendFrame(const QByteArray& frame)
{
    m_responseTimer->stop();
    m_socket->writeDatagram(frame, m_targetAddress, m_targetPort);
    m_lastFrame = frame;
    m_responseTimer->start();
}

void UdpTransferClientDlg::slot_responseTimeout()
{
    ++m_expiries;
    if (m_code == TransferRequest) {
        // Never repeated: no answer means nothing listens there.
        m_status->setText(tr("Time out!Maybe the device's app does not start."));
    } else if (m_expiries <= MaxRepeats) {
        sendFrame(m_lastFrame);
        return;
    } else {
        m_status->setText(tr("Time out!"));
        if (m_code == TransferEnd) {
            // The receiver is gone; stop rather than repeat for ever.
            m_expiries = 0;
            m_responseTimer->stop();
            m_code = 0;
            emit transferIdle();
            return;
        }
    }
    m_expiries = 0;
    m_responseTimer->stop();
    m_paths.clear();
    sendTransferEndFrame();
}
