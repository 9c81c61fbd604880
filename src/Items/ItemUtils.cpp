/*
 * Tags graphics items with a class name, casts between an item and its QObject side, and keeps a
 * moved item inside its scene. Each cast first looks the name up in a fixed list, so
 * setItemClassName must have run on an item before graphicsItemToObject can find its object.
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
// The same classes as QObject::inherits knows them: four carry a prefix their tags lack, such as
// the tag Polyline beside the class myPolyline.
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
        if (object->inherits(name))
            return dynamic_cast<QGraphicsItem *>(object);
    }
    return nullptr;
}

bool shutdownWindows()
{
    return SystemShutdown::powerOff();
}

QPointF keepInsideScene(const QGraphicsItem *item, const QPointF &proposed)
{
    if (!item || !item->scene())
        return proposed;
    const QRectF s = item->scene()->sceneRect();
    const QRectF b = item->sceneBoundingRect().translated(proposed - item->pos());
    if (s.contains(b))
        return proposed;
    // The clamp works on the bounding rectangle's corner, and taking m's corner off gives back a
    // position. Scene 0 to 100, item 20 wide with m.left() at -10, proposed x 95: b.left() is 85,
    // the limit 80, the result 90.
    const QRectF m = item->transform().mapRect(item->boundingRect());
    const qreal x = qMin(qMax(s.left(), b.left()), s.left() + s.width() - b.width()) - m.left();
    const qreal y = qMin(qMax(s.top(), b.top()), s.top() + s.height() - b.height()) - m.top();
    return QPointF(x, y);
}
