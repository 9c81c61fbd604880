#include "DGroupUserDelDevicePage.h"

#include "ClientSession.h"
#include "DGroupAuthDevInfo.h"
#include "DGroupUserAuthDeviceListWidget.h"

DGroupUserDelDevicePage::DGroupUserDelDevicePage(QWidget* parent, quint64 groupId, quint64 id)
    : DGroupAuthorizePage(parent, groupId, id)
{
    m_widget = new DGroupUserAuthDeviceListWidget(this, groupId, id);
    connect(m_widget, &DGroupUserAuthDeviceListWidget::signal_listButton_clicked, this, &DGroupUserDelDevicePage::on_deviceListBtn_clicked);
    buildFrame(tr("Delete Device"), m_widget, tr("Confirm"));
}

void DGroupUserDelDevicePage::on_deviceListBtn_clicked(DGroupAuthDevInfo*)
{
    followSelection();
}

QList<quint64> DGroupUserDelDevicePage::checkedIds() const
{
    QList<quint64> ids;
    for (const DGroupAuthDevInfo* r : m_widget->currentList()) {
        if (r->checked)
            ids.append(r->deviceId);
    }
    return ids;
}
