#pragma once

#include "BasePage.h"
#include "LogoutLimit.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QTime>
#include <QTimer>

class AddDGroupPage;
class DGroupAddManagerPage;
class DGroupDeleteVerifyPage;
class DGroupInfo;
class DGroupManagementPage;
class DGroupMemberListPage;
class DGroupSetManagerPage;
class HintMsgPage;
class LocalDeviceInfoPage;
class LocalDeviceListWidget;
class LoadingPage;
class MyDGroupListWidget;
class MyDeviceInfo;
class MyDeviceInfoList;
class MyDeviceInfoPage;
class MyDeviceListWidget;
class MyDeviceRemovePage;
class NavigationBar;
class NotifyInfoIncludeHeader;
class RemoteProgramPage;
class RemoteProgramPrcss;
class QFrame;
class QHostAddress;
class QLabel;
class QMediaPlayer;
class QMediaPlaylist;
class QAction;
class QToolButton;
class QVBoxLayout;
struct StyleRecord;

// Device tab: the local devices, my groups and my devices sections under a
// row of switches, the login/logout button and the offline-alarm sound.
// The local section arrives with its subsystem; until then it shows that
// it lists nothing.
class DevicePage : public BasePage
{
    Q_OBJECT
public:
    enum Section { LocalSection, GroupSection, MyDeviceSection };

    DevicePage(QWidget* parent, int pageKind);
    ~DevicePage() override;

    void retranslateUi();
    void setLogoutLimited(bool limited, const QTime& since);
    void showDefaultSection();
    // Back to the top of the sections' place (the lists when they exist).
    void scrollListsToTop();
    // Seconds of the logout limit still to run, from a monotonic clock.
    int logoutLimitRemaining() const;
    static QString logoutLimitText(int remainingSeconds);

    // Operations on the account's device and group lists.
    static bool hasMyDevice(quint64 deviceId);
    static MyDeviceInfoList* myDeviceInfoList();
    static bool isMyDeviceListLoaded();
    static const QList<MyDeviceInfo*>& myDevices();
    static void resetRemoteProgramMarks();
    static void dispatchRelayData(const QByteArray& data, const QHostAddress& sender, quint16 port);
    static void autoStartRemoteProgramAll();
    static void startRemoteProgramForDevices(const QList<quint64>& ids);
    static void stopRemoteProgramForDevices(const QList<quint64>& ids);
    // The record copies of the running sessions (needs the tab).
    static QList<MyDeviceInfo*>& rpDevices();
    RemoteProgramPage* openRemoteProgramPage() const;

    // The account's device and group lists, while the tab exists.
    static MyDeviceListWidget* myDeviceList() { return myDeviceListWidget; }
    static MyDGroupListWidget* myGroupList() { return groupListWidget; }
    AddDGroupPage* openAddGroupPage() const;
    DGroupManagementPage* openGroupManagementPage() const;
    DGroupDeleteVerifyPage* openDeleteVerifyPage() const;
    DGroupSetManagerPage* openSetManagerPage() const;
    DGroupAddManagerPage* openAddManagerPage() const;
    DGroupMemberListPage* openMemberListPage() const;
    bool isGroupOperationBusy() const { return groupOperationBusy; }
    MyDeviceInfoPage* openDeviceInfoPage() const;
    MyDeviceRemovePage* openDeviceRemovePage() const;
    LocalDeviceListWidget* localDevices() const { return localDeviceList; }
    LocalDeviceInfoPage* openLocalDeviceInfoPage() const;

    // The main window hands over the ids of the last login reply.
    void setLoginIdList(const QList<quint64>& ids) { m_loginIds = ids; }

    // Offline-alarm sound: the player exists once an alarm was asked for.
    QMediaPlayer* alarmPlayer() const { return m_alarmPlayer; }
    QMediaPlaylist* alarmPlaylist() const { return m_alarmPlaylist; }
    void checkOfflineAlarm(quint64 groupId);
    void stopAlarmSound();

    NavigationBar* navigation() const { return navigationBar; }
    QString leftText() const { return m_leftText; }
    QString rightText() const { return m_rightText; }
    Section currentSectionKind() const;
    QWidget* sectionWidget(Section section) const;
    QToolButton* sectionButton(Section section) const;
    QFrame* switchRow() const { return buttonRow; }
    int switchRowHeight() const { return buttonRowHeight; }
    HintMsgPage* hintMsgPanel() const { return hintPanel; }
    QTimer* delayedFetchTimer() { return &delayFetchTimer; }
    // How often the tab deletes retired lists whose fetch has ended (0:
    // every 5000 ms); tests shorten it.
    void setSweepInterval(int ms);
    bool isLoginButtonBusy() const { return loginButtonBusy; }

signals:
    void deviceLogout();
    void stopAlarmWithNoDev(QList<quint64> ids);
    void playGroupAudio();

public slots:
    void on_settingLocalDeviceBtn_clicked();
    void on_groupToolBtn_clicked();
    void on_deviceToolBtn_clicked();
    void on_btnLoginInOut_clicked();
    void on_loginModeChange();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();

    void on_np_getDeviceClaimRslt(NotifyInfoIncludeHeader& notifyInfo);
    void on_np_userInOutGroup(quint64 groupId, quint64 userId, quint8 joined);
    void on_np_dvcListInOutGroup(quint64 groupId, quint64 secondId, QList<quint64> deviceIds, quint8 inOut);
    void on_np_deviceNameChanged(quint64 groupId, quint64 deviceId, const QString& newName);
    void on_np_userListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> dvcOnlineInfoList);
    void on_np_dvcListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> dvcOnlineInfoList);
    void on_np_userAuthorizeChanged(quint64 groupId, quint64 userId, quint8 role);
    void on_np_curUserRoleChanged(quint64 groupId, quint8 newRole);
    void on_np_curUserRemoved(quint64 groupId);
    void on_groupDeleted(quint64 groupId);
    void on_np_deviceAuthChanged(quint16 cmdCode, quint64 groupId, quint64 userId,
                                 QList<quint64> deviceIdList, QList<quint64> alarmSceneList);
    void on_delayGetMyDevice();
    void on_setAlarmDevDone(bool done);
    void playAlarmAudio(const QString& fileName);
    void viewMyDeviceInfo(MyDeviceInfo* info);
    void myDeviceRemove(MyDeviceInfo* info);
    void on_deleteSubPages();
    void on_btnSettingLocalDevicePage_clicked(const QString& ip);
    void on_clearLocalDeviceList();
    void viewRemoteProgramPort(MyDeviceInfo* info, RemoteProgramPrcss* session);
    void setRemoteProgramPort(MyDeviceInfo* info, RemoteProgramPrcss* session, ushort port);

    void on_btnAddGroupPage_clicked();
    void on_groupListButton_clicked(DGroupInfo* info);
    void on_myGroupCotextMenuTriggered(QAction* action, quint64 myGroupID, quint8 myRole);
    void on_btnGroupManagementPage_clicked(quint64 clusID);
    void on_fetchGroupInfo();
    void on_updateGroupInfo(DGroupInfo& info);
    void on_groupCreateSuccessed(quint64 groupId);
    void on_claimDeviceSuccess(quint64 deviceId, QString deviceName);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void showSection(Section section);
    void setToolButtonIcon(QToolButton* button, const QString& picture, const StyleRecord& style);
    void applyNavigationTexts();
    void closeAllPanels();
    void dropRemoteProgramPage();
    void openSubPage(QWidget* page);
    void relayStopAlarm(const QList<quint64>& ids);
    void fetchMyDevicesWhenLoaded();

    void quitGroup(quint64 groupId);
    void deleteGroupSubPages();

    static MyDeviceListWidget* myDeviceListWidget;
    static MyDGroupListWidget* groupListWidget;

    NavigationBar* navigationBar = nullptr;
    QToolButton* localButton = nullptr;
    QToolButton* groupButton = nullptr;
    QToolButton* myDeviceButton = nullptr;
    QFrame* buttonRow = nullptr;
    int buttonRowHeight = 0;
    QVBoxLayout* contentLayout = nullptr;
    QWidget* currentSection = nullptr;
    LocalDeviceListWidget* localDeviceList = nullptr;
    QPointer<LocalDeviceInfoPage> localDeviceInfoPage;
    QPointer<AddDGroupPage> addGroupPage;
    QPointer<DGroupManagementPage> groupManagementPage;
    QPointer<DGroupDeleteVerifyPage> deleteVerifyPage;
    QPointer<DGroupSetManagerPage> setManagerPage;
    QPointer<DGroupAddManagerPage> addManagerPage;
    QPointer<DGroupMemberListPage> memberListPage;
    QPointer<LoadingPage> loadingPage;
    bool groupOperationBusy = false;
    QPointer<MyDeviceInfoPage> deviceInfoPage;
    QPointer<MyDeviceRemovePage> deviceRemovePage;
    QPointer<RemoteProgramPage> remoteProgramPage;
    int sweepTimerId = 0;
    HintMsgPage* hintPanel = nullptr;
    bool loginButtonBusy = false;
    LogoutLimit logoutLimit;
    QTimer delayFetchTimer;
    QMediaPlayer* m_alarmPlayer = nullptr;
    QMediaPlaylist* m_alarmPlaylist = nullptr;
    QList<quint64> m_loginIds;
    QString m_leftText;
    QString m_rightText;
};
