#include "MyDeviceRemoveListWidget.h"

#include <algorithm>

MyDeviceRemoveListWidget::MyDeviceRemoveListWidget(QWidget* parentPage, quint64 firstId, quint64 secondId)
    : TypedPagedListWidget(parentPage, firstId, secondId, 70, new MyDeviceInfoList(nullptr))
{
    listObject()->setParent(this);
    updateTitle();
}

MyDeviceRemoveListWidget::~MyDeviceRemoveListWidget() = default;

bool MyDeviceRemoveListWidget::lessThan(const MyDeviceInfo* a, const MyDeviceInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    if (a->groupName != b->groupName)
        return a->groupName < b->groupName;
    return a->deviceName.toLower() < b->deviceName.toLower();
}

QString MyDeviceRemoveListWidget::normalTitle(int online, int total) const
{
    return tr("My Devices(%1/%2)").arg(online).arg(total);
}

QString MyDeviceRemoveListWidget::checkTitle(int selected, int total) const
{
    return tr("Remove Devices(%1/%2)").arg(selected).arg(total);
}

QString MyDeviceRemoveListWidget::emptyTitle() const
{
    return tr("My Devices(%1)");
}

QString MyDeviceRemoveListWidget::searchPrompt() const
{
    return tr("Input device's name");
}

void MyDeviceRemoveListWidget::copyRecords(MyDeviceInfoList* list, QList<MyDeviceInfo*>& into)
{
    list->getDeviceList(into, list->getCount());
}

void MyDeviceRemoveListWidget::stamp(MyDeviceInfo* record)
{
    record->viewMode = 6;
    record->checkable = isCheckable() ? 1 : 0;
    record->checked = 0;
}

void MyDeviceRemoveListWidget::sortList(QList<MyDeviceInfo*>& list)
{
    std::sort(list.begin(), list.end(), &MyDeviceRemoveListWidget::lessThan);
}

void MyDeviceRemoveListWidget::emitClicked(const QModelIndex& index)
{
    emit signal_listButton_clicked(recordAt(index));
}
