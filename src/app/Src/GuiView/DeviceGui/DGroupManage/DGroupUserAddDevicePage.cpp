#include "DGroupUserAddDevicePage.h"

#include "ClientSession.h"
#include "DGroupDevInfo.h"
#include "DGroupUserUnAuthDeviceListWidget.h"

DGroupUserAddDevicePage::DGroupUserAddDevicePage(QWidget* parent, quint64 groupId, quint64 id)
    : DGroupAuthorizePage(parent, groupId, id)
{
    m_widget = new DGroupUserUnAuthDeviceListWidget(this, groupId, id);
    connect(m_widget, &DGroupUserUnAuthDeviceListWidget::signal_listButton_clicked, this, &DGroupUserAddDevicePage::on_listButton_clicked);
    buildFrame(tr("Add Device"), m_widget, tr("Confirm"));
}

void DGroupUserAddDevicePage::on_listButton_clicked(DGroupDevInfo*)
{
    followSelection();
}

QList<quint64> DGroupUserAddDevicePage::checkedIds() const
{
    QList<quint64> ids;
    for (const DGroupDevInfo* r : m_widget->currentList()) {
        if (r->checked)
            ids.append(r->deviceId);
    }
    return ids;
}
