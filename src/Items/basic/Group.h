#pragma once

#include <QGraphicsItemGroup>
#include <QHash>
#include <QObject>

// Binds items of a screen into one that moves and hides as a whole, and
// keeps the visibility that animations asked of its members while it was
// hidden.
class Group : public QObject, public QGraphicsItemGroup
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(QString childIds READ childIds WRITE setChildIds)

public:
    explicit Group(QGraphicsItem *parent = nullptr);

    QString childIds() const { return m_childIds; }
    void setChildIds(const QString &ids) { m_childIds = ids; }

    void recordVisibility(QGraphicsItem *member, bool visible);
    void applyPendingVisibility();
    bool hasPendingVisibility(QGraphicsItem *member) const { return m_pending.contains(member); }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QString m_childIds;
    QHash<QGraphicsItem *, bool> m_pending;
};
