/*
 * Draws a line with optional arrowheads, whose ends can follow tag values. The arrowheads are
 * computed from the line and the pen and cached, so a change to either must go through
 * updateArrows before shape, boundingRect or paint use them. Tag values reach moveEnd, which turns
 * scene coordinates into the item's own and passes the new line to setLine.
 */
#include "Line.h"

#include "ItemUtils.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

namespace {
// qFuzzyCompare is relative and does not work against zero, so a zero on either side is compared
// with an absolute tolerance.
bool same(qreal a, qreal b)
{
    if (a == 0 || b == 0)
        return qAbs(a - b) <= 1e-12;
    return qFuzzyCompare(a, b);
}
} // namespace

Line::Line(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    m_pen = QPen();
    m_pen.setWidth(1);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

// Builds a triangle whose base corners are found by distance k and angle alpha either side of the
// line, seen from `far`. With a pen 2 wide, h is 8: on a line from (0, 0) to (100, 0) the base
// lies about 7.1 behind the tip, with corners 4 above and below.
QPolygonF Line::arrowHead(const QPointF &tip, const QPointF &far, const QPen &pen)
{
    const qreal l = QLineF(far, tip).length();
    // A line without length has no direction and would divide by zero. Users of the result
    // recognise the empty polygon by its size.
    if (qAbs(l) < 1e-6)
        return QPolygonF();
    const qreal h = pen.width() + 6;
    const qreal k = std::sqrt((l - 0.886 * h) * (l - 0.886 * h) + (0.5 * h) * (0.5 * h));
    const qreal alpha = std::asin(0.5 * h / k) * 57.29578;
    // asin covers only -90 to 90 degrees, so a line pointing left is mirrored: tip (0, 0) and far
    // (10, 0) give 0, corrected to 180.
    qreal theta = std::asin((tip.y() - far.y()) / l) * 57.29578;
    if (tip.x() <= far.x())
        theta = 180 - theta;
    const qreal r1 = (theta - alpha) * 0.0174533;
    const qreal r2 = (theta + alpha) * 0.0174533;
    return QPolygonF({tip, far + QPointF(k * std::cos(r1), k * std::sin(r1)),
                      far + QPointF(k * std::cos(r2), k * std::sin(r2))});
}

void Line::updateArrows()
{
    m_startArrow = arrowHead(m_line.p1(), m_line.p2(), m_pen);
    m_endArrow = arrowHead(m_line.p2(), m_line.p1(), m_pen);
}

void Line::setLine(const QLineF &l)
{
    if (same(l.x1(), m_line.x1()) && same(l.y1(), m_line.y1()) && same(l.x2(), m_line.x2())
        && same(l.y2(), m_line.y2()))
        return;
    // The scene has to hear of the change while the old bounds still hold, or it may leave traces
    // of the line behind.
    prepareGeometryChange();
    m_line = l;
    updateArrows();
    update();
}

void Line::setPen(const QPen &p)
{
    m_pen = p;
    prepareGeometryChange();
    updateArrows();
    update();
}

void Line::setLineStartStyle(int s)
{
    m_lineStartStyle = s;
    prepareGeometryChange();
    updateArrows();
    update();
}

void Line::setLineEndStyle(int s)
{
    m_lineEndStyle = s;
    prepareGeometryChange();
    updateArrows();
    update();
}

void Line::setLineEndShape(int s)
{
    m_lineEndShape = s;
    update();
}

QPainterPath Line::shape() const
{
    QPainterPath path;
    if (m_line == QLineF())
        return path;
    // The outlines count towards the shape whether or not the line's styles draw the arrowheads.
    auto edges = [&path](const QPolygonF &a) {
        if (a.size() != 3)
            return;
        for (int i = 0; i < 3; ++i) {
            path.moveTo(a.at(i));
            path.lineTo(a.at((i + 1) % 3));
        }
    };
    edges(m_startArrow);
    path.moveTo(m_line.p1());
    path.lineTo(m_line.p2());
    edges(m_endArrow);
    QPainterPathStroker stroker;
    stroker.setCapStyle(m_pen.capStyle());
    stroker.setJoinStyle(m_pen.joinStyle());
    stroker.setMiterLimit(m_pen.miterLimit());
    // The stroker turns a width of 0 into 1, so a tiny width stands in for it.
    stroker.setWidth(m_pen.widthF() <= 0 ? 0.00000001 : m_pen.widthF());
    QPainterPath widened = stroker.createStroke(path);
    widened.addPath(path);
    return widened;
}

QRectF Line::boundingRect() const
{
    if (m_pen.widthF() != 0)
        return shape().controlPointRect();
    return QRectF(m_line.p1(), m_line.p2()).normalized();
}

void Line::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen drawn = m_pen;
    // Other values keep the cap style of the pen itself.
    if (m_lineEndShape == 0)
        drawn.setCapStyle(Qt::FlatCap);
    else if (m_lineEndShape == 1)
        drawn.setCapStyle(Qt::RoundCap);
    if (m_isDynamic && m_pen.width() == 0) {
        drawn.setWidth(1);
        QPen stored = m_pen;
        stored.setWidth(1);
        setPen(stored);
    }
    painter->setPen(drawn);
    painter->drawLine(m_line);
    // Only style 1 draws an arrowhead. Its outline is solid even when the line is dashed.
    auto arrow = [this, painter](int style, const QPolygonF &a) {
        if (style != 1 || a.size() != 3)
            return;
        painter->save();
        QPen p = m_pen;
        p.setJoinStyle(Qt::RoundJoin);
        p.setStyle(Qt::SolidLine);
        painter->setPen(p);
        QPainterPath path;
        path.addPolygon(a);
        path.closeSubpath();
        painter->drawPath(path);
        painter->fillPath(path, p.brush());
        painter->restore();
    };
    arrow(m_lineStartStyle, m_startArrow);
    arrow(m_lineEndStyle, m_endArrow);
}

void Line::moveEnd(bool second, bool xCoordinate, const QVariant &value)
{
    if (inInactiveScene())
        return;
    if (!m_isDynamic) {
        stopListeningToSender();
        return;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A value that is not a number leaves the line where it is.
    if (!ok)
        return;
    // Tag values are scene coordinates. The end is taken to the scene, one coordinate is replaced,
    // and the point is taken back, so the other scene coordinate holds even if the item is
    // rotated. For an unrotated item at x 50, a value of 80 gives 30.
    QPointF p = mapToScene(second ? m_line.p2() : m_line.p1());
    if (xCoordinate)
        p.setX(d);
    else
        p.setY(d);
    p = mapFromScene(p);
    setLine(second ? QLineF(m_line.p1(), p) : QLineF(p, m_line.p2()));
}

void Line::slot_x1TagValueChanged(const QVariant &value, int) { moveEnd(false, true, value); }
void Line::slot_y1TagValueChanged(const QVariant &value, int) { moveEnd(false, false, value); }
void Line::slot_x2TagValueChanged(const QVariant &value, int) { moveEnd(true, true, value); }
void Line::slot_y2TagValueChanged(const QVariant &value, int) { moveEnd(true, false, value); }

QVariant Line::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The returned point replaces the proposed one, so a move past the scene's edge stops at the
    // edge.
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return AbstractItem::itemChange(change, value);
}
