#include "DGroupUserDelegate.h"

#include "DGroupAuthUserInfo.h"
#include "DGroupUserInfo.h"
#include "ImageConstants.h"

#include <QPainter>

DGroupUserDelegate::DGroupUserDelegate(QObject* parent)
    : RowDelegate(parent), m_checked(IMG_SELECT_SUBMIT), m_unchecked(IMG_SELECT_CANCEL)
{
}

DGroupUserDelegate::~DGroupUserDelegate() = default;

void DGroupUserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintMember<DGroupUserInfo>(painter, option, index);
}

template <typename Record>
void DGroupUserDelegate::paintMember(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* record = qobject_cast<Record*>(index.data(Qt::UserRole).value<QObject*>());
    if (!record)
        return;
    const QRect row = option.rect;
    const int h = row.height();
    const int top = row.top();
    const int w = row.width();
    painter->save();
    fillRow(painter, row);
    // The head image may change at any time, so it is read on every paint.
    drawIcon(painter, row, QPixmap(userHeadImagePath(record->headImageId, record->userId)), int(0.05 * h));

    painter->setPen(Qt::black);
    const QString role = roleText(record->userRole);
    QString state;
    if (record->online == 1) {
        state = tr("[Online]");
        painter->setPen(Qt::blue);
    } else {
        state = tr("[Offline]");
        painter->setPen(Qt::black);
    }
    const int m = record->viewMode;
    const QString right = (m == 1 || m == 2) ? role : role + QLatin1Char('\n') + state;
    const QFontMetrics metrics(painter->font());
    const int r = qMax(textWidth(metrics, tr("[Offline]")), textWidth(metrics, role));
    const int available = int(w - 1.2 * h - r);
    painter->drawText(QRect(int(1.1 * h), top, available, h), Qt::AlignLeft | Qt::AlignVCenter,
                      wrapName(record->userName, available, metrics));
    if ((m == 4 || m == 5) && record->checkable)
        drawCheck(painter, row, record->checked ? m_checked : m_unchecked);
    else
        drawRightText(painter, row, r, right);
    drawBottomLine(painter, row);
    painter->restore();
}

template void DGroupUserDelegate::paintMember<DGroupUserInfo>(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const;
template void DGroupUserDelegate::paintMember<DGroupAuthUserInfo>(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const;
