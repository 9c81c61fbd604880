#pragma once

#include "DGroupAuthorizePage.h"

class DGroupAuthDevInfo;
class DGroupUserAuthDeviceListWidget;

// "Delete Device": the devices a member is authorised for, to withdraw.
class DGroupUserDelDevicePage : public DGroupAuthorizePage
{
    Q_OBJECT
public:
    DGroupUserDelDevicePage(QWidget* parent, quint64 groupId, quint64 id);

    DGroupUserAuthDeviceListWidget* listWidget() const { return m_widget; }

public slots:
    void on_btnDelDevice_clicked() { submit(); }
    void on_deviceListBtn_clicked(DGroupAuthDevInfo* record);

protected:
    quint16 command() const override { return 0x1A34; }
    QString nothingCheckedText() const override { return tr("Select devices, please."); }
    QString successText() const override { return tr("Delete devices successfully."); }
    QList<quint64> checkedIds() const override;

private:
    DGroupUserAuthDeviceListWidget* m_widget = nullptr;
};
