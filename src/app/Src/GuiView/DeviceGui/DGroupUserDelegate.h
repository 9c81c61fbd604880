#pragma once

#include "RowDelegate.h"

// Row of a group member: head image; name; role and state, or check image.
class DGroupUserDelegate : public RowDelegate
{
    Q_OBJECT
public:
    explicit DGroupUserDelegate(QObject* parent = nullptr);
    ~DGroupUserDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Members of a group and members authorised for a device are drawn
    // alike; only their record class differs.
    template <typename Record>
    void paintMember(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
};
