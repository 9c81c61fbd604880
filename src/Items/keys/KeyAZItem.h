#pragma once

#include <QGraphicsItem>

// The 40 x 40 face of the letter key.
class KeyAZItem : public QGraphicsItem
{
public:
    explicit KeyAZItem(QGraphicsItem *parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
