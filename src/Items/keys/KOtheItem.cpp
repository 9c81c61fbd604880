#include "KOtheItem.h"

#include <QPainter>

KOtheItem::KOtheItem(const QString &text, QGraphicsItem *parent) : QGraphicsItem(parent), text(text) {}

QRectF KOtheItem::boundingRect() const
{
    return QRectF(-20, -20, 40, 40);
}

void KOtheItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::darkGray);
    painter->drawRect(QRectF(-20, -20, 40, 40));
    painter->setFont(QFont(QStringLiteral("fangsong"), 10));
    const QColor color = text == QLatin1String("FN") ? QColor(Qt::blue)
                         : text == QLatin1String("SHIFT") ? QColor(Qt::white)
                                                          : QColor(Qt::black);
    painter->setPen(color);
    painter->drawText(QRectF(-20, -20, 40, 40), Qt::AlignCenter, text);
    painter->restore();
}
