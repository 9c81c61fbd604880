#pragma once

#include "BasePage.h"

#include <QPointer>

class DGroupClaimDevicePwdPage;
class DGroupDevInfo;
class GroupButton;
class ListWidget;
class NavigationBar;
class NotifyInfoIncludeHeader;
class QPushButton;

// "Device Information" of a group device with the way to claim it for the
// account; the password page does the claim itself.
class DGroupClaimDevicePage : public BasePage
{
    Q_OBJECT
public:
    DGroupClaimDevicePage(QWidget* parent, quint64 groupId, quint64 deviceId, DGroupDevInfo* device);
    ~DGroupClaimDevicePage() override;

    void onDeviceClaimResult(NotifyInfoIncludeHeader* notify);

    quint64 groupId() const { return m_groupId; }
    quint64 deviceId() const { return m_deviceId; }
    DGroupDevInfo* device() const { return m_device; }
    QPushButton* claimButton() const { return m_claimButton; }
    GroupButton* titleRow() const { return m_titleRow; }
    GroupButton* macRow() const { return m_macRow; }
    GroupButton* describeRow() const { return m_describeRow; }
    DGroupClaimDevicePwdPage* passwordPage() const;

signals:
    void claimDeviceSuccess(const quint64 deviceId, const QString& text);

public slots:
    void on_btnPrePage_clicked();
    void on_btnClaimDevice_clicked();
    void on_claimDeviceSuccess(const quint64 deviceId, const QString& text);
    void on_deleteSubPages();

private:
    quint64 m_groupId = 0;
    quint64 m_deviceId = 0;
    DGroupDevInfo* m_device = nullptr;
    QPointer<DGroupClaimDevicePwdPage> m_passwordPage;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_titleRow = nullptr;
    GroupButton* m_macRow = nullptr;
    GroupButton* m_describeRow = nullptr;
    ListWidget* m_list = nullptr;
    QPushButton* m_claimButton = nullptr;
};
