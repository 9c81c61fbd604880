#pragma once

#include "AbstractItem.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPixmap;

// Panel meter: a flat arc scale across the top of the item whose centre
// lies below it, with ticks, labels, the title along the bottom edge and
// a straight needle. The scale is cached in a pixmap.
class Meter : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QColor needleColor READ needleColor WRITE setNeedleColor)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(bool hasFrame READ hasFrame WRITE setHasFrame)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(int showMarks READ showMarks WRITE setShowMarks)

public:
    explicit Meter(QGraphicsItem *parent = nullptr);
    ~Meter() override;

    double minimum() const { return m_minimum; }
    void setMinimum(double v) { setRange(v, m_maximum); }
    double maximum() const { return m_maximum; }
    void setMaximum(double v) { setRange(m_minimum, v); }
    QColor needleColor() const { return m_needleColor; }
    void setNeedleColor(const QColor &c);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool b);
    bool hasFrame() const { return m_hasFrame; }
    void setHasFrame(bool b);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    int showMarks() const { return m_showMarks; }
    void setShowMarks(int v);

    double value() const { return m_value; }
    int divisions() const { return m_divisions; }
    double span() const { return m_span; }
    double radius() const { return m_radius; }
    // The label text a scale value gets.
    static QString labelText(double v);
    // The division count whose labels fit, for a label measure and geometry.
    int fitDivisions(const QFontMetrics &fm) const;
    QRectF labelRect(const QFontMetrics &fm, double v, double angle) const;
    // Where the needle tip is drawn, in item coordinates.
    QPointF needleTip() const;

    void setI18nFonts(const QByteArray &data) override;
    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;
    // The item animation's flashing step: pen and needle colours swap.
    void toggleFlashColor();

private:
    void setRange(double newMin, double newMax);
    void dirty();
    bool computeGeometry();
    void renderBackground();

    double m_minimum = 0;
    double m_maximum = 100;
    QColor m_needleColor = Qt::red;
    bool m_isTransparent = true;
    bool m_hasFrame = false;
    QColor m_borderColor = Qt::black;
    int m_showMarks = 2;

    double m_value = 0;
    int m_divisions = 10;
    int m_W = 0;
    int m_H = 0;
    int m_left = 0;
    int m_top = 0;
    double m_span = 120;
    double m_radius = 0;
    double m_base = 0;
    double m_tip = 0;
    double m_tick = 0;
    QPixmap *m_background = nullptr;
    bool m_dirty = true;
    QString m_fontFamily;
};
