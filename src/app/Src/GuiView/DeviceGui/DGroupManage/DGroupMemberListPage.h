#pragma once

#include "BasePage.h"
#include "DGroupInfo.h"

#include <QList>
#include <QPair>
#include <QPointer>

class ContextMenu;
class DGroupAddManagerPage;
class DGroupAudioSettingsPage;
class DGroupAuthorizePage;
class DGroupClaimDevicePage;
class DGroupDelDevicePage;
class DGroupDeviceDetailPage;
class DGroupUserDetailPage;
class DGroupTransferSearchPage;
class DGroupDeleteVerifyPage;
class DGroupDevInfo;
class DGroupDeviceListWidget;
class DGroupManagementPage;
class DGroupSetManagerPage;
class DGroupUserInfo;
class DGroupUserListWidget;
class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class NotifyInfoIncludeHeader;
class QAction;
class QBoxLayout;
class QToolButton;
class QVBoxLayout;

// The screen of one device group: a header row, the "Users" and "Devices"
// tabs over the member and device lists, and a "More" menu by the
// account's role. The Device tab routes the group's pushes into it.
class DGroupMemberListPage : public BasePage
{
    Q_OBJECT
public:
    enum MoreEntry {
        Information = 0,
        Authority = 1,
        TransferOwnership = 2,
        DissolveGroup = 3,
        QuitGroup = 4,
        DeviceTransfer = 5,
        AudioSettings = 6
    };

    DGroupMemberListPage(QWidget* parent, quint64 groupID, quint8 role);
    ~DGroupMemberListPage() override;

    // The "More" entries the role allows, in id order.
    static QList<int> moreEntries(quint8 role);
    static QString moreEntryText(int id);

    void reloadDeviceList();
    void removeDeviceFromList(quint64 deviceId);
    void setDeviceOnline(quint64 deviceId, quint8 state);
    void setDeviceName(quint64 deviceId, const QString& name);
    void setDevicesOnline(QList<QPair<quint64, quint8>> entries);
    void reloadUserList();
    void removeUserFromList(quint64 userId);
    void setUserOnline(quint64 userId, quint8 state);
    void setUsersOnline(QList<QPair<quint64, quint8>> entries);
    void updateUserAuthorization(quint64 userId, quint8 role);
    void setCurrentUserRole(quint8 role);
    void refreshUserDetailPage();
    void updateUserDetailDevices(quint64 userId, QList<quint64> deviceIds);
    void onDeviceClaimResult(NotifyInfoIncludeHeader& notifyInfo);

    quint64 groupId() const { return m_groupId; }
    quint8 role() const { return m_role; }
    const DGroupInfo& groupRecord() const { return m_group; }
    bool isBusy() const { return m_busy; }
    DGroupUserListWidget* userList() const { return m_userList; }
    DGroupDeviceListWidget* deviceList() const { return m_deviceList; }
    QWidget* shownList() const { return m_shownList; }
    QToolButton* userTab() const { return m_btnUser; }
    QToolButton* deviceTab() const { return m_btnDevice; }
    GroupButton* headerRow() const { return m_header; }
    NavigationBar* navigationBar() const { return m_navigationBar; }
    ContextMenu* moreMenu() const { return m_moreMenu; }
    HintMsgPage* hintPage() const { return m_hint; }
    DGroupManagementPage* informationPage() const;
    DGroupSetManagerPage* authorityPage() const;
    DGroupAddManagerPage* ownershipPage() const;
    DGroupDeleteVerifyPage* dissolvePage() const;
    DGroupAudioSettingsPage* audioPage() const;
    DGroupClaimDevicePage* claimPage() const;
    DGroupDelDevicePage* removalPage() const;
    DGroupUserDetailPage* userDetailPage() const;
    DGroupDeviceDetailPage* deviceDetailPage() const;
    DGroupTransferSearchPage* transferPage() const;
    // The authorisation page of that kind (member or device, adding or
    // withdrawing) while it is open.
    DGroupAuthorizePage* userAddDevicePage() const;
    DGroupAuthorizePage* userDelDevicePage() const;
    DGroupAuthorizePage* deviceAddUserPage() const;
    DGroupAuthorizePage* deviceDelUserPage() const;

signals:
    void claimDeviceSuccess(const quint64 deviceId, const QString& deviceName);
    void groupDeleted(quint64 groupId);
    void signal_update(DGroupInfo& info);
    void stopAlarmWithNoDev(QList<quint64> ids);

public slots:
    void on_btnPrePage_clicked();
    void on_showContexMenu();
    void on_contexMenu_clicked(int id);
    void on_hintMsgpage(bool value);
    void on_btnUser_clicked();
    void on_btnDevice_clicked();
    void on_userListBtn_clicked(DGroupUserInfo* info);
    void on_userListCotextMenu_triggered(QAction* action, quint64 groupId, quint64 userId);
    void on_deviceListBtn_clicked(DGroupDevInfo* info);
    void on_deviceListCotextMenu_triggered(QAction* action, quint64 groupId, quint64 deviceId);
    void on_userUpdateFromGroup(quint64 groupId, quint64 userId, quint64 kind);
    void on_updateGroupInfo(DGroupInfo& info);
    void slots_groupDeleted(quint64 groupId);
    void on_fetchGroupInfo();
    void on_deleteSubPages();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initUi();
    void buildMoreMenu();
    void showGroupHeader(const DGroupInfo& info);
    void showSubPage(QWidget* page);
    void showHint(const QString& text);
    void quitGroup();
    void dissolveGroup();
    void switchTo(QWidget* list, QToolButton* selected, QToolButton* other);

    DGroupDeviceListWidget* m_deviceList = nullptr;
    DGroupUserListWidget* m_userList = nullptr;
    QPointer<DGroupSetManagerPage> m_authorityPage;
    QPointer<DGroupAudioSettingsPage> m_audioPage;
    QPointer<DGroupManagementPage> m_informationPage;
    QPointer<DGroupAddManagerPage> m_ownershipPage;
    QPointer<DGroupDeleteVerifyPage> m_dissolvePage;
    QPointer<DGroupClaimDevicePage> m_claimPage;
    QPointer<DGroupDelDevicePage> m_removalPage;
    QPointer<DGroupUserDetailPage> m_userDetailPage;
    QPointer<DGroupDeviceDetailPage> m_deviceDetailPage;
    // The record the device page shows: a copy, as the list's own row may
    // go with a push while the page is open.
    DGroupDevInfo* m_detailDevice = nullptr;
    QPointer<DGroupTransferSearchPage> m_transferPage;
    QPointer<DGroupAuthorizePage> m_userAddDevicePage;
    QPointer<DGroupAuthorizePage> m_userDelDevicePage;
    QPointer<DGroupAuthorizePage> m_deviceDelUserPage;
    QPointer<DGroupAuthorizePage> m_deviceAddUserPage;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_header = nullptr;
    QWidget* m_shownList = nullptr;
    QToolButton* m_btnUser = nullptr;
    QToolButton* m_btnDevice = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<LoadingPage> m_loading;
    quint64 m_groupId = 0;
    DGroupInfo m_group;
    quint8 m_role = 0;
    int m_headerAllowance = 0;
    ContextMenu* m_moreMenu = nullptr;
    bool m_busy = false;
};
