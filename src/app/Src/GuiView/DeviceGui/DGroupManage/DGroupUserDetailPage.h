/*
 * Ties one page to a group id and a user id that have no setters, so another member needs another
 * page. A click in the device list arrives at a slot with the clicked record, and the page of that
 * device is tracked beside the record it was opened with. The rows and the list are handed out as
 * raw pointers for the host to read.
 */
#pragma once

#include "BasePage.h"

#include <QList>
#include <QPointer>

class DGroupAuthDevInfo;
class DGroupDevInfo;
class DGroupDeviceDetailPage;
class DGroupUserAuthDeviceListWidget;
class DGroupUserInfo;
class GroupButton;
class ListWidget;
class NavigationBar;

// "User Information" of one group member: head image and name, signature,
// role, and when asked the devices the member is authorised for.
class DGroupUserDetailPage : public BasePage
{
    Q_OBJECT
public:
    DGroupUserDetailPage(QWidget* parent, quint64 groupId, quint64 userId, bool showDevices);
    ~DGroupUserDetailPage() override;

    // Stores the flag and nothing else; open pages and rows are not touched by the call.
    void setDeviceDetailEnabled(bool enabled) { m_deviceDetail = enabled; }
    void updateUserRole(quint64 userId, quint8 role);
    void refreshDevices();
    void removeDevices(const QList<quint64>& deviceIds);

    quint64 groupId() const { return m_groupId; }
    quint64 userId() const { return m_userId; }
    GroupButton* headRow() const { return m_headRow; }
    GroupButton* signatureRow() const { return m_signatureRow; }
    GroupButton* permissionsRow() const { return m_permissionsRow; }
    DGroupUserAuthDeviceListWidget* deviceList() const { return m_devices; }
    // Not inline, because getting the pointer out of the QPointer needs the complete type, which
    // is only forward declared here.
    DGroupDeviceDetailPage* deviceDetailPage() const;

public slots:
    void on_btnPrePage_clicked();
    void on_deviceListBtn_clicked(DGroupAuthDevInfo* record);
    void on_deleteSubPages();

private:
    void fillFromCache();

    quint64 m_groupId = 0;
    quint64 m_userId = 0;
    bool m_showDevices = false;
    bool m_deviceDetail = true;
    DGroupUserInfo* m_member = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_headRow = nullptr;
    GroupButton* m_signatureRow = nullptr;
    GroupButton* m_permissionsRow = nullptr;
    ListWidget* m_list = nullptr;
    DGroupUserAuthDeviceListWidget* m_devices = nullptr;
    // Turns null by itself when the page is destroyed, whoever destroys it; the raw pointer below
    // has no such guard.
    QPointer<DGroupDeviceDetailPage> m_detailPage;
    DGroupDevInfo* m_detailDevice = nullptr;
};
