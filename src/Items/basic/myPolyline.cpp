#include "myPolyline.h"

#include "ItemUtils.h"

#include <QPainter>

myPolyline::myPolyline(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsPolygonItem(parent)
{
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    setItemClassName(this, QStringLiteral("Polyline"));
}

void myPolyline::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(pen());
    painter->drawPolyline(polygon());
}

QVariant myPolyline::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsPolygonItem::itemChange(change, value);
}
