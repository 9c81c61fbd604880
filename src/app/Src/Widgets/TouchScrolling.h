#pragma once

class QScroller;
class QWidget;

// Kinetic scrolling of a widget by touch and by left-mouse drag.
// Returns the widget's scroller, or null for a null widget.
QScroller* enableTouchScrolling(QWidget* widget);
