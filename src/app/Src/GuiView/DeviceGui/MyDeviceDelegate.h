#pragma once

#include "RowDelegate.h"

// Row of one of the account's devices: icon; name, MAC and group; state or check image.
class MyDeviceDelegate : public RowDelegate
{
    Q_OBJECT
public:
    explicit MyDeviceDelegate(QObject* parent = nullptr);
    ~MyDeviceDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool longPressSwallowsRelease() const override { return true; }

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
    QPixmap m_gateway;
    QPixmap m_plc;
};
