#pragma once

#include <QGraphicsItem>

// The 40 x 40 face of an arrow key: 1 up, 2 down, 3 left, 4 right.
class KeyArrowItem : public QGraphicsItem
{
public:
    explicit KeyArrowItem(int direction, QGraphicsItem *parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    int direction;
};
