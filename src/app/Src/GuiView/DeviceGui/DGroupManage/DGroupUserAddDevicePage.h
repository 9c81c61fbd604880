#pragma once

#include "DGroupAuthorizePage.h"

class DGroupDevInfo;
class DGroupUserUnAuthDeviceListWidget;

// "Add Device": the devices of a group to authorise for one member.
class DGroupUserAddDevicePage : public DGroupAuthorizePage
{
    Q_OBJECT
public:
    DGroupUserAddDevicePage(QWidget* parent, quint64 groupId, quint64 id);

    DGroupUserUnAuthDeviceListWidget* listWidget() const { return m_widget; }

public slots:
    void on_addDevice_clicked() { submit(); }
    void on_listButton_clicked(DGroupDevInfo* record);

protected:
    quint16 command() const override { return 0x1A33; }
    QString nothingCheckedText() const override { return tr("Select devices, please."); }
    QString successText() const override { return tr("Add devices successfully."); }
    QList<quint64> checkedIds() const override;

private:
    DGroupUserUnAuthDeviceListWidget* m_widget = nullptr;
};
