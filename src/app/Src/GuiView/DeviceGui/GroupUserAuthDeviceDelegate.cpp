#include "GroupUserAuthDeviceDelegate.h"

#include "DGroupAuthDevInfo.h"
#include "ImageConstants.h"

#include <QPainter>

GroupUserAuthDeviceDelegate::GroupUserAuthDeviceDelegate(QObject* parent)
    : RowDelegate(parent), m_checked(IMG_SELECT_SUBMIT), m_unchecked(IMG_SELECT_CANCEL),
      m_gateway(IMG_DEVICE_GATEWAY), m_plc(IMG_DEVICE_CPU)
{
}

GroupUserAuthDeviceDelegate::~GroupUserAuthDeviceDelegate() = default;

void GroupUserAuthDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* record = qobject_cast<DGroupAuthDevInfo*>(index.data(Qt::UserRole).value<QObject*>());
    if (!record)
        return;
    const QRect row = option.rect;
    const int h = row.height();
    const int top = row.top();
    const int w = row.width();
    painter->save();
    fillRow(painter, row);

    painter->setPen(Qt::black);
    const QString state = record->online == 1 ? tr("[Online]") : tr("[Offline]");
    QFont font = painter->font();
    if (record->online == 1) {
        painter->setPen(Qt::blue);
    } else {
        painter->setPen(Qt::black);
        font.setWeight(QFont::Normal);
    }
    painter->setFont(font);
    const QFontMetrics metrics(painter->font());
    const int m = record->viewMode;
    const bool checkMode = record->checkable && (m == 2||m==3);
    const int s = checkMode ? h : textWidth(metrics, state);
    const int x = int(1.1 * h);
    painter->drawText(QRect(x, top, int(w - 1.1 * h - s), h), Qt::AlignLeft | Qt::AlignVCenter,
                      record->deviceName + QStringLiteral("\r\n") + record->macAddr);
    if (checkMode)
        drawCheck(painter, row, record->checked ? m_checked : m_unchecked);
    else
        drawRightText(painter, row, s, state);
    drawIcon(painter, row, record->deviceType == 2 ? m_gateway : m_plc, int(0.05 * h));
    drawBottomLine(painter, row);
    painter->restore();
}
