#pragma once

#include "DGroupAuthUserInfoList.h"
#include "DGroupUserDelegate.h"
#include "DGroupUserInfo.h"
#include "DGroupUserModel.h"
#include "TypedPagedListWidget.h"

// The members of a group not yet authorised for one of its devices, with
// check marks for authorising them.
class DGroupDeviceUnAuthUserListWidget
    : public TypedPagedListWidget<DGroupUserInfo, DGroupAuthUserInfoList, DGroupUserModel, DGroupUserDelegate>
{
    Q_OBJECT
public:
    DGroupDeviceUnAuthUserListWidget(QWidget* parentPage, quint64 groupId, quint64 deviceId);
    ~DGroupDeviceUnAuthUserListWidget() override;

    void setListHeight(int h);

signals:
    void signal_listButton_clicked(DGroupUserInfo* record);

protected:
    QString normalTitle(int online, int total) const override;
    QString checkTitle(int selected, int total) const override;
    QString emptyTitle() const override;
    QString searchPrompt() const override;
    void copyRecords(DGroupAuthUserInfoList* list, QList<DGroupUserInfo*>& into) override;
    void stamp(DGroupUserInfo* record) override;
    void sortList(QList<DGroupUserInfo*>& list) override;
    QString nameOf(const DGroupUserInfo* record) const override { return record->userName; }
    bool isOnline(const DGroupUserInfo* record) const override { return record->online == 1; }
    void emitClicked(const QModelIndex& index) override { emit signal_listButton_clicked(recordAt(index)); }
    void emitTitleRefreshed() override { emit signal_listButton_clicked(nullptr); }
    bool reportsEmptyTitle() const override { return true; }
};
