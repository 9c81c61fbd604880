#include "UserSight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollArea>
#include <QWidget>

namespace {

// The part of `widget` not clipped away by its window or the widgets around
// it, in window coordinates; `clipper` is the first widget that cuts it.
QRect seenRect(const QWidget* widget, const QWidget** clipper = nullptr)
{
    QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        const QPoint origin = outer->isWindow() ? QPoint(0, 0) : outer->mapTo(outer->window(), QPoint(0, 0));
        const QRect before = rect;
        rect &= QRect(origin, outer->size());
        if (clipper && !*clipper && rect != before)
            *clipper = outer;
        if (outer->isWindow())
            break;
    }
    return rect;
}

// Widgets that show part of a larger content on purpose.
bool scrolls(const QWidget* w)
{
    return w && w->parentWidget() && w->parentWidget()->inherits("QAbstractScrollArea");
}

// The view a user sees `scene` in, if any.
const QGraphicsView* shownView(const QGraphicsScene* scene)
{
    if (scene)
        for (const QGraphicsView* view : scene->views())
            if (view->isVisible())
                return view;
    return nullptr;
}

QString describe(const QGraphicsItem* item)
{
    if (const QGraphicsObject* object = item->toGraphicsObject()) {
        const QString name =
            object->objectName().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(object->objectName());
        return QString::fromLatin1(object->metaObject()->className()) + name;
    }
    return QStringLiteral("an item of type %1").arg(item->type());
}

QString describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(w->objectName());
    return QString::fromLatin1(w->metaObject()->className()) + name;
}

// A user sees the screen only after the event loop has run the layout
// passes that are due; a list lays out rows inserted together in one such
// pass.
void settleLayouts()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// For a widget embedded in a screen through a proxy item: why a user
// cannot see the point `inWindow` of its window on the view of that screen.
QString embeddedObstacle(const QWidget* widget, const QPoint& inWindow)
{
    const QGraphicsProxyWidget* proxy = widget->window()->graphicsProxyWidget();
    if (!proxy)
        return QString();
    const QGraphicsView* view = shownView(proxy->scene());
    if (!view)
        return QStringLiteral("no shown view holds the screen it is embedded in");
    const QString seen = UserSight::itemObstacle(proxy, view, proxy->mapToScene(QPointF(inWindow)));
    return seen.isEmpty() ? QString() : QStringLiteral("on its screen: ") + seen;
}

} // namespace

QString UserSight::obstacle(const QWidget* widget)
{
    settleLayouts();
    if (!widget)
        return QStringLiteral("there is no widget");
    const QWidget* window = widget->window();
    if (!window->isVisible())
        return QStringLiteral("its window is not shown");
    if (!widget->isVisible()) {
        for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
            if (w->isHidden())
                return QStringLiteral("hidden (%1 is hidden)").arg(describe(w));
        return QStringLiteral("hidden");
    }
    if (widget->width() <= 0 || widget->height() <= 0)
        return QStringLiteral("it has no size");
    const QWidget* clipper = nullptr;
    const QRect seen = seenRect(widget, &clipper);
    if (seen.isEmpty())
        return QStringLiteral("it lies outside its window or the frame around it");
    // Cut off by the row or frame it sits in (a scrolled list may show part
    // of a row; a control must show nearly whole: a frame's edge may trim
    // a pixel or two of a wide row).
    const bool trimmed = seen.width() * 20 < widget->width() * 19 || seen.height() * 20 < widget->height() * 19;
    if (clipper && trimmed && !scrolls(clipper))
        return QStringLiteral("cut off by %1: %2 of %3x%4 px shown")
            .arg(describe(clipper))
            .arg(QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height()))
            .arg(widget->width())
            .arg(widget->height());
    const QWidget* top = window->childAt(seen.center());
    if (widget == window)
        return embeddedObstacle(widget, seen.center());
    if (!top)
        return QStringLiteral("nothing is drawn at its middle");
    if (top != widget && !widget->isAncestorOf(top))
        return QStringLiteral("covered by %1").arg(describe(top));
    return embeddedObstacle(widget, seen.center());
}

QPoint UserSight::seenMiddle(const QWidget* widget)
{
    return widget->mapFrom(widget->window(), seenRect(widget).center());
}

void UserSight::click(QWidget* widget, Qt::MouseButton button)
{
    const QPoint middle = seenMiddle(widget);
    if (const QGraphicsProxyWidget* proxy = widget->window()->graphicsProxyWidget()) {
        if (const QGraphicsView* view = shownView(proxy->scene())) {
            const QPointF inScene = proxy->mapToScene(QPointF(widget->mapTo(widget->window(), middle)));
            QTest::mouseClick(view->viewport(), button, Qt::NoModifier, view->mapFromScene(inScene));
            return;
        }
    }
    QTest::mouseClick(widget, button, Qt::NoModifier, middle);
}

bool UserSight::clickFromAnywhere(QWidget* widget)
{
    scrollTo(widget);
    const QString seen = obstacle(widget);
    if (!seen.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(widget ? describe(widget) : QString(), seen)), __FILE__,
                     __LINE__);
        return false;
    }
    click(widget);
    return true;
}

void UserSight::scrollTo(QWidget* widget)
{
    settleLayouts();
    if (!widget)
        return;
    for (QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            area->ensureWidgetVisible(widget, 0, 0);
}

QString UserSight::obstacleAt(const QWidget* widget, const QPoint& pos)
{
    const QString seen = obstacle(widget);
    if (!seen.isEmpty())
        return seen;
    const QPoint inWindow = widget->mapTo(widget->window(), pos);
    if (!seenRect(widget).contains(inWindow))
        return QStringLiteral("the point lies outside the part a user sees");
    const QWidget* top = widget->window()->childAt(inWindow);
    if (widget != widget->window() && top != widget && !(top && widget->isAncestorOf(top)))
        return top ? QStringLiteral("the point is covered by %1").arg(describe(top))
                   : QStringLiteral("nothing is drawn at the point");
    return QString();
}

QString UserSight::itemObstacle(const QGraphicsItem* item, const QGraphicsView* view, const QPointF& scenePos)
{
    if (!item)
        return QStringLiteral("there is no item");
    if (!view)
        return QStringLiteral("there is no view");
    if (!item->isVisible())
        return QStringLiteral("the item is hidden");
    if (item->scene() != view->scene())
        return QStringLiteral("the item is not in the view's scene");
    const QPoint at = view->mapFromScene(scenePos);
    const QString seen = obstacleAt(view->viewport(), at);
    if (!seen.isEmpty())
        return QStringLiteral("the view: ") + seen;
    // The topmost item there takes the press; a user sees that one.
    const QGraphicsItem* top = view->itemAt(at);
    if (top == item || (top && item->isAncestorOf(top)))
        return QString();
    if (!item->contains(item->mapFromScene(view->mapToScene(at))))
        return QStringLiteral("the point lies outside the item");
    return top ? QStringLiteral("covered by %1").arg(describe(top)) : QStringLiteral("no item is drawn there");
}
