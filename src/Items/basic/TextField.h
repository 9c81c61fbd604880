#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"

#include <QRect>

class QTimer;

// The static text of a screen, optionally framed and optionally scrolling
// like a ticker in one of four directions.
class TextField : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(bool hasFrame READ hasFrame WRITE setHasFrame)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(bool style3D READ style3D WRITE setStyle3D)
    Q_PROPERTY(int direction READ direction WRITE setDirection)
    Q_PROPERTY(bool continuous READ continuous WRITE setContinuous)
    Q_PROPERTY(int offsetSpeed READ offsetSpeed WRITE setOffsetSpeed)

public:
    enum Direction { NoDirection = 0, LeftToRight = 1, RightToLeft = 2, TopToBottom = 3, BottomToTop = 4 };
    Q_ENUM(Direction)

    explicit TextField(QGraphicsItem *parent = nullptr);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; }
    bool hasFrame() const { return m_hasFrame; }
    void setHasFrame(bool on) { m_hasFrame = on; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int w) { m_borderWidth = w; }
    bool style3D() const { return m_style3D; }
    void setStyle3D(bool on) { m_style3D = on; }
    int direction() const { return m_direction; }
    void setDirection(int d);
    bool continuous() const { return m_continuous; }
    void setContinuous(bool on) { m_continuous = on; }
    int offsetSpeed() const { return m_offsetSpeed; }
    void setOffsetSpeed(int speed);
    void restartScroll() { m_layoutDone = false; }

    // The step timer's interval for the current speed; speeds of 0 or
    // below scroll as speed 1.
    int stepInterval() const;
    const QTimer *scrollTimer() const { return m_scrollTimer; }
    QRect scrollBox() const { return m_scrollBox; }
    int pendingOffset() const { return m_pendingOffset; }
    int textHeight() const { return m_textHeight; }
    int maxLineWidth() const { return m_maxLineWidth; }
    // Measures the text when needed and moves the box by the pending offset.
    void scrollStep();

    int type() const override { return ItemType::TextField; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private slots:
    void slot_timeout();

private:
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_isTransparent = true;
    bool m_hasFrame = false;
    bool m_style3D = false;
    QColor m_borderColor = Qt::black;
    int m_borderWidth = 1;
    int m_direction = NoDirection;
    bool m_continuous = false;
    int m_offsetSpeed = 1;
    bool m_layoutDone = false;
    int m_maxLineWidth = 0;
    int m_textHeight = 0;
    QRect m_scrollBox;
    int m_pendingOffset = 0;
    QTimer *m_scrollTimer = nullptr;
};
