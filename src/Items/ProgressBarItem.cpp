#include "ProgressBarItem.h"

#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <cmath>

ProgressBarItem::ProgressBarItem(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

int ProgressBarItem::type() const
{
    return ItemType::ProgressBarItem;
}

QStyle *ProgressBarItem::progressBarStyle()
{
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

void ProgressBarItem::setFormat(const QString &f)
{
    if (f == m_format)
        return;
    m_format = f;
    update();
}

void ProgressBarItem::setAlignment(Qt::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    update();
}

void ProgressBarItem::setOrientation(Qt::Orientation o)
{
    m_orientation = o;
    update();
}

void ProgressBarItem::setInvertedAppearance(bool b)
{
    if (m_invertedAppearance && b)
        return;
    m_invertedAppearance = b;
    update();
}

void ProgressBarItem::setValue(int v)
{
    m_value = v;
    if (m_value > m_maximum)
        m_value = m_maximum;
    if (m_value < m_minimum)
        m_value = m_minimum;
    emit valueChanged(v);
    update();
}

void ProgressBarItem::setRange(int min, int max)
{
    if (ItemRange::apply(m_minimum, m_maximum, min, max) && m_tagId == -1)
        m_value = qRound((m_maximum + m_minimum) * 0.5);
    update();
}

void ProgressBarItem::slot_tagValueChanged(const QVariant &v, int)
{
    double d = 0;
    // The invalid-value text leaves the bar as it was.
    if (inInactiveScene() || !ItemRange::number(v, &d))
        return;
    setValue(int(std::trunc(d)));
}

QString ProgressBarItem::text() const
{
    const qint64 steps = qint64(m_maximum) - qint64(m_minimum);
    QString t = m_format;
    t.replace(QLatin1String("%m"), QString::fromLatin1("%1").arg(steps));
    t.replace(QLatin1String("%v"), QString::fromLatin1("%1").arg(m_value));
    const qint64 percent = steps == 0 ? 100 : qint64((m_value - m_minimum) * 100.0 / steps);
    t.replace(QLatin1String("%p"), QString::fromLatin1("%1").arg(percent));
    return t;
}

void ProgressBarItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    QStyleOptionProgressBar o;
    if (widget)
        o.initFrom(widget);
    o.minimum = m_minimum;
    o.maximum = m_maximum;
    o.progress = m_value;
    o.textAlignment = m_alignment;
    o.textVisible = m_textVisible;
    o.text = text();
    o.invertedAppearance = m_invertedAppearance;
    o.orientation = m_orientation;
    o.state |= m_orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
    const QRectF &g = m_geometry;
    o.rect = QRect(QPoint(qRound(g.x()), qRound(g.y())),
                   QPoint(qRound(g.x() + g.width()) - 1, qRound(g.y() + g.height()) - 1));
    o.palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(pen().color(), Qt::SolidPattern));
    o.palette.setBrush(QPalette::All, QPalette::Window, QBrush(brush().color(), Qt::SolidPattern));
    painter->setPen(pen());
    progressBarStyle()->drawControl(QStyle::CE_ProgressBar, &o, painter, widget);
}
