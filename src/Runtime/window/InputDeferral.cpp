#include "InputDeferral.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabletEvent>
#include <QThread>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A copy to deliver later; nullptr for what is no input.
QEvent *copyOf(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return new QMouseEvent(*static_cast<const QMouseEvent *>(e));
    case QEvent::Wheel:
        return new QWheelEvent(*static_cast<const QWheelEvent *>(e));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return new QKeyEvent(*static_cast<const QKeyEvent *>(e));
    case QEvent::Shortcut:
        return new QShortcutEvent(*static_cast<const QShortcutEvent *>(e));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return new QTouchEvent(*static_cast<const QTouchEvent *>(e));
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return new QTabletEvent(*static_cast<const QTabletEvent *>(e));
    case QEvent::ContextMenu:
        return new QContextMenuEvent(*static_cast<const QContextMenuEvent *>(e));
    case QEvent::InputMethod:
        return new QInputMethodEvent(*static_cast<const QInputMethodEvent *>(e));
    default:
        return nullptr;
    }
}

QWidget *widgetOf(QWindow *window)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window)
            return w;
    }
    return nullptr;
}

// The window an event for `receiver` goes to, as a widget.
QWidget *topOf(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window();
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return widgetOf(window);
    return nullptr;
}

bool isEscape(const QEvent *e)
{
    return (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
           && static_cast<const QKeyEvent *>(e)->key() == Qt::Key_Escape;
}

} // namespace

InputDeferral::InputDeferral(QObject *parent) : QObject(parent) {}

InputDeferral::~InputDeferral()
{
    watch(false);
}

void InputDeferral::watch(bool on)
{
    if (on == watching)
        return;
    watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void InputDeferral::hold()
{
    held = true;
    loopLevel = QThread::currentThread()->loopLevel();
    watch(true);
}

void InputDeferral::release()
{
    held = false;
    if (queue.empty()) {
        if (!delivering)
            watch(false);
        return;
    }
    // Delivered from the event loop, not inside what ended the run; input
    // coming meanwhile queues behind it.
    if (!deliveryAsked) {
        deliveryAsked = true;
        QMetaObject::invokeMethod(this, &InputDeferral::deliver, Qt::QueuedConnection);
    }
}

void InputDeferral::deliver()
{
    deliveryAsked = false;
    const int level = QThread::currentThread()->loopLevel();
    // A delivered click may start a run, which holds what comes meanwhile
    // behind what is still here; it ends before sendEvent returns.
    while (!held && !queue.empty()) {
        Held next = std::move(queue.front());
        queue.pop_front();
        if (!next.receiver)
            continue;
        loopLevel = level;
        if (!next.event) {
            closeAgain(next.receiver);
            continue;
        }
        const QEvent *outer = delivering;
        delivering = next.event.get();
        QCoreApplication::sendEvent(next.receiver, next.event.get());
        delivering = outer;
    }
    if (!held && queue.empty() && !delivering)
        watch(false);
}

void InputDeferral::closeAgain(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver)) {
        widget->close();
    } else if (auto *window = qobject_cast<QWindow *>(receiver)) {
        if (QWidget *w = widgetOf(window))
            w->close();
        else
            window->close();
    }
}

bool InputDeferral::loopInside() const
{
    // A dialog runs an event loop of its own until the operator answers;
    // the engine's own turns of the loop are no loop.
    return QThread::currentThread()->loopLevel() > loopLevel;
}

bool InputDeferral::takenByDialogOfTheRun(QObject *watched) const
{
    if (!loopInside())
        return false;
    if (!held)
        return true; // a dialog a delivered event opened
    QWidget *dialog = QApplication::activePopupWidget();
    if (!dialog)
        dialog = QApplication::activeModalWidget();
    if (!dialog)
        return false;
    if (auto *window = qobject_cast<QWindow *>(watched))
        return window == dialog->windowHandle();
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget == dialog || dialog->isAncestorOf(widget);
    return false;
}

void InputDeferral::keep(QObject *receiver, QEvent *copy)
{
    if (copy && copy->type() == QEvent::MouseMove && !queue.empty() && queue.back().receiver == receiver
        && queue.back().event && queue.back().event->type() == QEvent::MouseMove) {
        queue.back().event.reset(copy);
        return;
    }
    // A close is always kept: it is what the operator must have.
    if (copy && int(queue.size()) >= MaxHeld) {
        delete copy;
        return;
    }
    Held h;
    h.receiver = receiver;
    h.event.reset(copy);
    queue.push_back(std::move(h));
}

bool InputDeferral::eventFilter(QObject *watched, QEvent *event)
{
    if (event == delivering || (!held && queue.empty()))
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Close) {
        if (takenByDialogOfTheRun(watched))
            return false;
        // Refused for now: closed again once the run has ended.
        event->ignore();
        const bool again = std::any_of(queue.cbegin(), queue.cend(),
                                       [&](const Held &h) { return !h.event && h.receiver == watched; });
        if (!again)
            keep(watched, nullptr);
        if (held && event->spontaneous() && onClose)
            onClose();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        if (takenByDialogOfTheRun(watched))
            return false;
        // No shortcut fires in the middle of the run; the key is held.
        event->accept();
        return true;
    }
    std::unique_ptr<QEvent> copy(copyOf(event));
    if (!copy || takenByDialogOfTheRun(watched))
        return false;
    if (isEscape(event)) {
        QWidget *top = topOf(watched);
        if (!top || top == watched)
            return false;
        const QEvent *outer = delivering;
        delivering = copy.get();
        QCoreApplication::sendEvent(top, copy.get());
        delivering = outer;
        return true;
    }
    keep(watched, copy.release());
    return true;
}
