/*
 * Sets up a widget's kinetic scroller: fetches it, adjusts a copy of its properties and hands them
 * back after the gestures are registered.
 */
#include "TouchScrolling.h"

#include <QScroller>
#include <QScrollerProperties>
#include <QVariant>
#include <QWidget>

QScroller* enableTouchScrolling(QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Qt keeps one scroller per widget and creates it on first request, so calling this again for
    // the same widget adjusts the same object.
    QScroller* scroller = QScroller::scroller(widget);
    QScrollerProperties props = scroller->scrollerProperties();
    // The top of the range: a drag is held to its dominant axis at any angle.
    props.setScrollMetric(QScrollerProperties::AxisLockThreshold, 1.0);
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    props.setScrollMetric(QScrollerProperties::SnapPositionRatio, 0.33);
    props.setScrollMetric(QScrollerProperties::SnapTime, 0.1);
    props.setScrollMetric(QScrollerProperties::FrameRate,
                          QVariant::fromValue(QScrollerProperties::Fps60));
    props.setScrollMetric(QScrollerProperties::DragVelocitySmoothingFactor, 0);
    props.setScrollMetric(QScrollerProperties::MaximumClickThroughVelocity, 0);
    props.setScrollMetric(QScrollerProperties::AcceleratingFlickMaximumTime, 1.0);
    props.setScrollMetric(QScrollerProperties::AcceleratingFlickSpeedupFactor, 1.2);
    props.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.1);
    props.setScrollMetric(QScrollerProperties::MinimumVelocity, 0);
    props.setScrollMetric(QScrollerProperties::MaximumVelocity, 0.12);
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.33);
    // Overshoot is a fraction of the view: with one 400 pixels high, a drag may pass the end by 80
    // and a flick by 40.
    props.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.2);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    // In metres, so a press must move 3 mm before it counts as a drag.
    props.setScrollMetric(QScrollerProperties::DragStartDistance, 0.003);
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    QScroller::grabGesture(widget, QScroller::TouchGesture);
    QScroller::grabGesture(widget, QScroller::LeftMouseButtonGesture);
    // The changes above touched only a local copy and take effect here.
    scroller->setScrollerProperties(props);
    return scroller;
}
