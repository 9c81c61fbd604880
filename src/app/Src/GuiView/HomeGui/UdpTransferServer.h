#pragma once

#include "LanTransferProtocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTimer;
class QUdpSocket;
class WriteFileThread;

// Receiving end of the LAN scene transfer. Lives in a worker thread of its
// own: answers searches, takes one sender's files into a private staging
// folder and publishes them as a new local scene when the sender ends.
class UdpTransferServer : public QObject
{
    Q_OBJECT
public:
    explicit UdpTransferServer(const QHostAddress& bindAddress = QHostAddress(QHostAddress::AnyIPv4),
                               quint16 port = LanTransfer::ReceiverPort, QObject* parent = nullptr);
    ~UdpTransferServer() override;

    // 0 when the port could not be bound.
    quint16 serverPort() const { return m_port; }
    WriteFileThread* writer() const { return m_writer; }

signals:
    void signal_downNextFile(const QString& fileName);
    void signal_percent(int percent);
    void signal_finish();
    void signal_timeout();
    void signal_failed();

public slots:
    void slot_ProcessPendingDatagram();
    void slot_responseTimeout();
    void slot_sendFinishFrame();
    void slot_waitBufWritten();
    void slot_writerFailed();

private:
    void processFrame(const QByteArray& datagram, const LanTransfer::RequestInfo& request);
    void handleFileStart(const QByteArray& datagram, const LanTransfer::RequestInfo& request);
    void handleFileData(const QByteArray& datagram, const LanTransfer::RequestInfo& request);
    void handleFileEnd(const QByteArray& datagram);
    void sendSearchReply();
    void sendReply(const QByteArray& reply);
    void sendBusyReply(const QByteArray& request, quint32 ip, quint16 port);
    void sendReplyTo(const QByteArray& reply, quint32 ip, quint16 port);
    QByteArray fileReply(const QByteArray& request, quint8 sub, quint8 status, quint32 expected = 0) const;
    bool ensureReceiveFolder();
    void dropWaitingChunk();
    void closeTransfer();
    // False when a whole scene arrived but could not be put in place among
    // the local scenes: its sender must not hear that it was kept.
    bool finishTransfer();
    void removeLeftStages();
    void discardStage();
    void emitPercent();

    QUdpSocket* m_socket = nullptr;
    QHostAddress m_bindAddress;
    quint16 m_port = 0;

    bool m_open = false;
    quint32 m_peerIp = 0;
    quint16 m_peerPort = 0;
    quint32 m_peerFieldIp = 0; // address and port the opening request named
    quint16 m_peerFieldPort = 0;
    QString m_currentProjectName;
    QString m_stage; // private folder of the open transfer
    bool m_failed = false;
    int m_checkedFiles = 0;

    quint32 m_fromIp = 0;
    quint16 m_fromPort = 0;

    bool m_fileActive = false; // started, not yet ended and checked
    QString m_fileName;
    quint32 m_fileSize = 0;
    quint16 m_fileChecksum = 0;
    qint64 m_lastAccepted = -1;
    // Bytes of the current file taken in so far.
    qint64 m_receivedBytes = 0;
    bool m_fileEndPending = false;
    qint64 m_shortfallAt = -1;
    int m_lastPercent = -1;

    QByteArray m_lastReply;
    quint32 m_lastIp = 0;
    quint16 m_lastPort = 0;
    bool m_lastWasFileEnd = false;
    QTimer* m_responseTimer = nullptr;
    int m_expiries = 0;

    WriteFileThread* m_writer = nullptr;
    QTimer* m_waitTimer = nullptr;
    QByteArray m_waitingChunk;
};
