#include "AbstractItem.h"

#include "ItemUtils.h"
#include "UserTables.h"

#include <QGraphicsScene>
#include <QPainterPathStroker>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace {
// A damaged screen file can give any size: beyond int it stops at the ends
// of the range, and what is no number counts as none.
int wholeSize(qreal v)
{
    if (std::isnan(v))
        return 0;
    return int(qBound<qreal>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}
} // namespace

AbstractItem::AbstractItem(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsSimpleTextItem(parent)
{
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setPen(QPen(Qt::black));
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    setItemClassName(this, QStringLiteral("AbstractItem"));
}

AbstractItem::~AbstractItem() = default;

void AbstractItem::setGeometry(const QRectF &r)
{
    if (qFuzzyCompare(r.x(), m_geometry.x()) && qFuzzyCompare(r.y(), m_geometry.y())
        && qFuzzyCompare(r.width(), m_geometry.width()) && qFuzzyCompare(r.height(), m_geometry.height()))
        return;
    prepareGeometryChange();
    m_geometry = r;
    m_geometryWidth = wholeSize(r.width());
    m_geometryHeight = wholeSize(r.height());
    update();
}

QFont AbstractItem::font() const
{
    return m_fonts.font(this);
}

void AbstractItem::setFont(const QFont &f)
{
    m_fonts.setFont(f);
}

void AbstractItem::setI18nFonts(const QByteArray &data)
{
    m_fonts.setI18nFonts(data);
}

QRectF AbstractItem::boundingRect() const
{
    if (m_geometry.width() == 0 && m_geometry.height() == 0)
        return QGraphicsSimpleTextItem::boundingRect();
    return m_geometry;
}

bool AbstractItem::contains(const QPointF &p) const
{
    return m_geometry.contains(p);
}

QPainterPath AbstractItem::shape() const
{
    QPainterPath path;
    path.addRect(m_geometry);
    if (path == QPainterPath())
        return path;
    const QPen p = pen();
    QPainterPathStroker stroker;
    stroker.setCapStyle(p.capStyle());
    stroker.setJoinStyle(p.joinStyle());
    stroker.setMiterLimit(p.miterLimit());
    stroker.setWidth(p.widthF() <= 0.0 ? 0.00000001 : p.widthF());
    QPainterPath stroked = stroker.createStroke(path);
    stroked.addPath(path);
    return stroked;
}

bool AbstractItem::handlesArrowKey(bool) const
{
    return false;
}

bool AbstractItem::inInactiveScene() const
{
    return scene() && !scene()->isActive();
}

bool AbstractItem::operatorAllowed() const
{
    return m_authorizationId == -1 || hasAuthorization(m_authorizationId, nullptr);
}

void AbstractItem::slot_tagValueChanged(const QVariant &, int)
{
}

void AbstractItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsSimpleTextItem::focusInEvent(event);
    if (!m_activating) {
        m_activating = true;
        emit activate();
        m_activating = false;
    }
    update();
}

void AbstractItem::focusOutEvent(QFocusEvent *event)
{
    emit deactivate();
    QGraphicsSimpleTextItem::focusOutEvent(event);
    update();
}

QVariant AbstractItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsSimpleTextItem::itemChange(change, value);
}

void AbstractItem::stopListeningToSender()
{
    if (QObject *s = sender())
        QObject::disconnect(s, nullptr, this, nullptr);
}
