/*
 * Finds the QObject half of a graphics item and the reverse, and keeps moved items inside their
 * scene. One direction compares the tag stored by setItemClassName, the other asks the
 * meta-object, so each has its own list of names.
 */
#include "ItemUtils.h"

#include "SystemShutdown.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QObject>
#include <QVariant>

namespace {
const char *const objectTags[] = {"AbstractItem", "Polyline",   "Polygon",    "Ellipse",
                                  "Circle",       "GraphicsWidget", "LineTool", "PolygonTool",
                                  "KeyItem",      "Rectangle",  "GraphicsProxyWidget", "Group",
                                  "SizeHandle",   "TextItem"};
const char *const itemClasses[] = {"AbstractItem", "myPolyline", "myPolygon", "myEllipse",
                                   "Circle",       "GraphicsWidget", "LineTool", "PolygonTool",
                                   "KeyItem",      "myRectangle", "GraphicsProxyWidget", "Group",
                                   "SizeHandle",   "TextItem"};
} // namespace

void setItemClassName(QGraphicsItem *item, const QString &className)
{
    if (item)
        item->setData(ItemClassNameKey, className);
}

QObject *graphicsItemToObject(QGraphicsItem *item)
{
    if (!item)
        return nullptr;
    const QString tag = item->data(ItemClassNameKey).toString();
    // An untagged item, or one whose tag is not listed, gives null even if it is a QObject.
    for (const char *name : objectTags) {
        if (tag == QLatin1String(name))
            // Every tagged class has QObject as a public base beside the item.
            return dynamic_cast<QObject *>(item);
    }
    return nullptr;
}

QGraphicsItem *objectToGraphicsItem(QObject *object)
{
    if (!object)
        return nullptr;
    for (const char *name : itemClasses) {
        // inherits() also accepts classes derived from a listed one.
        if (object->inherits(name))
            return dynamic_cast<QGraphicsItem *>(object);
    }
    return nullptr;
}

void shutdownWindows(QObject *receiver, std::function<void(bool started)> done)
{
    SystemShutdown::powerOffLater(receiver, std::move(done));
}

QPointF keepInsideScene(const QGraphicsItem *item, const QPointF &proposed)
{
    if (!item || !item->scene())
        return proposed;
    const QRectF s = item->scene()->sceneRect();
    const QRectF b = item->sceneBoundingRect().translated(proposed - item->pos());
    if (s.contains(b))
        return proposed;
    // In a scene from 0 to 800, an item 100 wide proposed at 750 gets min(max(0, 750), 700) = 700.
    // An item wider than the scene ends up aligned to the right edge, because qMin is applied
    // last.
    const qreal left = qMin(qMax(s.left(), b.left()), s.left() + s.width() - b.width());
    const qreal top = qMin(qMax(s.top(), b.top()), s.top() + s.height() - b.height());
    // A child's position is in its parent's coordinates: move it by the
    // correction the scene needs, taken into the parent.
    if (const QGraphicsItem *parent = item->parentItem())
        return proposed + parent->mapFromScene(QPointF(left - b.left(), top - b.top())) - parent->mapFromScene(QPointF(0, 0));
    // The bounds need not start at the item's origin: with bounds starting at -5, a left edge of
    // 700 needs position 705.
    const QRectF m = item->transform().mapRect(item->boundingRect());
    return QPointF(left - m.left(), top - m.top());
}
