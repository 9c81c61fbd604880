/*
 * Shows a content widget inside a graphics scene and blocks the caller until an answer comes.
 * exec() runs a local event loop, and finish() stores the code, hides the view and ends that loop.
 */
#include "MyLogonDialog.h"

#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QScreen>

MyLogonDialog::MyLogonDialog(QWidget *parent)
    : QGraphicsView(parent)
    , loop(new QEventLoop(this))
    , contentWidget(new QWidget)
    , graphicsScene(new QGraphicsScene(this))
{
    setScene(graphicsScene);
    graphicsScene->addWidget(contentWidget);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

MyLogonDialog::~MyLogonDialog() = default;

int MyLogonDialog::exec()
{
    // Without the reset, a loop ended by other means would return the previous answer.
    result = 0;
    show();
    loop->exec();
    return result;
}

bool MyLogonDialog::isWaiting() const
{
    return loop->isRunning();
}

void MyLogonDialog::finish(int code)
{
    result = code;
    hide();
    loop->exit(code);
}

void MyLogonDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(0);
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

// Sizes the scene and the content to the viewport, with onScreen only to its part on the screen: a
// 320 pixel wide viewport with 20 pixels off the edge gives 300.
void MyLogonDialog::fitContent(bool onScreen)
{
    QRect area = viewport()->rect();
    if (onScreen && screen()) {
        const QRect visible = QRect(viewport()->mapFromGlobal(screen()->geometry().topLeft()),
                                    screen()->geometry().size());
        area = area.intersected(visible);
    }
    const QRectF sceneArea = mapToScene(area).boundingRect();
    graphicsScene->setSceneRect(QRectF(QPointF(0, 0), sceneArea.size()));
    const QRect r(QPoint(0, 0), area.size());
    contentWidget->setGeometry(r);
    contentWidget->setFixedSize(r.size());
}

void MyLogonDialog::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fitContent(false);
}

void MyLogonDialog::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // Fitted again here because the position on the screen counts only now.
    fitContent(true);
    contentWidget->setFocus();
}
