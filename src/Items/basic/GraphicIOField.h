#pragma once

#include "AbstractIOField.h"
#include "ItemTypes.h"

#include <QPixmap>

// Shows a tag as one picture of a project graphic list; the operator pages
// through the pictures with the scroll bar beside them and confirms one.
class GraphicIOField : public AbstractIOField
{
    Q_OBJECT
    Q_PROPERTY(int graphListId READ graphListId WRITE setGraphListId)
    Q_PROPERTY(bool isHorizonal READ isHorizonal WRITE setIsHorizonal)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)

public:
    explicit GraphicIOField(QGraphicsItem *parent = nullptr);

    int graphListId() const { return m_graphListId; }
    void setGraphListId(int id);
    bool isHorizonal() const { return m_isHorizonal; }
    void setIsHorizonal(bool on);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; }
    QPixmap picture() const { return m_picture; }
    bool pictureIsNull() const { return m_pictureIsNull; }
    // The item rectangle without the scroll band.
    QRectF pictureArea() const;

    int indexOfValue(int value) override;
    int valueAt(int index) override;
    void setCurrentIndex(int index) override;
    bool handlesArrowKey(bool forward) const override;
    int type() const override { return ItemType::GraphicIOField; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pageForward();
    void pageBack();
    QRectF band() const;

    int m_graphListId = -1;
    bool m_isHorizonal = false;
    bool m_pictureIsNull = false;
    bool m_isTransparent = false;
    QPixmap m_picture;
};
