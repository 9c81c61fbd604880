#include "DGroupDeviceAuthUserDelegate.h"

#include "DGroupAuthUserInfo.h"

DGroupDeviceAuthUserDelegate::DGroupDeviceAuthUserDelegate(QObject* parent)
    : DGroupUserDelegate(parent)
{
}

DGroupDeviceAuthUserDelegate::~DGroupDeviceAuthUserDelegate() = default;

void DGroupDeviceAuthUserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintMember<DGroupAuthUserInfo>(painter, option, index);
}
