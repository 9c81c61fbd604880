#pragma once

#include <QGraphicsEllipseItem>
#include <QObject>
#include <QPen>
#include <QBrush>
#include <QTransform>
#include <QPolygon>

// An ellipse, or a pie, arc or chord of one.
class myEllipse : public QObject, public QGraphicsEllipseItem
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
    Q_PROPERTY(QRectF rect READ rect WRITE setRect)
    Q_PROPERTY(DrawShape drawShape READ drawShape WRITE setDrawShape)

public:
    explicit myEllipse(QGraphicsItem *parent = nullptr);
    enum DrawShape { Pie = 0, Arc = 1, Chord = 2 };
    Q_ENUM(DrawShape)
    DrawShape drawShape() const { return DrawShape(m_drawShape); }
    void setDrawShape(DrawShape s) { m_drawShape = s; }
    // A written transform is combined with the current one.
    void writeTransform(const QTransform &t) { setTransform(t, true); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    int m_drawShape = 0;
};
