#pragma once

#include "RowDelegate.h"

// Row of a device a member is authorised for, drawn like a group device.
class GroupUserAuthDeviceDelegate : public RowDelegate
{
    Q_OBJECT
public:
    explicit GroupUserAuthDeviceDelegate(QObject* parent = nullptr);
    ~GroupUserAuthDeviceDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
    QPixmap m_gateway;
    QPixmap m_plc;
};
