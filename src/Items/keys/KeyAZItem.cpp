#include "KeyAZItem.h"

#include <QCursor>
#include <QPainter>

KeyAZItem::KeyAZItem(QGraphicsItem *parent) : QGraphicsItem(parent)
{
    setCursor(Qt::ForbiddenCursor);
}

QRectF KeyAZItem::boundingRect() const
{
    return QRectF(-20, -20, 40, 40);
}

void KeyAZItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::darkGray);
    painter->drawRect(QRectF(-20, -20, 40, 40));
    painter->setFont(QFont(QStringLiteral("fangsong"), 10));
    painter->setBrush(Qt::green);
    painter->drawRect(QRectF(-17, -9, 8, 8));
    painter->drawRect(QRectF(9, -9, 8, 8));
    painter->setPen(Qt::white);
    painter->drawText(QRectF(-20, -20, 40, 40), Qt::AlignCenter, QStringLiteral("A-Z"));
    painter->restore();
}
