#pragma once

#include "DGroupAuthDevInfo.h"
#include "DGroupAuthDevInfoList.h"
#include "GroupUserAuthDeviceDelegate.h"
#include "GroupUserAuthDeviceModel.h"
#include "TypedPagedListWidget.h"

// The devices one member of a group is authorised for: read-only and kept
// up to date on the member's detail page, with check marks for withdrawing.
class DGroupUserAuthDeviceListWidget
    : public TypedPagedListWidget<DGroupAuthDevInfo, DGroupAuthDevInfoList, GroupUserAuthDeviceModel,
                                  GroupUserAuthDeviceDelegate>
{
    Q_OBJECT
public:
    DGroupUserAuthDeviceListWidget(QWidget* parentPage, quint64 groupId, quint64 userId);
    ~DGroupUserAuthDeviceListWidget() override;

    void setListHeight(int h);
    // Fetches again; asked while a fetch runs, it runs once after it.
    void refresh();
    void removeDevices(const QList<quint64>& deviceIds);

    static bool lessThan(const DGroupAuthDevInfo* a, const DGroupAuthDevInfo* b);

signals:
    void signal_listButton_clicked(DGroupAuthDevInfo* record);

protected:
    QString normalTitle(int online, int total) const override;
    QString checkTitle(int selected, int total) const override;
    QString emptyTitle() const override;
    QString searchPrompt() const override;
    void copyRecords(DGroupAuthDevInfoList* list, QList<DGroupAuthDevInfo*>& into) override;
    void stamp(DGroupAuthDevInfo* record) override;
    void sortList(QList<DGroupAuthDevInfo*>& list) override;
    QString nameOf(const DGroupAuthDevInfo* record) const override { return record->deviceName; }
    bool isOnline(const DGroupAuthDevInfo* record) const override { return record->online == 1; }
    void emitClicked(const QModelIndex& index) override;
    void emitTitleRefreshed() override { emit signal_listButton_clicked(nullptr); }
    int sliderRows() const override { return 7; }

private:
    void runPendingRefresh();

    bool m_refreshAgain = false;
};
