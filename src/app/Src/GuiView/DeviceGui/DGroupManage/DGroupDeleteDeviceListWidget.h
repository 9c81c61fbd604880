/*
 * Binds the paged list template to device records, their fetch list, model and delegate, and
 * answers its hooks for titles, order, names and online state. A click enters as a model index and
 * leaves as a signal that carries the record.
 */
#pragma once

#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceDelegate.h"
#include "GroupDeviceModel.h"
#include "TypedPagedListWidget.h"

// The offline devices of a group, with check marks for removing them from
// the group in one request.
class DGroupDeleteDeviceListWidget
    : public TypedPagedListWidget<DGroupDevInfo, DGroupDevInfoList, GroupDeviceModel, DGroupDeviceDelegate>
{
    Q_OBJECT
public:
    DGroupDeleteDeviceListWidget(QWidget* parentPage, quint64 groupId, quint64 secondId);
    ~DGroupDeleteDeviceListWidget() override;

signals:
    // Declared here because moc does not support signals in class templates; the base gets to it
    // through emitClicked and emitTitleRefreshed.
    void signal_listButton_clicked(DGroupDevInfo* record);

protected:
    QString normalTitle(int online, int total) const override;
    QString checkTitle(int selected, int total) const override;
    QString emptyTitle() const override;
    QString searchPrompt() const override;
    void copyRecords(DGroupDevInfoList* list, QList<DGroupDevInfo*>& into) override;
    void stamp(DGroupDevInfo* record) override;
    void sortList(QList<DGroupDevInfo*>& list) override;
    void filter(QList<DGroupDevInfo*>& list) override;
    QString nameOf(const DGroupDevInfo* record) const override { return record->deviceName; }
    bool isOnline(const DGroupDevInfo* record) const override { return record->online == 1; }
    void emitClicked(const QModelIndex& index) override { emit signal_listButton_clicked(recordAt(index)); }
    // A null record tells listeners that the title changed without a row being clicked, so they
    // must not dereference it unchecked.
    void emitTitleRefreshed() override { emit signal_listButton_clicked(nullptr); }
};
