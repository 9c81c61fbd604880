#pragma once

#include "AbstractItem.h"

#include <QColor>
#include <QStringList>

class QPixmap;
class QTimer;

// Rotary knob: a round face with a bevelled rim, a 270-degree scale with
// eleven labels and a needle. Dragging inside the face turns it, holding
// the ring outside the face steps it, keys set or step it; every change
// is written to the tag within the tag's limits.
class Knob : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QColor needleColor READ needleColor WRITE setNeedleColor)
    Q_PROPERTY(QColor arcLeftColor READ arcLeftColor WRITE setArcLeftColor)
    Q_PROPERTY(QColor arcRightColor READ arcRightColor WRITE setArcRightColor)

public:
    explicit Knob(QGraphicsItem *parent = nullptr);
    ~Knob() override;

    double minimum() const { return m_minimum; }
    void setMinimum(double v) { setRange(v, m_maximum); }
    double maximum() const { return m_maximum; }
    void setMaximum(double v) { setRange(m_minimum, v); }
    QColor needleColor() const { return m_needleColor; }
    void setNeedleColor(const QColor &c);
    QColor arcLeftColor() const { return m_arcLeftColor; }
    void setArcLeftColor(const QColor &c);
    QColor arcRightColor() const { return m_arcRightColor; }
    void setArcRightColor(const QColor &c);

    double value() const { return m_value; }
    double arcAngle() const { return m_arcAngle; }
    QStringList labels() const { return m_labels; }
    bool isRepeating() const;
    // Angle of an offset from the centre: right 0, up 90, down 270.
    static double pointerAngle(double dx, double dy);

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;

private slots:
    void slot_arcChange();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRange(double newMin, double newMax);
    void dirty();
    double angleOf(double v) const;
    double valueOf(double angle) const;
    void writeValue();
    QPoint centre() const;
    void computeLabels();
    void renderBackground(int w, int h);

    double m_minimum = 0;
    double m_maximum = 100;
    QColor m_needleColor = Qt::black;
    QColor m_arcLeftColor = Qt::white;
    QColor m_arcRightColor = QColor(172, 168, 153);

    double m_value = 0;
    double m_arcAngle = 225;
    double m_lastAngle = 0;
    // A press the operator right allowed; moves act only after one.
    bool m_pressed = false;
    bool m_ringPressed = false;
    bool m_stepClockwise = false;
    bool m_stepAnticlockwise = false;
    QStringList m_labels;
    int m_labelWidth = 0;
    int m_fontHeight = 0;
    int m_labelExtent = 0;
    QPixmap *m_background = nullptr;
    bool m_dirty = true;
    QTimer *m_timer = nullptr;
};
