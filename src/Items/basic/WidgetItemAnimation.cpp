#include "WidgetItemAnimation.h"

#include <QGraphicsItem>

WidgetItemAnimation::WidgetItemAnimation(QObject *owner)
    : ShapeItemAnimation(owner)
{
}

void WidgetItemAnimation::slot_WidTagValueChanged(const QVariant &value, int)
{
    if (!m_widEnabled || !m_item || guarded())
        return;
    bool ok = false;
    const bool holds = condition(value, m_widTagType, m_widBitPos, m_widBottom, m_widTop, &ok);
    if (!ok)
        return;
    m_item->setEnabled(holds ? m_widStatus : !m_widStatus);
}
