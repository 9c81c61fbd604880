#include "KeyArrowItem.h"

#include <QCursor>
#include <QPainter>
#include <QPolygonF>

KeyArrowItem::KeyArrowItem(int direction, QGraphicsItem *parent) : QGraphicsItem(parent), direction(direction)
{
    setCursor(Qt::ForbiddenCursor);
}

QRectF KeyArrowItem::boundingRect() const
{
    return QRectF(-20, -20, 40, 40);
}

void KeyArrowItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::darkGray);
    painter->drawRect(QRectF(-20, -20, 40, 40));
    painter->setFont(QFont(QStringLiteral("fangsong"), 10));
    QPolygonF arrow;
    switch (direction) {
    case 1:
        arrow << QPointF(-10, 10) << QPointF(10, 10) << QPointF(0, -10);
        break;
    case 2:
        arrow << QPointF(-10, -10) << QPointF(10, -10) << QPointF(0, 10);
        break;
    case 3:
        arrow << QPointF(10, 10) << QPointF(10, -10) << QPointF(-10, 0);
        break;
    case 4:
        arrow << QPointF(-10, -10) << QPointF(-10, 10) << QPointF(10, 0);
        break;
    default:
        break;
    }
    if (!arrow.isEmpty()) {
        painter->setBrush(Qt::black);
        painter->drawPolygon(arrow);
    }
    painter->restore();
}
