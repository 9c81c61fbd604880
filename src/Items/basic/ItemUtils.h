#pragma once

#include <QString>

#include <functional>

class QGraphicsItem;
class QObject;

// Items that are both a QObject and a graphics item carry a class tag in
// their data under key 2; code that holds only one part finds the other
// through it.
constexpr int ItemClassNameKey = 2;
// Key 1 holds the item's animation.
constexpr int ItemAnimationKey = 1;

void setItemClassName(QGraphicsItem *item, const QString &className);
QObject *graphicsItemToObject(QGraphicsItem *item);
QGraphicsItem *objectToGraphicsItem(QObject *object);

// Asks the system to switch the PC off, without waiting for its answer:
// `done` learns later whether the shut-down was started (false on any
// failure), unless the receiver is gone by then.
void shutdownWindows(QObject *receiver, std::function<void(bool started)> done);

class QPointF;
// The position nearest to `proposed` at which the item's scene bounds lie
// inside the scene rectangle; `proposed` itself when they already do or the
// item is in no scene.
QPointF keepInsideScene(const QGraphicsItem *item, const QPointF &proposed);
