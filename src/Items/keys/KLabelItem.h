#pragma once

#include <QGraphicsItem>
#include <QString>

// A 40 x 40 key face with up to four small labels.
class KLabelItem : public QGraphicsItem
{
public:
    explicit KLabelItem(const QString &text, QGraphicsItem *parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString text;
};
