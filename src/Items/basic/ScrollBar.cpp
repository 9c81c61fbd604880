/*
 * Styles a scroll bar with 30-pixel end buttons and suggests a size to match.
 */
#include "ScrollBar.h"

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(parent)
{
    // The 30-pixel margins at both ends keep the groove clear of the buttons, which are placed in
    // that margin; change the two sizes together.
    if (orientation == Qt::Vertical)
        setStyleSheet(QStringLiteral(
            "QScrollBar::Vertical{border:0px;margin:30px 0px 30px 0px;}"
            "QScrollBar::add-line:Vertical{width:30px;height:30px;subcontrol-position:bottom;subcontrol-origin:margin;}"
            "QScrollBar::sub-line:Vertical{width:30px;height:30px;subcontrol-position:top;subcontrol-origin:margin;}"));
    else if (orientation == Qt::Horizontal)
        setStyleSheet(QStringLiteral(
            "QScrollBar::Horizontal{border:0px;margin:0px 30px 0px 30px;}"
            "QScrollBar::add-line:Horizontal{width:30px;height:30px;subcontrol-position:right;subcontrol-origin:margin;}"
            "QScrollBar::sub-line:Horizontal{width:30px;height:30px;subcontrol-position:left;subcontrol-origin:margin;}"));
}

QSize ScrollBar::sizeHint() const
{
    // Asks the bar's current orientation, not the constructor argument, so the hint stays right
    // after a scroll area sets it.
    if (orientation() == Qt::Horizontal)
        return QSize(69, 30);
    if (orientation() == Qt::Vertical)
        return QSize(30, 69);
    return QScrollBar::sizeHint();
}
