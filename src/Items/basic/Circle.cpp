#include "Circle.h"

#include "ItemUtils.h"

#include <QPainter>

Circle::Circle(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsEllipseItem(parent)
{
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    setItemClassName(this, QStringLiteral("Circle"));
}

void Circle::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->setBrush(brush());
    const int span = spanAngle();
    if (span != 0 && qAbs(span) % 5760 == 0) {
        painter->drawEllipse(rect());
        return;
    }
    switch (m_drawShape) {
    case Pie: painter->drawPie(rect(), startAngle(), span); break;
    case Arc: painter->drawArc(rect(), startAngle(), span); break;
    case Chord: painter->drawChord(rect(), startAngle(), span); break;
    default: break;
    }
}

QVariant Circle::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsEllipseItem::itemChange(change, value);
}
