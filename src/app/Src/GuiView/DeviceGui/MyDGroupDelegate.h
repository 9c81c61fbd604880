#pragma once

#include "RowDelegate.h"

// Row of one of the account's groups: icon; name or remarks and name; role.
class MyDGroupDelegate : public RowDelegate
{
    Q_OBJECT
public:
    explicit MyDGroupDelegate(QObject* parent = nullptr);
    ~MyDGroupDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool longPressSwallowsRelease() const override { return true; }

private:
    QPixmap m_group;
};
