#pragma once

#include "RowDelegate.h"

// Row of a cloud device offered for a scene's connection; no long press.
class RemoteDeviceDelegate : public RowDelegate
{
    Q_OBJECT
public:
    explicit RemoteDeviceDelegate(QObject* parent = nullptr);
    ~RemoteDeviceDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool hasLongPress() const override { return false; }

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
    QPixmap m_gateway;
    QPixmap m_plc;
};
