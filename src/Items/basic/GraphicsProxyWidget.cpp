#include "GraphicsProxyWidget.h"

#include "ItemPicture.h"
#include "ItemUtils.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QWidget>

GraphicsProxyWidget::GraphicsProxyWidget(QGraphicsItem *parent, Qt::WindowFlags flags)
    : QGraphicsProxyWidget(parent, flags)
{
    setCacheMode(DeviceCoordinateCache);
    setItemClassName(this, QStringLiteral("GraphicsProxyWidget"));
}

QFont GraphicsProxyWidget::font() const
{
    return m_fonts.font(this);
}

void GraphicsProxyWidget::setFont(const QFont &f)
{
    m_fonts.setFont(f);
}

void GraphicsProxyWidget::setI18nFonts(const QByteArray &data)
{
    m_fonts.setI18nFonts(data);
}

void GraphicsProxyWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsProxyWidget::paint(painter, option, widget);
    if (QWidget *w = this->widget())
        w->setFont(font());
}

void GraphicsProxyWidget::setGeometry(const QRectF &rect)
{
    // Sides past the bound (or no number) are cut before they become ints.
    const auto side = [](qreal v) { return int(qBound<qreal>(0, v, ItemPicture::MaxSide)); };
    const QSize kept = ItemPicture::bounded(side(rect.width()), side(rect.height()));
    QGraphicsProxyWidget::setGeometry(
        QRectF(rect.topLeft(), QSizeF(qMin(rect.width(), qreal(kept.width())), qMin(rect.height(), qreal(kept.height())))));
}

QVariant GraphicsProxyWidget::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsProxyWidget::itemChange(change, value);
}

void GraphicsProxyWidget::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->ignore();
}
