#pragma once

#include "BasePage.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

class HintMsgPage;
class ListWidget;
class NavigationBar;
class QFrame;
class QLabel;
class QPushButton;
class QTcpSocket;
class QTimer;
class QToolButton;
class QVBoxLayout;
class editButton;
class myBoxButton;
class switchButton;

// "Local Devices Config": reads and changes the settings of one gateway
// module over its TCP settings protocol, in four tabs (General, Remote,
// WLAN, MTCP). Every change is confirmed, then committed.
class LocalDeviceInfoPage : public BasePage
{
    Q_OBJECT
public:
    enum MsgType : quint16 {
        WIFI_LIST = 1,
        CMD_SHELL = 2,
        CMD_STA_STAT = 4,
        CMD_RAM_GET = 5,
        CMD_RAM_SET = 6,
        CMD_RAM_COMMIT = 7,
        CMD_VERSION = 10,
        CMD_PASSWORD = 12
    };
    enum PendingAction { NoAction = 0, GeneralSave = 1, WlanConnect = 2, RemoteSave = 3, PasswordReset = 4, MtcpSave = 5 };
    static const int kMaxPayload = 2040;

    LocalDeviceInfoPage(const QHostAddress& moduleAddress, QWidget* parent);
    ~LocalDeviceInfoPage() override;

    // The module's port; 36350 unless set before a page is made (tests).
    static void setModulePort(quint16 port);
    static quint16 modulePort();
    // The start-up timer (after which the module's readings set which rows
    // may be edited) and the status poll, for pages made afterwards; 0 or
    // less restores the default. Tests shorten them.
    static constexpr int StartUpDelayMs = 500;
    static constexpr int StatusIntervalMs = 2000;
    static void setStartUpDelay(int ms);
    static void setStatusInterval(int ms);

    // Message bytes (head and payload) as they go on the wire.
    static QByteArray message(quint16 type, const QByteArray& payload = QByteArray());
    static QByteArray ramGetPayload(const QString& key);
    static QByteArray ramSetPayload(const QString& key, const QString& value);
    static QByteArray passwordPayload(const QString& oldPassword, const QString& newPassword);
    // A value as one single-quoted shell word.
    static QString shellWord(const QString& value);
    // The scan file text as access point records of 9 items each.
    static QList<QStringList> parseScanText(const QString& text);
    // The settings key that holds the key typed for a network.
    static QString wifiPasswordKey(const QString& ssid);

    void connectToModule();
    // The connect's outcome, within its bound (the page is built meanwhile).
    void moduleConnected();
    void moduleUnreachable();
    void requestAllSettings();
    void requestVersion();
    void sendRamGet(const QString& key);
    void sendRamSet(const QString& key, const QString& value);
    void sendCommit();
    void sendShellCommand(const QString& line);
    void sendStatusRequest();
    void sendScanRequest();
    void sendPasswordChange(const QString& oldPassword, const QString& newPassword);
    void dispatchMessage(quint16 type, quint16 status, const QByteArray& payload);
    void applyRamValue(const QString& key, const QString& value);
    void fillApList();

    // For the Device tab and tests.
    QTcpSocket* socket() const { return m_socket; }
    QLabel* statusLine() const { return m_statusLine; }
    NavigationBar* navigation() const { return m_navigationBar; }
    HintMsgPage* hintPanel() const { return m_hintPanel; }
    QToolButton* tabButton(int tab) const { return m_tabButtons.value(tab); }
    int currentTab() const { return m_currentTab; }
    int pendingAction() const { return m_pendingAction; }
    switchButton* wifiRow() const { return m_wifi; }
    switchButton* modeRow() const { return m_mode; }
    switchButton* encryptRow() const { return m_encrypt; }
    switchButton* dhcpRow() const { return m_dhcp; }
    editButton* apSsidRow() const { return m_apSsid; }
    editButton* apPasswordRow() const { return m_apPassword; }
    editButton* ipRow() const { return m_ip; }
    editButton* maskRow() const { return m_mask; }
    editButton* dnsRow() const { return m_dns; }
    editButton* altDnsRow() const { return m_altDns; }
    editButton* gatewayRow() const { return m_gateway; }
    editButton* deviceNameRow() const { return m_deviceName; }
    editButton* versionRow() const { return m_version; }
    editButton* groupNameRow() const { return m_groupName; }
    editButton* oldPasswordRow() const { return m_oldPassword; }
    editButton* newPasswordRow() const { return m_newPassword; }
    editButton* verifyPasswordRow() const { return m_verifyPassword; }
    editButton* domainRow() const { return m_domain; }
    editButton* altDomainRow() const { return m_altDomain; }
    editButton* serverPortRow() const { return m_serverPort; }
    QPushButton* resetButton() const { return m_resetButton; }
    editButton* wlanSsidRow() const { return m_wlanSsid; }
    editButton* wlanPasswordRow() const { return m_wlanPassword; }
    editButton* wlanEncryptRow() const { return m_wlanEncrypt; }
    QPushButton* scanButton() const { return m_scanButton; }
    QPushButton* recentlyButton() const { return m_recentlyButton; }
    ListWidget* apList() const { return m_apList; }
    editButton* mtcpPortRow() const { return m_mtcpPort; }
    myBoxButton* baudRow() const { return m_baud; }
    myBoxButton* dataBitsRow() const { return m_dataBits; }
    myBoxButton* stopBitsRow() const { return m_stopBits; }
    myBoxButton* parityRow() const { return m_parity; }
    bool isScanRunning() const { return m_scanRunning; }
    QList<QStringList> apRecords() const { return m_apRecords; }
    QTimer* statusTimer() const { return m_statusTimer; }
    static int scanTimeoutMs() { return 5000; }

signals:
    void refreshDeviceList();

public slots:
    void on_btnPrePage_clicked();
    void on_btnMenu_clicked();
    void on_left_clicked();
    void on_center_clicked();
    void on_right_clicked();
    void on_tbMtcp_clicked();
    void on_onoff_clicked();
    void on_mode_clicked();
    void on_DHCP_clicked();
    void on_Encrypt_clicked();
    void setParametersEditable(bool editable);
    void applyModuleEditRule();
    void on_hintMsgPage(bool isJump);
    void slot_clearDvcPwd();
    void on_cmb_clicked(int index);
    void slot_getStaStat();
    void slot_wifiAccept();
    void slot_atruAccept();
    void slot_mtcpAccept();
    void slot_saveToFile();
    void slot_getAPList();
    void slot_getFromFile();
    void slot_saveToFileStaPwd();
    void slot_connectToAP();
    void slot_down();
    void resetWifiScanButton();
    void slot_readData();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    switchButton* addSwitchRow(const QString& caption, const QString& trueText, const QString& falseText);
    editButton* addEditRow(const QString& caption);
    myBoxButton* addComboRow(const QString& caption, const QStringList& items);
    void buildUi();
    void switchTab(int tab);
    void applySwitchStates();
    void hideAllRows();
    void showRows(const QList<QWidget*>& rows, bool visible);
    bool isConnected() const;
    void writeMessage(quint16 type, const QByteArray& payload);
    void showPanelText(const QString& text);
    void confirm(int action, const QString& text);
    void showStatusReply(const QString& text);
    void handleScanChunk(const QByteArray& payload);
    void resetReceiveState();
    static void storeSecret(const QString& key, const QString& plain);
    static QString readSecret(const QString& key);

    QHostAddress m_address;
    QTcpSocket* m_socket = nullptr;
    // Receive state: the head collected so far, then the payload.
    QByteArray m_head;
    bool m_headComplete = false;
    quint16 m_rcvType = 0;
    quint16 m_rcvStatus = 0;
    qint32 m_rcvLen = 0;
    QByteArray m_payload;

    QString m_scanText;
    bool m_scanTooLong = false;
    static constexpr int MaxScanText = 1024 * 1024;
    QList<QStringList> m_apRecords;
    QStringList m_securityList;
    int m_selectedRow = 255;
    bool m_scanRunning = false;
    QString m_connSsid;
    QString m_connSecurity;

    quint8 m_currentTab = 1;
    qint32 m_wifiOff = 0;
    qint32 m_moduleApMode = 0;
    qint32 m_apMode = 0;
    qint32 m_dhcpOn = 0;
    qint32 m_encryptOn = 0;
    int m_pendingAction = NoAction;

    HintMsgPage* m_hintPanel = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QLabel* m_statusLine = nullptr;
    QList<QToolButton*> m_tabButtons;
    switchButton* m_wifi = nullptr;
    switchButton* m_mode = nullptr;
    switchButton* m_encrypt = nullptr;
    editButton* m_apSsid = nullptr;
    editButton* m_apPassword = nullptr;
    switchButton* m_dhcp = nullptr;
    editButton* m_ip = nullptr;
    editButton* m_mask = nullptr;
    editButton* m_dns = nullptr;
    editButton* m_altDns = nullptr;
    editButton* m_gateway = nullptr;
    editButton* m_deviceName = nullptr;
    editButton* m_version = nullptr;
    editButton* m_groupName = nullptr;
    editButton* m_oldPassword = nullptr;
    editButton* m_newPassword = nullptr;
    editButton* m_verifyPassword = nullptr;
    editButton* m_domain = nullptr;
    editButton* m_altDomain = nullptr;
    editButton* m_serverPort = nullptr;
    QFrame* m_resetFrame = nullptr;
    QPushButton* m_resetButton = nullptr;
    editButton* m_wlanSsid = nullptr;
    editButton* m_wlanPassword = nullptr;
    editButton* m_wlanEncrypt = nullptr;
    QFrame* m_scanFrame = nullptr;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_recentlyButton = nullptr;
    ListWidget* m_apList = nullptr;
    editButton* m_mtcpPort = nullptr;
    myBoxButton* m_baud = nullptr;
    myBoxButton* m_dataBits = nullptr;
    myBoxButton* m_stopBits = nullptr;
    myBoxButton* m_parity = nullptr;
    int m_startTimerId = 0;
    QTimer* m_statusTimer = nullptr;
    // Runs while the first connect may still succeed.
    QTimer* m_connectBound = nullptr;
};
