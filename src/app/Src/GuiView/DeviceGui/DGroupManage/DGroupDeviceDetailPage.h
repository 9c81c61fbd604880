#pragma once

#include "BasePage.h"

#include <QPointer>

class DGroupAuthUserInfo;
class DGroupDevInfo;
class DGroupDeviceAuthUserListWidget;
class DGroupUserDetailPage;
class GroupButton;
class HintMsgPage;
class ListWidget;
class NavigationBar;

// "Device Information" of one group device: name with id, MAC, and when
// asked the members authorised to use it.
class DGroupDeviceDetailPage : public BasePage
{
    Q_OBJECT
public:
    // The opener keeps the record alive while the page exists.
    DGroupDeviceDetailPage(QWidget* parent, DGroupDevInfo* device, bool showUsers);
    ~DGroupDeviceDetailPage() override;

    void setUserDetailEnabled(bool enabled) { m_userDetail = enabled; }
    // The name broken into lines no wider than half the page.
    static QString wrappedName(const QString& name);

    quint64 groupId() const { return m_groupId; }
    quint64 deviceId() const { return m_deviceId; }
    GroupButton* titleRow() const { return m_titleRow; }
    GroupButton* macRow() const { return m_macRow; }
    HintMsgPage* hintPage() const { return m_hint; }
    DGroupDeviceAuthUserListWidget* userList() const { return m_users; }
    DGroupUserDetailPage* userDetailPage() const;

public slots:
    void on_btnPrePage_clicked();
    void on_btnTitleInfo_clicked();
    void on_userListBtn_clicked(DGroupAuthUserInfo* record);
    void on_deleteSubPages();

private:
    void fillRows(const DGroupDevInfo* device);

    quint64 m_groupId = 0;
    quint64 m_deviceId = 0;
    DGroupDevInfo* m_device = nullptr;
    bool m_showUsers = false;
    bool m_userDetail = true;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_titleRow = nullptr;
    GroupButton* m_macRow = nullptr;
    ListWidget* m_list = nullptr;
    DGroupDeviceAuthUserListWidget* m_users = nullptr;
    QPointer<DGroupUserDetailPage> m_userPage;
};
