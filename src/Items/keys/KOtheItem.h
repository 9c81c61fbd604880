#pragma once

#include <QGraphicsItem>
#include <QString>

// The 40 x 40 face of a text key ("FN", "SHIFT" ...).
class KOtheItem : public QGraphicsItem
{
public:
    explicit KOtheItem(const QString &text, QGraphicsItem *parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString text;
};
