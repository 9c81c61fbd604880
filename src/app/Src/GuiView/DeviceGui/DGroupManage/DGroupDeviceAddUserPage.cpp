/*
 * Fills the shared authorise page with a list of group members who are not yet authorised for the
 * device. Each list signal makes the base follow the selection, and checkedIds hands over the user
 * ids to submit.
 */
#include "DGroupDeviceAddUserPage.h"

#include "ClientSession.h"
#include "DGroupUserInfo.h"
#include "DGroupDeviceUnAuthUserListWidget.h"

// The list must exist before buildFrame, which takes it as an argument.
DGroupDeviceAddUserPage::DGroupDeviceAddUserPage(QWidget* parent, quint64 groupId, quint64 id)
    : DGroupAuthorizePage(parent, groupId, id)
{
    m_widget = new DGroupDeviceUnAuthUserListWidget(this, groupId, id);
    connectQueued(m_widget, SIGNAL(signal_listButton_clicked(DGroupUserInfo*)), this,
                  SLOT(on_userListBtn_clicked(DGroupUserInfo*)));
    buildFrame(tr("Add Users"), m_widget, tr("Confirm"));
}

void DGroupDeviceAddUserPage::on_userListBtn_clicked(DGroupUserInfo*)
{
    followSelection();
}

// Reads the check marks afresh on each call; with nothing checked the result is an empty list.
QList<quint64> DGroupDeviceAddUserPage::checkedIds() const
{
    QList<quint64> ids;
    for (const DGroupUserInfo* r : m_widget->currentList()) {
        if (r->checked)
            ids.append(r->userId);
    }
    return ids;
}
