#pragma once

#include "BasePage.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QStringList>

class HandleButton;
class HintMsgPage;
class ListWidget;
class NavigationBar;
class QLabel;
class QTimer;
class UdpBroadcast;
class UdpClient;

// "Local Devices": searches the PC's networks once for PLCs and gateway
// modules and binds one of them to a connection of the running scene.
class SelectLocalDevicePage : public BasePage
{
    Q_OBJECT
public:
    // assigned: connection number (from 1) to the device key another
    // connection already uses.
    SelectLocalDevicePage(int connection, const QHash<int, QString>& assigned, QWidget* parent);
    ~SelectLocalDevicePage() override;

    // A Modbus TCP connection may share its device with other connections.
    bool sharedDeviceAllowed = false;

    // Where the searches go: the broadcast addresses unless set (tests aim
    // at loopback responders). The PLC listener's port 0 takes a free one.
    static void setGatewaySearchTargets(const QList<QPair<QHostAddress, quint16>>& targets);
    static void setPlcInfoTarget(const QString& address, quint16 port, quint16 listenerPort);
    // The wait before the search starts and the lead the gateway search has
    // over the PLC request; a negative value keeps the default. Tests
    // shorten them; resetSearchTargets restores them too.
    static constexpr int SearchStartDelayMs = 100;
    static constexpr int GatewayLeadMs = 250;
    static void setSearchPauses(int startDelayMs, int gatewayLeadMs);
    static void resetSearchTargets();

    QStringList localAddresses() const { return m_localAddresses; }
    bool isSearching() const { return m_searching; }
    int selectedRow() const { return m_selected; }
    QString chosenKey() const { return m_chosenKey; }
    QString chosenText() const { return m_chosenText; }
    ListWidget* deviceList() const { return m_list; }
    QLabel* statusLabel() const { return m_status; }
    HintMsgPage* hintPanel() const { return m_hint; }
    int searchDurationMs() const;
    // The device key of a row: title + ":" + description.
    static QString rowKey(const HandleButton* row);

signals:
    void signal_removeLinkItem(const QString& oldKey);

public slots:
    void on_hintMsgPage(bool ok);
    void slot_search();
    void slot_down();
    void processSocketError(int code);
    void prcRsltReadPlcInfoBroadcast(const QString& sender, const QByteArray& datagram);
    void slot_rcvSearchRsltGX7105(const QStringList& fields, const QString& sender, quint16 port);
    void slot_endSearch();
    void on_btnPrePage_clicked();

private slots:
    void on_listenerError(int code);

private:
    void collectLocalAddresses();
    void addDeviceRow(HandleButton* row, const QString& right, const QString& description, const QString& title);
    void finishRow(HandleButton* row, bool selectable);
    static quint64 orderKey(const QString& description);
    QString connectFilePath() const;

    int m_connection = 0;
    QHash<int, QString> m_assigned;
    QString m_connectionKey;
    QString m_chosenKey;
    QString m_chosenText;
    QString m_driverType;
    bool m_searching = false;
    bool m_searched = false;
    QStringList m_localAddresses;
    QList<UdpBroadcast*> m_listeners;
    QList<UdpClient*> m_searchers;
    QTimer* m_endTimer = nullptr;
    QList<QPair<QString, quint16>> m_found;
    int m_selected = -1;
    quint16 m_totalHeight = 0;
    NavigationBar* m_navBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    QLabel* m_status = nullptr;
    ListWidget* m_list = nullptr;
};
