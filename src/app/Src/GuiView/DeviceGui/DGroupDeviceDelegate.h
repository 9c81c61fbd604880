#pragma once

#include "RowDelegate.h"

// Row of a group device: icon; name and MAC; state or check image.
class DGroupDeviceDelegate : public RowDelegate
{
    Q_OBJECT
public:
    explicit DGroupDeviceDelegate(QObject* parent = nullptr);
    ~DGroupDeviceDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
    QPixmap m_gateway;
    QPixmap m_plc;
};
