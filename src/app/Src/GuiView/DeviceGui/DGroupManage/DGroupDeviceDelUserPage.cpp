/*
 * Fills the shared authorise page with the users already authorised for the device. Each list
 * signal makes the base follow the selection, and checkedIds hands over the user ids whose
 * authorisation is to go.
 */
#include "DGroupDeviceDelUserPage.h"

#include "ClientSession.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupDeviceAuthUserListWidget.h"

DGroupDeviceDelUserPage::DGroupDeviceDelUserPage(QWidget* parent, quint64 groupId, quint64 id)
    : DGroupAuthorizePage(parent, groupId, id)
{
    m_widget = new DGroupDeviceAuthUserListWidget(this, groupId, id);
    connect(m_widget, &DGroupDeviceAuthUserListWidget::signal_listButton_clicked, this, &DGroupDeviceDelUserPage::on_userListBtn_clicked);
    buildFrame(tr("Delete Users"), m_widget, tr("Submit"));
}

// The record is ignored because it is null on title refreshes; the selection is followed in both
// cases.
void DGroupDeviceDelUserPage::on_userListBtn_clicked(DGroupAuthUserInfo*)
{
    followSelection();
}

QList<quint64> DGroupDeviceDelUserPage::checkedIds() const
{
    QList<quint64> ids;
    for (const DGroupAuthUserInfo* r : m_widget->currentList()) {
        if (r->checked)
            ids.append(r->userId);
    }
    return ids;
}
