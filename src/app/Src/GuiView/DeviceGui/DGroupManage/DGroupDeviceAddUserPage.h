/*
 * Specialises the authorise page for adding users: the base does the submitting, and this class
 * supplies the command, the texts and the checked ids.
 */
#pragma once

#include "DGroupAuthorizePage.h"

class DGroupUserInfo;
class DGroupDeviceUnAuthUserListWidget;

// "Add Users": the members of a group to authorise for one of its devices.
class DGroupDeviceAddUserPage : public DGroupAuthorizePage
{
    Q_OBJECT
public:
    DGroupDeviceAddUserPage(QWidget* parent, quint64 groupId, quint64 id);

    DGroupDeviceUnAuthUserListWidget* listWidget() const { return m_widget; }

public slots:
    void on_addUser_clicked() { submit(); }
    void on_userListBtn_clicked(DGroupUserInfo* record);

protected:
    // This code and the one in DGroupDeviceDelUserPage are what set the two requests apart; both
    // pages hand over user ids in the same form.
    quint16 command() const override { return 0x1A35; }
    QString nothingCheckedText() const override { return tr("Please select users to add!"); }
    QString successText() const override { return tr("Add users successfully!"); }
    QList<quint64> checkedIds() const override;

private:
    DGroupDeviceUnAuthUserListWidget* m_widget = nullptr;
};
