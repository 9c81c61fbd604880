#pragma once

#include <QGraphicsPolygonItem>
#include <QObject>
#include <QPen>
#include <QBrush>
#include <QTransform>
#include <QPolygon>

// A closed, filled polygon through integer points.
class myPolygon : public QObject, public QGraphicsPolygonItem
{
    Q_OBJECT
    Q_PROPERTY(QPen pen READ pen WRITE setPen)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip)
    Q_PROPERTY(double zValue READ zValue WRITE setZValue)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool isVisible READ isVisible WRITE setVisible)
    Q_PROPERTY(QTransform transform READ transform WRITE writeTransform)
    Q_PROPERTY(QPolygon points READ points WRITE setPoints)

public:
    explicit myPolygon(QGraphicsItem *parent = nullptr);
    QPolygon points() const { return polygon().toPolygon(); }
    void setPoints(const QPolygon &p) { setPolygon(QPolygonF(p)); }
    // A written transform is combined with the current one.
    void writeTransform(const QTransform &t) { setTransform(t, true); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};
