/*
 * Resolves a graphics item to the QObject behind it, and finds a view's chart through its
 * property, its child objects or its child items, matching classes by name with inherits.
 */
#include "ItemTargets.h"

#include <QGraphicsObject>
#include <QGraphicsProxyWidget>
#include <QVariant>
#include <QWidget>

QObject *ItemTargets::object(QGraphicsItem *item)
{
    if (!item)
        return nullptr;
    // Tested first because a proxy is a graphics object too and would otherwise be returned in
    // place of its widget; an empty proxy gives null.
    if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item))
        return proxy->widget();
    if (QGraphicsObject *o = item->toGraphicsObject())
        return o;
    // Groups are QObjects beside their item, not graphics objects.
    return dynamic_cast<QObject *>(item);
}

QObject *ItemTargets::ofClass(QGraphicsItem *item, const char *className)
{
    QObject *o = object(item);
    return o && o->inherits(className) ? o : nullptr;
}

QObject *ItemTargets::chart(QObject *view, const char *chartClass)
{
    if (!view)
        return nullptr;
    // A chart property that is set settles it: an object of another class gives null, and no child
    // is searched.
    if (QObject *o = view->property("chart").value<QObject *>())
        return o->inherits(chartClass) ? o : nullptr;
    const QList<QObject *> children = view->findChildren<QObject *>();
    for (QObject *c : children) {
        if (c->inherits(chartClass))
            return c;
    }
    // A graphics view holds its chart as a child item.
    if (auto *item = qobject_cast<QGraphicsObject *>(view)) {
        for (QGraphicsItem *child : item->childItems()) {
            QGraphicsObject *o = child->toGraphicsObject();
            if (o && o->inherits(chartClass))
                return o;
        }
    }
    return nullptr;
}
