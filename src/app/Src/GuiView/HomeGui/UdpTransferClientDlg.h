#pragma once

#include "LanTransferProtocol.h"

#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QPair>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class QUdpSocket;

// "Send Files": finds LAN receivers by search and sends one local scene's
// files to the one the user picks, file after file, each chunk answered.
class UdpTransferClientDlg : public QDialog
{
    Q_OBJECT
public:
    UdpTransferClientDlg(const QString& folderPath, QWidget* parent = nullptr,
                         const QHostAddress& bindAddress = QHostAddress(QHostAddress::AnyIPv4),
                         const QHostAddress& searchTarget = QHostAddress(QHostAddress::Broadcast),
                         quint16 bindPort = LanTransfer::SenderPort,
                         quint16 searchPort = LanTransfer::ReceiverPort);

    // 0 when the sending port is in use.
    quint16 boundPort() const { return m_port; }
    // The addresses searched from and chosen among for transfer requests;
    // by default the IPv4 entries of this host's interfaces.
    void setLocalAddressEntries(const QList<QNetworkAddressEntry>& entries);
    // Wait before each data frame (15 ms unless set).
    void setPacing(int milliseconds) { m_pacingMs = milliseconds; }

    QTableWidget* deviceTable() const { return m_table; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* searchButton() const { return m_btnSearch; }
    QPushButton* sendButton() const { return m_btnSend; }

signals:
    // The last frame was answered and nothing is in flight any more.
    void transferIdle();

public slots:
    void slot_search();
    void slot_send();
    void slot_ProcessPendingDatagram();
    void slot_responseTimeout();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void initUi();
    void initSocket(const QHostAddress& bindAddress, quint16 bindPort);
    void resetState();
    void getLocalIpList();
    void clearDeviceList();
    void processDatagram(const QByteArray& data, const QHostAddress& from, quint16 port);
    void parseSearchReply(const QByteArray& data, const QHostAddress& from);
    void handleFileReply(const LanTransfer::ReplyInfo& reply);
    quint32 requestAddressFor(const QHostAddress& device) const;
    LanTransfer::Dialect dialect() const;
    void sendNextFile();
    void sendRequestFrame();
    void sendFileStartFrame();
    void sendFileDataFrame();
    void sendFileEndFrame();
    void sendTransferEndFrame();
    void sendFrame(const QByteArray& frame);
    void failFile();

    QString m_folderPath;
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QPushButton* m_btnSend = nullptr;
    QPushButton* m_btnExit = nullptr;

    QUdpSocket* m_socket = nullptr;
    quint16 m_port = 0;
    QHostAddress m_searchTarget;
    quint16 m_searchPort = 0;
    bool m_entriesInjected = false;
    QList<QNetworkAddressEntry> m_entries;
    // Interface of each found address, by its text.
    QHash<QString, int> m_interfaceIndexes;
    QStringList m_localIps;

    QList<QPair<QString, quint16>> m_devices;
    QHostAddress m_targetAddress;
    quint16 m_targetPort = 0;
    quint32 m_requestAddress = 0;
    QString m_version;

    QFileInfo m_fileInfo;
    QByteArray m_content;
    QStringList m_paths;

    quint16 m_code = 0;
    quint8 m_sub = 0;
    quint32 m_packet = 0;
    QByteArray m_lastFrame;
    bool m_searchOpen = false;
    bool m_pacedSendPending = false;
    int m_pacingMs = 15;

    QTimer* m_responseTimer = nullptr;
    QTimer* m_pollTimer = nullptr;
    int m_expiries = 0;
};
