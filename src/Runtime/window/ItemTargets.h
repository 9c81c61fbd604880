#pragma once

class QGraphicsItem;
class QObject;

// How system functions reach the screen items they command: by class name
// and operation name through the meta-object, so the window needs no item
// class of the other subsystems.
class ItemTargets
{
public:
    // The item's object: the widget a proxy holds, or the item itself.
    static QObject *object(QGraphicsItem *item);
    // object(item) when it is a `className`; null otherwise.
    static QObject *ofClass(QGraphicsItem *item, const char *className);
    // A view's plotting area: its "chart" property, or its first child
    // object or child item of that class.
    static QObject *chart(QObject *view, const char *chartClass);
};
