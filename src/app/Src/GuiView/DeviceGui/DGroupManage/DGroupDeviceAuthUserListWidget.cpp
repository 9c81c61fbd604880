/*
 * Supplies the authorised-user steps of a paged list: titles, copying records from the fetch list,
 * stamping and sorting. The fetch list is created for one group and device pair and handed to the
 * template base, which calls the overrides here.
 */
#include "DGroupDeviceAuthUserListWidget.h"

#include "ScreenPara.h"

#include <algorithm>

DGroupDeviceAuthUserListWidget::DGroupDeviceAuthUserListWidget(QWidget* parentPage, quint64 groupId,
                                                               quint64 deviceId)
    : TypedPagedListWidget(parentPage, groupId, deviceId, 60 * ScreenPara::instance()->scaleFactor(),
                           new DGroupAuthUserInfoList(groupId, deviceId, nullptr))
{
    updateTitle();
}

DGroupDeviceAuthUserListWidget::~DGroupDeviceAuthUserListWidget() = default;

// A height of zero or less is ignored and the current height stays, so a caller may pass a
// computed remainder that has run out.
void DGroupDeviceAuthUserListWidget::setListHeight(int h)
{
    if (h > 0)
        setFixedHeight(h);
}

// Online users come first, then names compared without regard to case. Online "bob", offline
// "Alice" and online "adam" sort as adam, bob, Alice. Equal entries give false both ways, as
// std::sort requires.
bool DGroupDeviceAuthUserListWidget::lessThan(const DGroupAuthUserInfo* a, const DGroupAuthUserInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    return a->userName.toLower() < b->userName.toLower();
}

QString DGroupDeviceAuthUserListWidget::normalTitle(int online, int total) const
{
    return tr("Belongs to the user(%1/%2)").arg(online).arg(total);
}

QString DGroupDeviceAuthUserListWidget::checkTitle(int selected, int total) const
{
    return tr("Belongs to the user(%1/%2)").arg(selected).arg(total);
}

QString DGroupDeviceAuthUserListWidget::emptyTitle() const
{
    return tr("Belongs to the users(%1/%2)").arg(0);
}

QString DGroupDeviceAuthUserListWidget::searchPrompt() const
{
    return tr("Input the user's name");
}

void DGroupDeviceAuthUserListWidget::copyRecords(DGroupAuthUserInfoList* list, QList<DGroupAuthUserInfo*>& into)
{
    list->getAuthUserList(into, quint16(list->getAuthUserCount()));
}

// checkable is a snapshot of the list's setting, so records stamped before a change of that
// setting keep the old value until they are stamped again.
void DGroupDeviceAuthUserListWidget::stamp(DGroupAuthUserInfo* record)
{
    record->viewMode = 4;
    record->checkable = isCheckable() ? 1 : 0;
}

void DGroupDeviceAuthUserListWidget::sortList(QList<DGroupAuthUserInfo*>& list)
{
    std::sort(list.begin(), list.end(), &DGroupDeviceAuthUserListWidget::lessThan);
}
