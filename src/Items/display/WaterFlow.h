#pragma once

#include "AbstractItem.h"

#include <QPixmap>

class QTimer;

// A pipe section whose water blocks appear to move: 3 x `blockNum` cells,
// two of every three in the block colour, the gap stepping one cell per
// timer tick. A bound tag starts and stops the movement.
class WaterFlow : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QColor waterBlkFgd READ waterBlkFgd WRITE setWaterBlkFgd)
    Q_PROPERTY(QColor waterBlkBgd READ waterBlkBgd WRITE setWaterBlkBgd)
    Q_PROPERTY(QColor borderLineColor READ borderLineColor WRITE setBorderLineColor)
    Q_PROPERTY(Qt::BrushStyle brushStyle READ brushStyle WRITE setBrushStyle)
    Q_PROPERTY(bool hasBorderLine READ hasBorderLine WRITE setHasBorderLine)
    Q_PROPERTY(bool flowDirection READ flowDirection WRITE setFlowDirection)
    Q_PROPERTY(bool isHorizonal READ isHorizonal WRITE setIsHorizonal)
    Q_PROPERTY(int blockNum READ blockNum WRITE setBlockNum)
    Q_PROPERTY(int intervalTime READ intervalTime WRITE setIntervalTime)

public:
    explicit WaterFlow(QGraphicsItem *parent = nullptr);

    // Invokable: the item animation flashes the flow by exchanging them.
    Q_INVOKABLE QColor waterBlkFgd() const { return m_block.color(); }
    Q_INVOKABLE void setWaterBlkFgd(const QColor &c);
    Q_INVOKABLE QColor waterBlkBgd() const { return m_gap.color(); }
    Q_INVOKABLE void setWaterBlkBgd(const QColor &c);
    QColor borderLineColor() const { return m_borderLineColor; }
    void setBorderLineColor(const QColor &c);
    Qt::BrushStyle brushStyle() const { return m_gap.style(); }
    void setBrushStyle(Qt::BrushStyle style);
    bool hasBorderLine() const { return m_hasBorderLine; }
    void setHasBorderLine(bool on);
    bool flowDirection() const { return m_flowDirection; }
    void setFlowDirection(bool on) { m_flowDirection = on; }
    bool isHorizonal() const { return m_isHorizonal; }
    void setIsHorizonal(bool on);
    int blockNum() const { return m_blockNum; }
    void setBlockNum(int n);
    int intervalTime() const { return m_intervalTime; }
    void setIntervalTime(int ms);

    int phase() const { return m_phase; }
    bool isFlowing() const;

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void slot_tagValueChanged(const QVariant &value, int state) override;

private slots:
    void slot_update();

private:
    void markStale();

    int m_blockNum = 3;
    int m_phase = 0;
    int m_intervalTime = 1000;
    bool m_stale = true;
    bool m_hasBorderLine = true;
    bool m_flowDirection = true;
    bool m_isHorizonal = true;
    QPixmap m_overlay;
    QTimer *m_timer = nullptr;
    QBrush m_block{Qt::blue, Qt::SolidPattern};
    QBrush m_gap{Qt::white, Qt::SolidPattern};
    QColor m_borderLineColor = Qt::black;
};
