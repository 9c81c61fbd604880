#pragma once

#include "MyDeviceDelegate.h"
#include "MyDeviceInfo.h"
#include "MyDeviceInfoList.h"
#include "MyDeviceModel.h"
#include "TypedPagedListWidget.h"

// The account's devices with check marks, for removing several at once.
class MyDeviceRemoveListWidget
    : public TypedPagedListWidget<MyDeviceInfo, MyDeviceInfoList, MyDeviceModel, MyDeviceDelegate>
{
    Q_OBJECT
public:
    MyDeviceRemoveListWidget(QWidget* parentPage, quint64 firstId, quint64 secondId);
    ~MyDeviceRemoveListWidget() override;

    // Online first, then by group name as stored, then by lower-cased name.
    static bool lessThan(const MyDeviceInfo* a, const MyDeviceInfo* b);

signals:
    void signal_listButton_clicked(MyDeviceInfo* record);

protected:
    QString normalTitle(int online, int total) const override;
    QString checkTitle(int selected, int total) const override;
    QString emptyTitle() const override;
    QString searchPrompt() const override;
    void copyRecords(MyDeviceInfoList* list, QList<MyDeviceInfo*>& into) override;
    void stamp(MyDeviceInfo* record) override;
    void sortList(QList<MyDeviceInfo*>& list) override;
    QString nameOf(const MyDeviceInfo* record) const override { return record->deviceName; }
    bool isOnline(const MyDeviceInfo* record) const override { return record->online == 1; }
    void emitClicked(const QModelIndex& index) override;
    void emitTitleRefreshed() override { emit signal_listButton_clicked(nullptr); }
};
