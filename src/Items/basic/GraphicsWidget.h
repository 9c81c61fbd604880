#pragma once

#include "ItemFonts.h"

#include <QGraphicsWidget>

// Base of the widget-like screen items (views, tables, charts): a
// QGraphicsWidget with the per-language fonts of the item bases.
class GraphicsWidget : public QGraphicsWidget
{
    Q_OBJECT
    Q_PROPERTY(QByteArray i18nFonts READ i18nFonts WRITE setI18nFonts)

public:
    explicit GraphicsWidget(QGraphicsItem *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QByteArray i18nFonts() const { return m_fonts.i18nFonts(); }
    virtual QFont font() const;
    virtual void setFont(const QFont &f);
    virtual void setI18nFonts(const QByteArray &data);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    ItemFonts m_fonts;
};
