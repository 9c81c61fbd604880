/*
 * Specialises the authorise page for withdrawing users: submitting is left to the base, while the
 * command, the texts and the checked ids come from here.
 */
#pragma once

#include "DGroupAuthorizePage.h"

class DGroupAuthUserInfo;
class DGroupDeviceAuthUserListWidget;

// "Delete Users": the authorised members of a device whose authorisation is withdrawn.
class DGroupDeviceDelUserPage : public DGroupAuthorizePage
{
    Q_OBJECT
public:
    DGroupDeviceDelUserPage(QWidget* parent, quint64 groupId, quint64 id);

    DGroupDeviceAuthUserListWidget* listWidget() const { return m_widget; }

public slots:
    void on_btnDelUser_clicked() { submit(); }
    void on_userListBtn_clicked(DGroupAuthUserInfo* record);

protected:
    quint16 command() const override { return 0x1A36; }
    QString nothingCheckedText() const override { return tr("Please select the users to delete!"); }
    QString successText() const override { return tr("Delete users successfully!"); }
    // Gives user ids, not record pointers, so the result does not depend on the list's records
    // staying alive.
    QList<quint64> checkedIds() const override;

private:
    DGroupDeviceAuthUserListWidget* m_widget = nullptr;
};
