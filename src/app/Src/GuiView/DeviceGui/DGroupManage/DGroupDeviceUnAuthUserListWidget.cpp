#include "DGroupDeviceUnAuthUserListWidget.h"

#include "DGroupUserListWidget.h"
#include "ScreenPara.h"

#include <QLabel>

#include <algorithm>

DGroupDeviceUnAuthUserListWidget::DGroupDeviceUnAuthUserListWidget(QWidget* parentPage, quint64 groupId,
                                                                   quint64 deviceId)
    : TypedPagedListWidget(parentPage, groupId, deviceId, 60 * ScreenPara::instance()->scaleFactor(),
                           new DGroupAuthUserInfoList(groupId, deviceId, nullptr))
{
    titleLabel()->setContentsMargins(0, 0, 0, 0);
    updateTitle();
}

DGroupDeviceUnAuthUserListWidget::~DGroupDeviceUnAuthUserListWidget() = default;

void DGroupDeviceUnAuthUserListWidget::setListHeight(int h)
{
    if (h > 0)
        setFixedHeight(h);
}

QString DGroupDeviceUnAuthUserListWidget::normalTitle(int, int total) const
{
    return tr("Add users(%1/%2)").arg(0).arg(total);
}

QString DGroupDeviceUnAuthUserListWidget::checkTitle(int selected, int total) const
{
    return tr("Add users(%1/%2)").arg(selected).arg(total);
}

QString DGroupDeviceUnAuthUserListWidget::emptyTitle() const
{
    return tr("Add users(%1/%2)").arg(0);
}

QString DGroupDeviceUnAuthUserListWidget::searchPrompt() const
{
    return tr("Input user's name");
}

void DGroupDeviceUnAuthUserListWidget::copyRecords(DGroupAuthUserInfoList* list, QList<DGroupUserInfo*>& into)
{
    list->getUnAuthUserList(into, quint16(list->getUnAuthUserCount()));
}

void DGroupDeviceUnAuthUserListWidget::stamp(DGroupUserInfo* record)
{
    record->viewMode = 5;
    record->checkable = isCheckable() ? 1 : 0;
}

void DGroupDeviceUnAuthUserListWidget::sortList(QList<DGroupUserInfo*>& list)
{
    std::sort(list.begin(), list.end(), &DGroupUserListWidget::lessMemberByOnlineAndName);
}
