#include "RemoteDeviceDelegate.h"

#include "ImageConstants.h"
#include "RemoteDeviceInfo.h"

#include <QPainter>

RemoteDeviceDelegate::RemoteDeviceDelegate(QObject* parent)
    : RowDelegate(parent), m_checked(IMG_SELECT_SUBMIT), m_unchecked(IMG_SELECT_CANCEL),
      m_gateway(IMG_DEVICE_GATEWAY), m_plc(IMG_DEVICE_CPU)
{
}

RemoteDeviceDelegate::~RemoteDeviceDelegate() = default;

void RemoteDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    auto* record = qobject_cast<RemoteDeviceInfo*>(index.data(Qt::UserRole).value<QObject*>());
    if (!record)
        return;
    const QRect row = option.rect;
    const int h = row.height();
    const int top = row.top();
    const int w = row.width();
    painter->save();
    fillRow(painter, row);

    painter->setPen(Qt::black);
    // Icon and choice mark where the account's device list draws them.
    drawIcon(painter, row, record->deviceType == 2 ? m_gateway : m_plc, int(0.05 * h));
    drawCheck(painter, row, record->selected ? m_checked : m_unchecked);
    painter->setPen(record->online == 1 ? Qt::blue : Qt::black);
    QFont font = painter->font();
    font.setWeight(record->listed ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
    const QFontMetrics metrics(painter->font());
    const QString name = wrapName(record->deviceName, int(w - 2.2 * h), metrics);
    painter->drawText(QRect(QPoint(h, top), QPoint(w - 1 - int(1.2 * h), top + h - 1)), Qt::AlignLeft | Qt::AlignVCenter,
                      name + QLatin1Char('\n') + record->macAddr + QLatin1Char('\n') + tr("Group: ")
                          + record->groupName);
    drawBottomLine(painter, row);
    painter->restore();
}
