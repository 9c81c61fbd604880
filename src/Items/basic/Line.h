/*
 * Holds the end points, pen, background colour and arrow settings of a line item and exposes them
 * as Qt properties. Each of the four coordinates has its own tag id and its own public slot taking
 * a value and a status, so one end can follow a tag while the other stays put. The arrow polygons
 * can be read but have no setter here.
 */
#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"

#include <QLineF>
#include <QPolygonF>

// A straight line, optionally with arrow heads and with end points that
// follow tags.
class Line : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QLineF line READ line WRITE setLine)
    Q_PROPERTY(QPen pen READ pen WRITE setPen)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int x1TagId READ x1TagId WRITE setX1TagId)
    Q_PROPERTY(int y1TagId READ y1TagId WRITE setY1TagId)
    Q_PROPERTY(int x2TagId READ x2TagId WRITE setX2TagId)
    Q_PROPERTY(int y2TagId READ y2TagId WRITE setY2TagId)
    Q_PROPERTY(bool isDynamic READ isDynamic WRITE setIsDynamic)
    Q_PROPERTY(int lineStartStyle READ lineStartStyle WRITE setLineStartStyle)
    Q_PROPERTY(int lineEndStyle READ lineEndStyle WRITE setLineEndStyle)
    Q_PROPERTY(int lineEndShape READ lineEndShape WRITE setLineEndShape)

public:
    explicit Line(QGraphicsItem *parent = nullptr);

    QLineF line() const { return m_line; }
    void setLine(const QLineF &l);
    QPen pen() const { return m_pen; }
    void setPen(const QPen &p);
    QColor backgroundColor() const { return m_backgroundColor; }
    // Only stores the colour and calls no update(), so the change shows at the next repaint.
    void setBackgroundColor(const QColor &c) { m_backgroundColor = c; }
    int x1TagId() const { return m_x1TagId; }
    void setX1TagId(int id) { m_x1TagId = id; }
    int y1TagId() const { return m_y1TagId; }
    void setY1TagId(int id) { m_y1TagId = id; }
    int x2TagId() const { return m_x2TagId; }
    void setX2TagId(int id) { m_x2TagId = id; }
    int y2TagId() const { return m_y2TagId; }
    void setY2TagId(int id) { m_y2TagId = id; }
    bool isDynamic() const { return m_isDynamic; }
    void setIsDynamic(bool on) { m_isDynamic = on; }
    int lineStartStyle() const { return m_lineStartStyle; }
    void setLineStartStyle(int s);
    int lineEndStyle() const { return m_lineEndStyle; }
    void setLineEndStyle(int s);
    int lineEndShape() const { return m_lineEndShape; }
    void setLineEndShape(int s);
    QPolygonF startArrow() const { return m_startArrow; }
    QPolygonF endArrow() const { return m_endArrow; }

    // The arrow triangle with its tip at `tip`, for a line from `far`.
    static QPolygonF arrowHead(const QPointF &tip, const QPointF &far, const QPen &pen);

    // The scene relies on this rectangle for repainting, so it has to cover whatever paint()
    // draws, pen width and arrow heads included.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    int type() const override { return ItemType::Line; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    // The arguments carry no hint of which coordinate is meant, hence one slot per coordinate.
    void slot_x1TagValueChanged(const QVariant &value, int status);
    void slot_y1TagValueChanged(const QVariant &value, int status);
    void slot_x2TagValueChanged(const QVariant &value, int status);
    void slot_y2TagValueChanged(const QVariant &value, int status);

protected:
    // Qt reports position changes here only while ItemSendsGeometryChanges is set on the item.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // The two flags give four combinations, one for each coordinate.
    void moveEnd(bool second, bool xCoordinate, const QVariant &value);
    void updateArrows();

    QLineF m_line;
    QPen m_pen;
    QColor m_backgroundColor = Qt::white;
    // A default polygon is empty, so a new line starts without arrow points.
    QPolygonF m_startArrow;
    QPolygonF m_endArrow;
    // The ids start at -1, which keeps an id of 0 distinct from one that was not set.
    int m_x1TagId = -1;
    int m_y1TagId = -1;
    int m_x2TagId = -1;
    int m_y2TagId = -1;
    int m_lineStartStyle = 0;
    int m_lineEndStyle = 0;
    int m_lineEndShape = 0;
    bool m_isDynamic = false;
};
