#pragma once

#include "DGroupUserDelegate.h"

// Row of a member authorised for a device, drawn like a group member.
class DGroupDeviceAuthUserDelegate : public DGroupUserDelegate
{
    Q_OBJECT
public:
    explicit DGroupDeviceAuthUserDelegate(QObject* parent = nullptr);
    ~DGroupDeviceAuthUserDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
