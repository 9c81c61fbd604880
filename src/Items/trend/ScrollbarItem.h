#pragma once

#include "AbstractItem.h"

#include <QBasicTimer>
#include <QStyle>

class QStyleOptionSlider;

// A horizontal scroll bar drawn as a graphics item, so that it can live
// inside a screen item. It steps and repeats as QScrollBar does; a thumb
// drag moves only the thumb and commits the value on release.
class ScrollbarItem : public AbstractItem
{
    Q_OBJECT
public:
    explicit ScrollbarItem(QGraphicsItem *parent = nullptr);
    ~ScrollbarItem() override;

    int value() const { return m_value; }
    int sliderPosition() const { return m_position; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int singleStep() const { return m_singleStep; }
    int pageStep() const { return m_pageStep; }
    Qt::Orientation orientation() const { return m_orientation; }
    void setRange(int min, int max);
    void setMinimum(int v);
    void setMaximum(int v);
    void setSingleStep(int step);
    void setPageStep(int step);
    void setOrientation(Qt::Orientation o);

    // The style option the bar is drawn and hit-tested with.
    void initStyleOption(QStyleOptionSlider *option, const QWidget *widget = nullptr) const;
    static QStyle *windowsStyle();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void valueChanged(int v);

public slots:
    void setValue(int v);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum Action { NoAction, SingleStepAdd, SingleStepSub, PageStepAdd, PageStepSub, ToMinimum, ToMaximum, Move };

    void activateControl(QStyle::SubControl control, int delay = 500);
    void setRepeatAction(int action, int delay = 500, int period = 50);
    void triggerAction(int action);
    void setAdjustedSliderPosition(int position);
    void setSliderPosition(int position);
    int overflowSafeAdd(int add) const;
    int pixelPosToRangeValue(int pos) const;
    int bound(int v) const { return qMax(m_minimum, qMin(m_maximum, v)); }

    int m_minimum = 0;
    int m_maximum = 10;
    int m_value = 0;
    int m_position = 0;
    int m_pageStep = 1;
    int m_singleStep = 1;
    Qt::Orientation m_orientation = Qt::Horizontal;
    QBasicTimer m_repeatTimer;
    int m_repeatAction = NoAction;
    int m_repeatPeriod = 0;
    // Non-zero while the first (delayed) repeat is pending.
    int m_repeatDelayPending = 0;
    QStyle::SubControl m_pressedControl = QStyle::SC_None;
    bool m_pointerOutside = false;
    int m_clickOffset = 0;
    int m_snapBackPosition = 0;
    int m_pressValue = -1;
    bool m_blockTracking = false;
};
