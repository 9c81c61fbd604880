/*
 * Turns the alarm view into a window inside the scene, with a title band, a frame and a visible
 * close button. The constructor sets the sizes that the base class keeps for the band and margin,
 * paintWindowFrame fills the background and has the Windows style draw the border, and Escape
 * hides the window.
 */
#include "AlarmWindow.h"

#include "AlarmButton.h"
#include "WindowsStyle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGraphicsItem>

AlarmWindow::AlarmWindow(QGraphicsItem *parent) : AlarmView(parent)
{
    setWindowFlags(Qt::Window);
    setFlags(flags() | QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    // With Qt's own frame margins at zero, the window frame has the same size as the widget, so
    // the title band and margin set below take their space from inside it.
    setWindowFrameMargins(0, 0, 0, 0);
    m_titleHeight = 32;
    m_frameMargin = 5;
    closeButton->show();
    setZValue(65535);
}

void AlarmWindow::paintWindowFrame(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const bool fill = !testAttribute(Qt::WA_OpaquePaintEvent) && !testAttribute(Qt::WA_NoSystemBackground);
    const QRectF g = windowFrameGeometry();
    const int w = qRound(g.width()), h = qRound(g.height());
    const QRect frame(0, 0, w, h);
    if (fill)
        painter->fillRect(frame, QColor(236, 233, 216));
    painter->setRenderHint(QPainter::NonCosmeticDefaultPen);
    QStyleOptionFrame opt;
    // Copies just the QStyleOption part, since the incoming option is no frame option; the line
    // widths are filled in further down.
    if (option)
        opt.QStyleOption::operator=(*option);
    initStyleOption(&opt);
    painter->setClipRect(frame, Qt::IntersectClip);
    if (hasFocus())
        opt.state |= QStyle::State_HasFocus;
    else
        opt.state &= ~QStyle::State_HasFocus;
    if (isActiveWindow())
        opt.state |= QStyle::State_Active;
    else
        opt.state &= ~QStyle::State_Active;
    // The two-point QRect constructor includes both corners. For w = 200 the rectangle runs from x
    // = -1 to 199 and is 201 wide.
    opt.rect = QRect(QPoint(-1, -1), QPoint(w - 1, h - 1));
    QStyle *style = getWindowsStyle();
    opt.lineWidth = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    opt.midLineWidth = 1;
    style->drawPrimitive(QStyle::PE_FrameWindow, &opt, painter, widget);
}

QVariant AlarmWindow::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return GraphicsWidget::itemChange(change, value);
}

void AlarmWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
    // Runs for Escape too, after the window has been hidden.
    AlarmView::keyPressEvent(event);
}
