#include "GraphicsWidget.h"

#include "ItemUtils.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

GraphicsWidget::GraphicsWidget(QGraphicsItem *parent, Qt::WindowFlags flags)
    : QGraphicsWidget(parent, flags)
{
    setItemClassName(this, QStringLiteral("GraphicsWidget"));
}

QFont GraphicsWidget::font() const
{
    return m_fonts.font(this);
}

void GraphicsWidget::setFont(const QFont &f)
{
    m_fonts.setFont(f);
}

void GraphicsWidget::setI18nFonts(const QByteArray &data)
{
    m_fonts.setI18nFonts(data);
}

void GraphicsWidget::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->ignore();
}

// The widget's own handlers would grab and route events as a widget does;
// screen items want the plain item handling.
void GraphicsWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event);
}

void GraphicsWidget::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseMoveEvent(event);
}

void GraphicsWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
}

void GraphicsWidget::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
}

void GraphicsWidget::keyPressEvent(QKeyEvent *event)
{
    QGraphicsItem::keyPressEvent(event);
}

void GraphicsWidget::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsItem::keyReleaseEvent(event);
}

void GraphicsWidget::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsItem::hoverMoveEvent(event);
}

void GraphicsWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsWidget::paint(painter, option, widget);
}

QVariant GraphicsWidget::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsWidget::itemChange(change, value);
}
