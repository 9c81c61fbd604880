/*
 * Feeds the base list with the devices that a member still lacks. Two lists take part: the group's
 * devices, owned here, and the member's authorisations, handed to the base, which also does the
 * split. The base calls the overrides below to fetch, copy, stamp, sort and title the records.
 */
#include "DGroupUserUnAuthDeviceListWidget.h"

#include "DGroupDevInfoList.h"
#include "DGroupDeviceListWidget.h"
#include "DGroupUserInfo.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"

#include <QPointer>

#include <algorithm>

DGroupUserUnAuthDeviceListWidget::DGroupUserUnAuthDeviceListWidget(QWidget* parentPage, quint64 groupId,
                                                                   quint64 userId)
    : TypedPagedListWidget(parentPage, groupId, userId, 60 * ScreenPara::instance()->scaleFactor(),
                           new DGroupAuthDevInfoList(groupId, userId, nullptr)),
      m_devices(new DGroupDevInfoList(groupId, nullptr))
{
    DGroupUserInfo member;
    member.loadFromDB(groupId, userId);
    m_memberName = member.userName;
    // Repeated here because the title may name the member, whose name was only just loaded.
    updateTitle();
}

DGroupUserUnAuthDeviceListWidget::~DGroupUserUnAuthDeviceListWidget()
{
    RetiredListRegistry::retire(m_devices);
    m_devices = nullptr;
}

void DGroupUserUnAuthDeviceListWidget::setListHeight(int h)
{
    // Zero or a negative height leaves the present height in place.
    if (h > 0)
        setFixedHeight(h);
}

void DGroupUserUnAuthDeviceListWidget::fetch()
{
    if (!m_devices)
        return;
    // Updating the first list may run handlers that delete this widget; the guard turns null then,
    // and no member may be touched afterwards.
    QPointer<DGroupUserUnAuthDeviceListWidget> self(this);
    m_devices->updateList();
    if (!self || !listObject())
        return;
    listObject()->updateList();
}

QString DGroupUserUnAuthDeviceListWidget::normalTitle(int, int total) const
{
    // Shows the marked devices instead of the online ones, so with 2 of 9 marked it reads (2/9),
    // as in check mode.
    return tr("Add Devices(%1/%2)").arg(selectedCount()).arg(total);
}

QString DGroupUserUnAuthDeviceListWidget::checkTitle(int selected, int total) const
{
    return tr("Add Devices(%1/%2)").arg(selected).arg(total);
}

QString DGroupUserUnAuthDeviceListWidget::emptyTitle() const
{
    // The count fills the remaining place marker.
    return tr("Add Devices(%2) for User %1").arg(m_memberName);
}

QString DGroupUserUnAuthDeviceListWidget::searchPrompt() const
{
    return tr("Input device's name");
}

void DGroupUserUnAuthDeviceListWidget::copyRecords(DGroupAuthDevInfoList* list, QList<DGroupDevInfo*>& into)
{
    list->getUnAuthDeviceList(into, quint16(list->getUnAuthDeviceCount()));
}

void DGroupUserUnAuthDeviceListWidget::stamp(DGroupDevInfo* record)
{
    record->viewMode = 3;
    // New records take over the current check state, so a reload keeps the check marks available.
    record->checkable = isCheckable() ? 1 : 0;
}

void DGroupUserUnAuthDeviceListWidget::sortList(QList<DGroupDevInfo*>& list)
{
    std::sort(list.begin(), list.end(), &DGroupDeviceListWidget::lessDeviceByOnlineAndName);
}
