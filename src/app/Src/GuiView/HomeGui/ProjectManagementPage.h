#pragma once

#include "AnalogAlarm.h"
#include "BasePage.h"
#include "CConnectionInfo.h"
#include "CommVariable.h"
#include "Data/SceneUserInfo.h"
#include "DiscreteAlarm.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class CAlarmMonitorSetting;
class ContextMenu;
class FindUserPage;
class ListPage;
class SelectLocalDevicePage;
class SelectRemoteDevicePage;
class QAction;
class UserInfoPage;
class DownLoadAndUploadScenes;
class ProgressDialog;
class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class ProjectPage;
class QPushButton;
class UdpTransferClientDlg;
struct SceneInfo;

// The per-scene page "Scene Management": the scene's rows, Run and Delete,
// and the "More" menu.
class ProjectManagementPage : public BasePage
{
    Q_OBJECT
public:
    ProjectManagementPage(ProjectPage* runPage, const QString& sceneFolder, SceneInfo* scene);
    ~ProjectManagementPage() override;

    void retranslateUi();
    void setRunEnabled(bool enabled);
    void clickRun();
    void showMessage(const QString& text);
    static QString elideFirstLine(const QString& text);
    bool fetchSceneDevices(QHash<quint16, quint64>& devices);
    bool ensureLocalCopy();
    QString downloadToLocal();
    void setSceneTable(const QHash<quint64, QString>& table) { sceneTable = table; }
    // The cloud name an upload starts from: the trimmed remark, else the
    // folder name, with every "." as "_".
    static QString uploadBaseName(const QString& remark, const QString& sceneName);
    // The name followed by "_" and the first n = 1, 2, ... that no cloud
    // scene carries.
    static QString freeUploadName(const QString& name, const QHash<quint64, QString>& cloudNames);
    static quint8 setSceneRemarks(bool cloud, quint64 sceneId, const QString& folder, const QString& remark);
    static quint8 setSceneDescription(bool cloud, quint64 sceneId, const QString& folder, const QString& version,
                                      const QString& description);
    // The open remark or description editor, null when none.
    QWidget* detailsPage() const { return editorPage; }

    // Context menu ids.
    enum MenuId { MenuRemark = 0, MenuDescription = 2, MenuAutoRun = 3, MenuDevice = 4, MenuShare = 5,
                  MenuUpload = 6, MenuSaveAs = 9, MenuSendFiles = 10 };

    bool isOwnScene() const;
    QString folder() const { return sceneFolder; }
    NavigationBar* titleBar() const { return navBar; }
    GroupButton* headerRow() const { return btnHeader; }
    GroupButton* permissionsRow() const { return btnPermissions; }
    GroupButton* descriptionRow() const { return btnDescription; }
    GroupButton* ownerRow() const { return btnOwner; }
    GroupButton* statusRow() const { return btnStatus; }
    GroupButton* autoRunRow() const { return btnAutoRun; }
    GroupButton* alarmMonitorRow() const { return btnAlarmMonitor; }
    QPushButton* runButton() const { return btnRun; }
    QPushButton* deleteButton() const { return btnDelete; }
    ContextMenu* contextMenu() const { return menu; }
    QList<int> menuIds() const { return shownMenuIds; }
    HintMsgPage* hintPanel() const { return hintPage; }
    // The LAN send dialog while it exists.
    UdpTransferClientDlg* lanSendDialog() const;
    // Makes the LAN send dialog for a scene folder; replaceable (tests send
    // over loopback).
    using LanSender = std::function<UdpTransferClientDlg*(const QString& folder, QWidget* parent)>;
    static void setLanSender(const LanSender& sender);
    static void resetLanSender();
    // Closes the LAN send dialog, which ends its modal run.
    void closeLanSendDialog();

    // The signed-in account's own entry of the last users fetch, kept for
    // the whole program; a new management page clears it.
    static SceneUserInfo& ownUserEntry();
    static bool usersFetchNeeded();
    const QMap<quint64, SceneUserInfo>& sceneUsers() const { return users; }
    ListPage* usersListPage() const;
    FindUserPage* shareUserPage() const;
    UserInfoPage* userPage() const;

    // Connection devices.
    void ensureConnectFile();
    bool syncConnectDevices();
    bool uploadConnectDevices();
    ListPage* devicesListPage() const;
    SelectRemoteDevicePage* remoteChooser() const;
    SelectLocalDevicePage* localChooser() const;
    const QMap<quint64, SceneUserInfo>& connectionRows() const { return deviceRows; }

    // Alarm monitoring entry. The scene's alarm monitoring page, made hidden
    // with this page; null for a local scene.
    CAlarmMonitorSetting* alarmMonitorPage();
    int collectMonitoredDevices();
    void stopAlarmMonitor();
    void monitoredDeviceRemoved();
    const QHash<qint64, QHash<int, QString>>& monitoredDeviceTable() const { return monitoredDevices; }
    const QList<AnalogAlarm>& monitoredAnalogAlarms() const { return analogAlarms; }
    const QList<DiscreteAlarm>& monitoredDiscreteAlarms() const { return discreteAlarms; }
    const QList<CConnectionInfo*>& monitoredConnectionList() const { return monitoredConnections; }

signals:
    void signalAlarmStatus(quint64 sceneId, int status);
    void stopRunningScene();
    void noSharedUser(quint64 sceneId);
    void sceneShare(quint64 sceneId);
    void updateSceneListByTransfer(quint64 sceneId);

public slots:
    void processLocalMsg(quint16 cmdCode, QByteArray ba);
    void on_btnPrePage_clicked();
    void on_showContexMenu();
    void on_contexMenu_clicked(int id);
    void on_hintMsgPage_btnCheckClicked();
    void on_autoRunChanged(bool on);
    void on_setAutoRun();
    void on_btnProjectStatus_clicked();
    void on_btnDeleteProject_clicked();
    void setMaxRange(int value);
    void on_btnProjectRemarks_clicked();
    void on_btnProjectDescribe_clicked();
    void on_btnUploadScene_clicked();
    void on_saveToLocalScene();
    void on_btnTransferScene_clicked();
    void on_btnUsersList_clicked();
    void on_cancelShare_confirm(int index);
    void on_userListPageContextMenuTriggered(QAction* action);
    void on_exitFindUserPage();
    void on_exitUserListPage();
    void on_exiUserInfoPage();
    void on_btnDevicesList_clicked();
    void on_btnDevice_clicked(int index, const QStringList& listed);
    void on_selRemDvcFinished();
    void on_selLocDvcFinished();
    void on_removeLinkItem(QString address);
    void on_exitDeviceListPage();
    void on_exitDeviceFindPage();
    void on_showAlarmMonitor();

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void showEvent(QShowEvent* event) override;

private:
    void buildPage();
    void fillContextMenu();
    void runFailed();
    void dropLoadingPageLater();
    QString headerTitle() const;

    ProjectPage* runPage = nullptr;
    QString sceneFolder;
    SceneInfo* scene = nullptr;
    quint64 accountId = 0;
    QHash<quint64, QString> sceneTable;
    HintMsgPage* hintPage = nullptr;
    QPointer<LoadingPage> loadingPage;
    ContextMenu* menu = nullptr;
    NavigationBar* navBar = nullptr;
    GroupButton* btnHeader = nullptr;
    GroupButton* btnPermissions = nullptr;
    GroupButton* btnDescription = nullptr;
    GroupButton* btnOwner = nullptr;
    GroupButton* btnStatus = nullptr;
    GroupButton* btnAutoRun = nullptr;
    GroupButton* btnAlarmMonitor = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnDelete = nullptr;
    QList<int> shownMenuIds;
    DownLoadAndUploadScenes* transfer = nullptr;
    QPointer<ProgressDialog> downloadPanel;
    QPointer<ProgressDialog> uploadPanel;
    static bool rangeSet;
    QPointer<QWidget> editorPage;
    QPointer<UdpTransferClientDlg> lanDialog;
    bool waitForEditor(QWidget* page);
    void refreshHeader();
    // The scene tab's lists follow a change made here.
    void reloadTabLists(bool cloud);

    // Sharing.
    void showSharingOverlay();
    UserInfoPage* makeUserPage(quint64 userId, const SceneUserInfo& entry);
    void closeUsersList();
    void sharedUserMessage(const QByteArray& ba, bool fromListPage);
    void ownershipTransferred(const QByteArray& ba);
    QMap<quint64, SceneUserInfo> users;
    int lastUserIndex = -1;
    QPointer<ListPage> userListPage;
    QPointer<FindUserPage> findUserPage;
    QPointer<UserInfoPage> userInfoPage;

    struct AccountDevice {
        quint64 id = 0;
        QString name;
        quint8 online = 0;
        QString mac;
        quint8 type = 0;
        QString group;
    };
    QHash<quint64, AccountDevice> accountDevices() const;
    // A bound cloud device in the connection list: its name and full id.
    static QString shownDevice(const QString& name, quint64 deviceId);
    QString connectionTitle(int number, const QString& driverType) const;
    bool writesIntoThisScene() const;
    QMap<quint64, SceneUserInfo> deviceRows;
    int editedConnection = 0;
    QPointer<ListPage> deviceListPage;
    QPointer<SelectRemoteDevicePage> remoteDevicePage;
    QPointer<SelectLocalDevicePage> localDevicePage;
    bool synchronising = false;

    void releaseMonitorCopies();
    void stopRunningMonitoring();
    QPointer<CAlarmMonitorSetting> alarmSetting;
    QHash<qint64, QHash<int, QString>> monitoredDevices;
    QList<int> monitoredPositions;
    QList<qint64> boundDevices;
    // Tag id to the id of the variable behind it.
    QHash<int, int> tagTableCopy;
    QList<int> connectionIds;
    QHash<int, int> tagConnections;
    QHash<int, CommVariable*> registeredVariables;
    QList<AnalogAlarm> analogAlarms;
    QList<DiscreteAlarm> discreteAlarms;
    QList<CConnectionInfo*> monitoredConnections;
};
