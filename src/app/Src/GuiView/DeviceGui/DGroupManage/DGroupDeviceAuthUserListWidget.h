/*
 * Binds the paged list template to authorised-user records with their own fetch list, model and
 * delegate, and turns its hooks into names, online states and a typed signal. The same class
 * serves the device detail page and the page that deletes users.
 */
#pragma once

#include "DGroupAuthUserInfo.h"
#include "DGroupAuthUserInfoList.h"
#include "DGroupDeviceAuthUserDelegate.h"
#include "DGroupDeviceAuthUserModel.h"
#include "TypedPagedListWidget.h"

// The members of a group authorised for one of its devices, read-only on
// the device's detail page or with check marks for withdrawing them.
class DGroupDeviceAuthUserListWidget
    : public TypedPagedListWidget<DGroupAuthUserInfo, DGroupAuthUserInfoList, DGroupDeviceAuthUserModel,
                                  DGroupDeviceAuthUserDelegate>
{
    Q_OBJECT
public:
    DGroupDeviceAuthUserListWidget(QWidget* parentPage, quint64 groupId, quint64 deviceId);
    ~DGroupDeviceAuthUserListWidget() override;

    // Fixes the height from outside; the detail page uses it to give the list the space left below
    // its rows.
    void setListHeight(int h);
    static bool lessThan(const DGroupAuthUserInfo* a, const DGroupAuthUserInfo* b);

signals:
    // record is null when only the title was refreshed. The detail page checks for that, and the
    // delete page ignores the argument.
    void signal_listButton_clicked(DGroupAuthUserInfo* record);

protected:
    QString normalTitle(int online, int total) const override;
    QString checkTitle(int selected, int total) const override;
    QString emptyTitle() const override;
    QString searchPrompt() const override;
    void copyRecords(DGroupAuthUserInfoList* list, QList<DGroupAuthUserInfo*>& into) override;
    void stamp(DGroupAuthUserInfo* record) override;
    void sortList(QList<DGroupAuthUserInfo*>& list) override;
    QString nameOf(const DGroupAuthUserInfo* record) const override { return record->userName; }
    // Only the value 1 counts as online, the same test that lessThan uses, so the order agrees
    // with this answer.
    bool isOnline(const DGroupAuthUserInfo* record) const override { return record->online == 1; }
    void emitClicked(const QModelIndex& index) override { emit signal_listButton_clicked(recordAt(index)); }
    void emitTitleRefreshed() override { emit signal_listButton_clicked(nullptr); }
    bool reportsEmptyTitle() const override { return true; }
};
