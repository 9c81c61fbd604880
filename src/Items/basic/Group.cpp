#include "Group.h"

#include "ItemUtils.h"

Group::Group(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsItemGroup(parent)
{
    setItemClassName(this, QStringLiteral("Group"));
}

void Group::recordVisibility(QGraphicsItem *member, bool visible)
{
    m_pending.insert(member, visible);
}

void Group::applyPendingVisibility()
{
    const QList<QGraphicsItem *> members = childItems();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // A recorded member that has left the group since is skipped.
        if (it.key() && members.contains(it.key()))
            it.key()->setVisible(it.value());
    }
    m_pending.clear();
}

QRectF Group::boundingRect() const
{
    return QGraphicsItemGroup::boundingRect();
}

void Group::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

QVariant Group::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsItemGroup::itemChange(change, value);
}
