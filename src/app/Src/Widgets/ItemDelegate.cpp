/*
 * Draws account rows with a delete icon at the right and reacts to the mouse over them. Painting
 * and hit testing share iconRect, so the visible icon and the clickable area stay the same. A
 * click sets deletePending, which mutes this handling until the owner clears the flag, as nothing
 * in this class does.
 */
#include "ItemDelegate.h"

#include "ImageConstants.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

ItemDelegate::ItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

ItemDelegate::~ItemDelegate()
{
    // The override cursor belongs to the whole application and would outlive the delegate.
    releaseCursor();
}

// The icon is a square centred vertically. A row 200 wide and 29 high gives b = 10, a side of 15,
// a left edge at 180 and a top offset of 7, leaving 5 pixels at the right. Rows up to 10 high get
// no icon.
QRect ItemDelegate::iconRect(const QRect& r)
{
    const int b = (r.height() - 9) / 2;
    if (b <= 0)
        return QRect();
    const int s = static_cast<int>(b * 1.5);
    const int top = r.y() + static_cast<int>((r.height() - b * 1.5) * 0.5);
    return QRect(r.x() + r.width() - 2 * b, top, s, s);
}

QRect ItemDelegate::textRect(const QRect& r)
{
    // Leaves out a strip as wide as the row is high: for 200 by 29 the text ends before 171 and
    // the icon starts at 180.
    return QRect(0, r.y(), r.width() - r.height(), r.height());
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    // Without this the style would draw a focus frame around the current row.
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
    const QRect icon = iconRect(option.rect);
    if (!icon.isEmpty()) {
        const QPixmap pic(IMG_DELETE_ACCOUNT);
        painter->drawPixmap(icon, pic, pic.rect());
    }
}

void ItemDelegate::setCursorShape(Qt::CursorShape shape)
{
    // One override cursor of our own at most: replace, never stack.
    if (m_cursorSet)
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
    m_cursorSet = true;
}

void ItemDelegate::releaseCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

bool ItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!deletePending) {
        const QRect icon = iconRect(option.rect);
        const QRect text = textRect(option.rect);
        bool handled = false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            const auto* me = static_cast<QMouseEvent*>(event);
            const QPoint pos = me->localPos().toPoint();
            if (event->type() == QEvent::MouseButtonPress && icon.contains(pos)) {
                // Set before the signal, because a directly connected slot may open a dialog and
                // let more mouse events in while it runs.
                deletePending = true;
                emit deleteItem(index);
                setCursorShape(Qt::ArrowCursor);
                handled = true;
            } else if (event->type() == QEvent::MouseMove && text.contains(pos)) {
                setCursorShape(Qt::ArrowCursor);
                // Converted so that an account name containing markup is shown literally instead
                // of being read as rich text.
                QToolTip::showText(me->globalPos(), Qt::convertFromPlainText(index.data(Qt::DisplayRole).toString()));
                handled = true;
            } else if (event->type() == QEvent::MouseMove && icon.contains(pos)) {
                setCursorShape(Qt::PointingHandCursor);
                QToolTip::showText(me->globalPos(), tr("Delete Account"));
                handled = true;
            }
        }
        // Covers the gap between text and icon as well as other event types, so the hand cursor
        // does not linger.
        if (!handled)
            setCursorShape(Qt::ArrowCursor);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
