#include "MyDGroupDelegate.h"

#include "DGroupInfo.h"
#include "ImageConstants.h"

#include <QPainter>

MyDGroupDelegate::MyDGroupDelegate(QObject* parent) : RowDelegate(parent), m_group(IMG_DEVICE_GROUP) {}

MyDGroupDelegate::~MyDGroupDelegate() = default;

void MyDGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* record = qobject_cast<DGroupInfo*>(index.data(Qt::UserRole).value<QObject*>());
    if (!record)
        return;
    const QRect row = option.rect;
    const int h = row.height();
    const int top = row.top();
    const int w = row.width();
    painter->save();
    fillRow(painter, row);

    painter->setPen(Qt::black);
    const QString role = roleText(record->userRole);
    const QFontMetrics metrics(painter->font());
    const int r = int(1.1 * textWidth(metrics, role));
    const int x0 = int(1.1 * h);
    const int textW = int(w - 1.1 * h - r);
    const QColor grey(0x57, 0x54, 0x54);
    if (record->remarks.trimmed().isEmpty()) {
        painter->drawText(QRect(x0, top, textW, h), Qt::AlignLeft | Qt::AlignVCenter, record->groupName);
    } else {
        painter->drawText(QRect(x0, top, textW, h / 2), Qt::AlignLeft | Qt::AlignVCenter, record->remarks);
        painter->setPen(grey);
        // Centred in a box three half-rows high, so in the lower half.
        painter->drawText(QRect(x0, top, textW, 3 * (h / 2)), Qt::AlignLeft | Qt::AlignVCenter,
                          tr("Group: ") + record->groupName);
    }
    painter->setPen(grey);
    drawRightText(painter, row, r, role);
    drawIcon(painter, row, m_group, int(0.05 * h));
    drawBottomLine(painter, row);
    painter->restore();
}
