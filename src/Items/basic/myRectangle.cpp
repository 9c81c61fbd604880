#include "myRectangle.h"

#include "ItemUtils.h"

#include <QPainter>

myRectangle::myRectangle(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsRectItem(parent)
{
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    setItemClassName(this, QStringLiteral("Rectangle"));
}

void myRectangle::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(pen());
    painter->setBrush(brush());
    if (m_drawShape != 0)
        painter->drawRoundedRect(rect(), 25, 25, Qt::RelativeSize);
    else
        painter->drawRect(rect());
}

QVariant myRectangle::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsRectItem::itemChange(change, value);
}
