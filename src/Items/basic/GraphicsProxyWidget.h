#pragma once

#include "ItemFonts.h"

#include <QGraphicsProxyWidget>

// Places a widget-based screen item into the scene and gives the hosted
// widget the runtime's per-language font.
class GraphicsProxyWidget : public QGraphicsProxyWidget
{
    Q_OBJECT
    Q_PROPERTY(QByteArray i18nFonts READ i18nFonts WRITE setI18nFonts)

public:
    explicit GraphicsProxyWidget(QGraphicsItem *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QByteArray i18nFonts() const { return m_fonts.i18nFonts(); }
    virtual QFont font() const;
    virtual void setFont(const QFont &f);
    virtual void setI18nFonts(const QByteArray &data);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The hosted widget and this item's cache each keep a picture of the
    // item's size, which the screen file sets: held to ItemPicture's bound.
    void setGeometry(const QRectF &rect) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    ItemFonts m_fonts;
};
