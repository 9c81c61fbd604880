#include "MainWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

MainWidget::MainWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Runtime"));
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    emit screenClosed();
    QWidget::closeEvent(event);
}

void MainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit sizeChanged();
}

void MainWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape
        || (event->key() == Qt::Key_F11 && (event->modifiers() & Qt::AltModifier)))
        toggleFullScreen();
}

void MainWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggleFullScreen();
}

void MainWidget::toggleFullScreen()
{
    if (isFullScreen())
        showMaximized();
    else
        showFullScreen();
}
