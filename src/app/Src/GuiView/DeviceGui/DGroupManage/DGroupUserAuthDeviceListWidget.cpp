#include "DGroupUserAuthDeviceListWidget.h"

#include "ScreenPara.h"

#include <QPointer>

#include <algorithm>

DGroupUserAuthDeviceListWidget::DGroupUserAuthDeviceListWidget(QWidget* parentPage, quint64 groupId,
                                                               quint64 userId)
    : TypedPagedListWidget(parentPage, groupId, userId, 60 * ScreenPara::instance()->scaleFactor(),
                           new DGroupAuthDevInfoList(groupId, userId, nullptr))
{
    connect(listObject(), &DGroupAuthDevInfoList::signal_updateList_finished, this,
            &DGroupUserAuthDeviceListWidget::runPendingRefresh, Qt::QueuedConnection);
    updateTitle();
}

DGroupUserAuthDeviceListWidget::~DGroupUserAuthDeviceListWidget() = default;

void DGroupUserAuthDeviceListWidget::setListHeight(int h)
{
    if (h > 0)
        setFixedHeight(h);
}

bool DGroupUserAuthDeviceListWidget::lessThan(const DGroupAuthDevInfo* a, const DGroupAuthDevInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    return a->deviceName.toLower() < b->deviceName.toLower();
}

QString DGroupUserAuthDeviceListWidget::normalTitle(int online, int total) const
{
    return tr("Owned Devices(%1/%2)").arg(online).arg(total);
}

QString DGroupUserAuthDeviceListWidget::checkTitle(int selected, int total) const
{
    return tr("Delete Devices(%1/%2)").arg(selected).arg(total);
}

QString DGroupUserAuthDeviceListWidget::emptyTitle() const
{
    return tr("Owned Devices(%1)");
}

QString DGroupUserAuthDeviceListWidget::searchPrompt() const
{
    return tr("Input device's name");
}

void DGroupUserAuthDeviceListWidget::copyRecords(DGroupAuthDevInfoList* list, QList<DGroupAuthDevInfo*>& into)
{
    list->getAuthDeviceList(into, quint16(list->getAuthDeviceCount()));
}

void DGroupUserAuthDeviceListWidget::stamp(DGroupAuthDevInfo* record)
{
    record->viewMode = 2;
    record->checkable = isCheckable() ? 1 : 0;
}

void DGroupUserAuthDeviceListWidget::sortList(QList<DGroupAuthDevInfo*>& list)
{
    std::sort(list.begin(), list.end(), &DGroupUserAuthDeviceListWidget::lessThan);
}

void DGroupUserAuthDeviceListWidget::emitClicked(const QModelIndex& index)
{
    // The list object's record, which outlives a refill of the rows.
    const DGroupAuthDevInfo* row = recordAt(index);
    DGroupAuthDevInfo* held = row && listObject() ? listObject()->getAuthDeviceHash().value(row->deviceId) : nullptr;
    emit signal_listButton_clicked(held);
}

void DGroupUserAuthDeviceListWidget::refresh()
{
    DGroupAuthDevInfoList* list = listObject();
    if (!list)
        return;
    if (!list->isIdle()) {
        m_refreshAgain = true;
        return;
    }
    m_refreshAgain = false;
    list->updateList();
}

void DGroupUserAuthDeviceListWidget::runPendingRefresh()
{
    if (m_refreshAgain)
        refresh();
}

void DGroupUserAuthDeviceListWidget::removeDevices(const QList<quint64>& deviceIds)
{
    if (isSearchMode())
        on_searchBtn_clicked();
    clearSelection();
    QList<DGroupAuthDevInfo*>& rows = mutableFullList();
    model()->setList(QList<DGroupAuthDevInfo*>());
    for (quint64 id : deviceIds) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i)->deviceId != id)
                continue;
            delete rows.takeAt(i);
            if (listObject())
                listObject()->removeAuthDevice(id);
            break;
        }
    }
    sortList(rows);
    showFullList();
    resetCoupling(rows.size());
    updateTitle();
}
