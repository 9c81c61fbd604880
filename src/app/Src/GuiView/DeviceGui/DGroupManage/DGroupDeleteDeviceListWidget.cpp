/*
 * Supplies the device-specific steps of a paged list: titles, copying records out of the fetch
 * list, stamping, sorting and filtering, which the template base reaches through virtual hooks.
 * Sorting puts online devices first, and the filter depends on that order to strip them from the
 * front.
 */
#include "DGroupDeleteDeviceListWidget.h"

#include "DGroupDeviceListWidget.h"
#include "ScreenPara.h"

#include <algorithm>

DGroupDeleteDeviceListWidget::DGroupDeleteDeviceListWidget(QWidget* parentPage, quint64 groupId, quint64 secondId)
    : TypedPagedListWidget(parentPage, groupId, secondId, 60 * ScreenPara::instance()->scaleFactor(),
                           new DGroupDevInfoList(groupId, nullptr))
{
    // Virtual calls made while the base constructor runs do not reach this class's overrides, so
    // the title is refreshed once they do.
    updateTitle();
}

DGroupDeleteDeviceListWidget::~DGroupDeleteDeviceListWidget() = default;

QString DGroupDeleteDeviceListWidget::normalTitle(int online, int total) const
{
    return tr("Group Devices(%1/%2)").arg(online).arg(total);
}

QString DGroupDeleteDeviceListWidget::checkTitle(int selected, int total) const
{
    return tr("Remove Devices(%1/%2)").arg(selected).arg(total);
}

QString DGroupDeleteDeviceListWidget::emptyTitle() const
{
    return tr("Group Devices(%1)");
}

QString DGroupDeleteDeviceListWidget::searchPrompt() const
{
    return tr("Input device's name");
}

void DGroupDeleteDeviceListWidget::copyRecords(DGroupDevInfoList* list, QList<DGroupDevInfo*>& into)
{
    list->getDeviceList(into, list->getCount());
}

void DGroupDeleteDeviceListWidget::stamp(DGroupDevInfo* record)
{
    record->viewMode = 5;
    record->checkable = isCheckable() ? 1 : 0;
}

void DGroupDeleteDeviceListWidget::sortList(QList<DGroupDevInfo*>& list)
{
    std::sort(list.begin(), list.end(), &DGroupDeviceListWidget::lessDeviceByOnlineAndName);
}

// Stops at the first record whose online is not 1, so the list must already be in sortList order.
// With states 1, 1, 0, 0 the first two go and the last two stay. takeFirst only unlinks a record,
// hence the delete.
void DGroupDeleteDeviceListWidget::filter(QList<DGroupDevInfo*>& list)
{
    // Online devices cannot be removed: only the offline ones are offered.
    while (!list.isEmpty() && list.first()->online == 1)
        delete list.takeFirst();
}
