#include "myPolygon.h"

#include "ItemUtils.h"

#include <QPainter>

myPolygon::myPolygon(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsPolygonItem(parent)
{
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    setItemClassName(this, QStringLiteral("Polygon"));
}

void myPolygon::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawPolygon(polygon(), fillRule());
}

QVariant myPolygon::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsPolygonItem::itemChange(change, value);
}
