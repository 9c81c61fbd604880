#include "KeyItem.h"

#include "ItemFonts.h"
#include "ItemTypes.h"
#include "ItemUtils.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPolygonF>

KeyItem::KeyItem(const QString &displayText, const QString &keyText, int keyCode, bool clickable,
                 QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsItem(parent), m_clickable(clickable), m_displayText(displayText),
      m_keyText(keyText), m_keyCode(keyCode)
{
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setObjectName(displayText);
    setEnabled(clickable);
    setItemClassName(this, QStringLiteral("KeyItem"));
}

void KeyItem::setUseGlobalAssignment(bool on)
{
    m_useGlobalAssignment = on;
    update();
}

int KeyItem::type() const
{
    return ItemType::KeyItem;
}

QRectF KeyItem::boundingRect() const
{
    const int h = m_displayText == QLatin1String("ENTER") ? 28 : 25;
    return QRectF(-h, -h, 2 * h, 2 * h);
}

QColor KeyItem::faceColor() const
{
    if (m_displayText == QLatin1String("ACK"))
        return QColor(236, 236, 0);
    if (m_displayText == QLatin1String("ENTER"))
        return QColor(0, 114, 184);
    return Qt::darkGray;
}

void KeyItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool enter = m_displayText == QLatin1String("ENTER");
    const qreal h = enter ? 28 : 25;
    const qreal i = enter ? 24 : 21;
    const QColor face = faceColor();
    painter->save();
    painter->setPen(Qt::NoPen);
    if (m_clickable) {
        painter->setBrush(m_pressed ? QColor(Qt::black) : QColor(Qt::white));
        painter->drawPolygon(QPolygonF({QPointF(-h, h), QPointF(-i, i), QPointF(-i, -i), QPointF(-h, -h)}));
        painter->drawPolygon(QPolygonF({QPointF(-h, -h), QPointF(-i, -i), QPointF(i, -i), QPointF(h, -h)}));
        painter->setBrush(m_pressed ? face : QColor(Qt::black));
        painter->drawPolygon(QPolygonF({QPointF(h, -h), QPointF(i, -i), QPointF(i, i), QPointF(h, h)}));
        painter->drawPolygon(QPolygonF({QPointF(h, h), QPointF(i, i), QPointF(-i, i), QPointF(-h, h)}));
        painter->setBrush(face);
        painter->drawRect(QRectF(-i, -i, 2 * i, 2 * i));
    } else {
        painter->setBrush(face);
        painter->drawRect(QRectF(-h, -h, 2 * h, 2 * h));
        painter->setBrush(QBrush(Qt::black, Qt::FDiagPattern));
        painter->drawRect(QRectF(-h, -h, 2 * h, 2 * h));
    }
    paintLabel(painter, int(i));
    if (m_hasLED) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_displayText == QLatin1String("ACK") ? QColor(Qt::red) : QColor(Qt::green));
        painter->drawRect(QRectF(-25, -25, 8, 8));
    }
    painter->restore();
}

void KeyItem::paintLabel(QPainter *painter, int i) const
{
    const bool home = m_displayText == QLatin1String("HOME");
    const bool end = m_displayText == QLatin1String("END");
    if (home || end) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        if (home) {
            painter->drawPolygon(QPolygonF({QPointF(0, -10), QPointF(5, 0), QPointF(-5, 0)}));
            painter->drawPolygon(QPolygonF({QPointF(0, -20), QPointF(5, -10), QPointF(-5, -10)}));
        } else {
            painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(5, -10), QPointF(-5, -10)}));
            painter->drawPolygon(QPolygonF({QPointF(0, -10), QPointF(5, -20), QPointF(-5, -20)}));
        }
        QFont f(QStringLiteral("simsun"), 12);
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(Qt::blue);
        painter->drawText(QRectF(-23, -2, 46, 23), Qt::AlignCenter, m_displayText);
        return;
    }
    static const QStringList simsunKeys{QStringLiteral("HELP"), QStringLiteral("ESC"), QStringLiteral("ACK"),
                                        QStringLiteral("ENTER")};
    QFont f(simsunKeys.contains(m_displayText) ? QStringLiteral("simsun") : QStringLiteral("fangsong"), 12);
    f.setBold(true);
    painter->setFont(f);
    painter->setPen(Qt::black);
    painter->drawText(QRectF(-i, -i, 2 * i, 2 * i), Qt::AlignCenter, m_displayText);
}

void KeyItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    event->accept();
    update();
}

void KeyItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    event->accept();
    update();
}
