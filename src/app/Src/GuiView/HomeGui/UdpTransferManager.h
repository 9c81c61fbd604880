#pragma once

#include "LanTransferProtocol.h"
#include "UdpTransferServer.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

class QThread;
class UdpTransferProcessDlg;

// Receives scenes from the LAN while it lives: runs the receiving end in a
// worker thread and shows which file arrives.
class UdpTransferManager : public QObject
{
    Q_OBJECT
public:
    explicit UdpTransferManager(QObject* parent = nullptr,
                                const QHostAddress& bindAddress = QHostAddress(QHostAddress::AnyIPv4),
                                quint16 port = LanTransfer::ReceiverPort);
    ~UdpTransferManager() override;

    // 0 when the port is in use.
    quint16 serverPort() const { return m_port; }
    UdpTransferServer* server() const { return m_server; }
    UdpTransferProcessDlg* processDialog() const { return m_processDlg; }
    // How long the closing text stays before the dialog hides and the end
    // is signalled; tests shorten it.
    static constexpr int EndTextMs = 1000;
    void setEndTextMs(int ms) { m_endTextMs = ms >= 0 ? ms : EndTextMs; }

signals:
    void signal_percent(int percent);
    void signal_downloadFinish();
    void signal_downloadTimeout();
    void signal_downloadFailed();

public slots:
    void slot_downNextFile(const QString& fileName);
    void slot_downFinish();
    void slot_downTimeout();
    void slot_downFailed();

private:
    void showProcessDlg();
    void endWithText(const QString& text, void (UdpTransferManager::*signal)());

    UdpTransferProcessDlg* m_processDlg = nullptr;
    QString m_fileName;
    QThread* m_thread = nullptr;
    QPointer<UdpTransferServer> m_server;
    quint16 m_port = 0;
    int m_endTextMs = EndTextMs;
};
