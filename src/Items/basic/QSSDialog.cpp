/*
 * Builds a borderless dialog that draws its own raised frame and is moved by dragging: a press
 * stores the grip point, and moves shift the window by it.
 */
#include "QSSDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

QSSDialog::QSSDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // This replaces the whole flag set, so Qt::Dialog has to be named again beside the frameless
    // flag.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void QSSDialog::mousePressEvent(QMouseEvent *event)
{
    dragging = false;
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        // Keeping the distance from the window corner stops the window from jumping to the pointer
        // when the drag starts.
        dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    event->accept();
}

void QSSDialog::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() must equal the left button alone, so holding a second one pauses the drag.
    if (event->buttons() == Qt::LeftButton && dragging)
        move(event->globalPos() - dragOffset);
    event->accept();
}

void QSSDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_Raised;
    opt.rect = QRect(0, 0, width(), height());
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.frameShape = QFrame::StyledPanel;
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
}

void QSSDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
}

void QSSDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}
