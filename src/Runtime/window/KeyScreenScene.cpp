/*
 * Paints the device frame in layers and translates left clicks on key items into events for the
 * screen shown in screenView. keyAt turns a position into a key name; the press and release
 * handlers pass that name to the screen's soft keys and post a FrameKeyEvent for the keys that
 * have a Qt key code here. A key posted on press is posted again by the matching branch of the
 * release handler, so the two have to change together.
 */
#include "KeyScreenScene.h"

#include "FrameKeyEvent.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>

KeyScreenScene::KeyScreenScene(QGraphicsView *screenView, QObject *parent)
    : QGraphicsScene(parent), screenView(screenView)
{
    setBackgroundBrush(QColor(192, 192, 192));
}

// Later fills paint over earlier ones, so the order runs from the outside in: the exposed area,
// the scene, the paint rectangle, the screen rectangle.
void KeyScreenScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    const auto fill = [painter](const QRectF &r, const QPen &pen, const QColor &brush) {
        painter->save();
        painter->setPen(pen);
        painter->setBrush(brush);
        painter->drawRect(r);
        painter->restore();
    };
    fill(rect, Qt::NoPen, QColor(92, 92, 129));
    fill(sceneRect(), QPen(Qt::black), QColor(182, 182, 180));
    fill(m_paintRect, Qt::NoPen, QColor(201, 230, 234));
    fill(m_screenRect, QPen(Qt::white), QColor(192, 192, 192));
}

QString KeyScreenScene::keyAt(const QPointF &scenePos) const
{
    QGraphicsView *view = getRuntimeView();
    // itemAt needs the view's transform for items that ignore transformations; without a view the
    // identity is used.
    QGraphicsItem *item = itemAt(scenePos, view ? view->transform() : QTransform());
    if (!item || item->type() != ItemType::KeyItem)
        return QString();
    QObject *object = graphicsItemToObject(item);
    return object ? object->property("keyText").toString() : QString();
}

ScreenScene *KeyScreenScene::target() const
{
    return screenView ? qobject_cast<ScreenScene *>(screenView->scene()) : nullptr;
}

// postEvent queues the event and takes ownership of it, so it is handled after the mouse handler
// has returned. With neither a receiver nor a current screen, no event is created.
void KeyScreenScene::post(QEvent::Type type, int key, const QString &name, QObject *receiver) const
{
    if (!receiver)
        receiver = target();
    if (receiver)
        QCoreApplication::postEvent(receiver, new FrameKeyEvent(type, key, name));
}

// The first visible dialog among the top-level windows gets Escape before the screen does.
QObject *KeyScreenScene::escapeReceiver() const
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QDialog") && w->isVisible())
            return w;
    }
    return target();
}

void KeyScreenScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QString name = event->button() == Qt::LeftButton ? keyAt(event->scenePos()) : QString();
    if (name.isEmpty()) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    // Enter ends here, before the soft keys and the base handler, and is posted with an empty
    // name.
    if (name == QLatin1String("Enter")) {
        post(QEvent::KeyPress, Qt::Key_Enter, QString());
        return;
    }
    // Stays false when there is no screen, so the key then still gets its normal press handling.
    bool refused = false;
    if (ScreenScene *screen = target())
        screen->pressSoftKeys(name, &refused);
    const int type = getHMIDeviceType();
    const bool keyDevice = type == 1 || type == 3;
    // One frame key has two meanings: Num Lock on device types 1 and 3, Scroll Lock on type 2.
    // Other types post nothing for it.
    if (name == QLatin1String("NumLock")) {
        if (keyDevice)
            post(QEvent::KeyPress, Qt::Key_NumLock, name);
        else if (type == 2)
            post(QEvent::KeyPress, Qt::Key_ScrollLock, name);
    } else if (name == QLatin1String("Escape")) {
        post(QEvent::KeyPress, Qt::Key_Escape, name, escapeReceiver());
    } else if (keyDevice && name == QLatin1String("Home")) {
        post(QEvent::KeyPress, Qt::Key_Home, name);
    } else if (keyDevice && name == QLatin1String("End")) {
        post(QEvent::KeyPress, Qt::Key_End, name);
    }
    // A refused key opens the logon dialog and shows no pressed look.
    if (!refused)
        QGraphicsScene::mousePressEvent(event);
}

void KeyScreenScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A double click arrives in place of the second press, so that press posted no key; its
    // release is dropped to keep releases from outnumbering presses.
    if (doubleClicked) {
        doubleClicked = false;
        return;
    }
    const QString name = keyAt(event->scenePos());
    if (name.isEmpty())
        return;
    if (name == QLatin1String("Enter")) {
        post(QEvent::KeyRelease, Qt::Key_Enter, QString());
        return;
    }
    if (ScreenScene *screen = target())
        screen->releaseSoftKeys(name);
    const int type = getHMIDeviceType();
    const bool keyDevice = type == 1 || type == 3;
    if (name == QLatin1String("NumLock")) {
        if (keyDevice)
            post(QEvent::KeyRelease, Qt::Key_NumLock, name);
        else if (type == 2)
            post(QEvent::KeyRelease, Qt::Key_ScrollLock, name);
    } else if (name == QLatin1String("Escape")) {
        post(QEvent::KeyRelease, Qt::Key_Escape, name, escapeReceiver());
    } else if (keyDevice && name == QLatin1String("Help")) {
        // Help is signalled on release only; its press goes no further than the soft keys and the
        // base handler.
        emit helpTriggered();
    } else if (keyDevice && name == QLatin1String("Home")) {
        post(QEvent::KeyRelease, Qt::Key_Home, name);
    } else if (keyDevice && name == QLatin1String("End")) {
        post(QEvent::KeyRelease, Qt::Key_End, name);
    }
}

void KeyScreenScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    doubleClicked = true;
}
