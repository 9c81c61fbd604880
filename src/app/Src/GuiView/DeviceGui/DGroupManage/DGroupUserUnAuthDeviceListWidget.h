/*
 * Plugs the group's device records into the generic paged list, while the source list deals in
 * authorisations. The overrides supply titles, order and record details, and the base decides when
 * to call them. One signal carries both clicks and title refreshes, told apart by whether it
 * brings a record.
 */
#pragma once

#include "DGroupAuthDevInfoList.h"
#include "DGroupDevInfo.h"
#include "DGroupDeviceDelegate.h"
#include "GroupDeviceModel.h"
#include "TypedPagedListWidget.h"

class DGroupDevInfoList;

// The group's devices one member is not authorised for, with check marks
// for authorising them. The group's devices are fetched first, so that the
// split works on the devices just fetched.
class DGroupUserUnAuthDeviceListWidget
    : public TypedPagedListWidget<DGroupDevInfo, DGroupAuthDevInfoList, GroupDeviceModel, DGroupDeviceDelegate>
{
    Q_OBJECT
public:
    DGroupUserUnAuthDeviceListWidget(QWidget* parentPage, quint64 groupId, quint64 userId);
    ~DGroupUserUnAuthDeviceListWidget() override;

    void setListHeight(int h);
    DGroupDevInfoList* deviceList() const { return m_devices; }

signals:
    // The record is null when only the title was refreshed, so receivers have to check it before
    // use.
    void signal_listButton_clicked(DGroupDevInfo* record);

protected:
    void fetch() override;
    QString normalTitle(int online, int total) const override;
    QString checkTitle(int selected, int total) const override;
    QString emptyTitle() const override;
    QString searchPrompt() const override;
    void copyRecords(DGroupAuthDevInfoList* list, QList<DGroupDevInfo*>& into) override;
    void stamp(DGroupDevInfo* record) override;
    void sortList(QList<DGroupDevInfo*>& list) override;
    QString nameOf(const DGroupDevInfo* record) const override { return record->deviceName; }
    // Only the value 1 counts as online; other states count as offline.
    bool isOnline(const DGroupDevInfo* record) const override { return record->online == 1; }
    void emitClicked(const QModelIndex& index) override { emit signal_listButton_clicked(recordAt(index)); }
    void emitTitleRefreshed() override { emit signal_listButton_clicked(nullptr); }
    bool reportsEmptyTitle() const override { return true; }

private:
    // Made without a parent and handed to the registry by the destructor, as a fetch may still be
    // waiting.
    DGroupDevInfoList* m_devices = nullptr;
    QString m_memberName;
};
