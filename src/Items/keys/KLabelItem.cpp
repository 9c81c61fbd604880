#include "KLabelItem.h"

#include <QPainter>

KLabelItem::KLabelItem(const QString &text, QGraphicsItem *parent) : QGraphicsItem(parent), text(text) {}

QRectF KLabelItem::boundingRect() const
{
    return QRectF(-20, -20, 40, 40);
}

void KLabelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::darkGray);
    painter->drawRect(QRectF(-20, -20, 40, 40));
    painter->setFont(QFont(QStringLiteral("fangsong"), 10));
    const struct
    {
        QRectF rect;
        QColor color;
    } places[] = {{QRectF(-20, -20, 15, 15), Qt::white},
                  {QRectF(5, -20, 15, 15), Qt::white},
                  {QRectF(-5, -7.5, 10, 15), Qt::black},
                  {QRectF(-20, 5, 15, 15), Qt::blue}};
    for (int i = 0; i < 4 && i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' '))
            continue;
        painter->setPen(places[i].color);
        painter->drawText(places[i].rect, Qt::AlignCenter, QString(text.at(i)));
    }
    painter->restore();
}
