#include "CAlarmMonitorVarDelegate.h"

#include "CAlarmInfo.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

CAlarmMonitorVarDelegate::CAlarmMonitorVarDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_analog(QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceGX7105.png")),
      m_discrete(QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceCPU.png")),
      m_selected(QStringLiteral(":/Img_Common/Images/General/selectSubmit.png")),
      m_unselected(QStringLiteral(":/Img_Common/Images/General/selectCancel.png")),
      m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &CAlarmMonitorVarDelegate::on_pressTimeout);
}

void CAlarmMonitorVarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    auto* info = index.data(Qt::UserRole).value<CAlarmInfo*>();
    if (!info)
        return;
    const QRect r = option.rect;
    const int h = r.height();
    const int side = int(0.9 * h);
    const int y = int(r.top() + 0.05 * h);
    painter->save();
    painter->fillRect(r, QColor(0xEC, 0xEC, 0xEC));
    painter->drawPixmap(QRect(0, y, side, side), info->kind == 1 ? m_discrete : m_analog);
    painter->setPen(Qt::black);
    painter->drawText(QRect(QPoint(h, r.top()), QPoint(r.width() - 1 - h, r.bottom())),
                      Qt::AlignVCenter | Qt::AlignLeft, info->alarmText());
    painter->drawPixmap(QRect(r.width() - side, y, side, side), info->selected ? m_selected : m_unselected);
    painter->setPen(QColor(0xBD, 0xBD, 0xBD));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
}

bool CAlarmMonitorVarDelegate::near(const QPoint& a, const QPoint& b)
{
    return qAbs(a.x() - b.x()) <= MoveTolerance && qAbs(a.y() - b.y()) <= MoveTolerance;
}

bool CAlarmMonitorVarDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(me->localPos().toPoint())) {
            if (t == QEvent::MouseButtonPress) {
                m_rightButton = false;
                m_pressPos = QCursor::pos();
                if (me->buttons() == Qt::RightButton) {
                    m_rightButton = true;
                } else if (me->buttons() == Qt::LeftButton && !m_timer->isActive()) {
                    m_pressedIndex = index;
                    m_timedOut = false;
                    m_timer->start(LongPressMs);
                }
            } else {
                m_releasePos = QCursor::pos();
                if (near(m_releasePos, m_pressPos) && !m_timedOut) {
                    if (m_rightButton)
                        emit longPressEventTriggered(index);
                    else
                        emit signal_listItemClick(index);
                }
                m_timer->stop();
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void CAlarmMonitorVarDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void CAlarmMonitorVarDelegate::on_pressTimeout()
{
    m_timedOut = true;
    if (near(QCursor::pos(), m_pressPos)) {
        // The long press has been reported; the release still counts as a click.
        m_timedOut = false;
        emit longPressEventTriggered(m_pressedIndex);
    }
    m_timer->stop();
}
