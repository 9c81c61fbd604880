#include "MyDeviceDelegate.h"

#include "ImageConstants.h"
#include "MyDeviceInfo.h"

#include <QPainter>

MyDeviceDelegate::MyDeviceDelegate(QObject* parent)
    : RowDelegate(parent), m_checked(IMG_SELECT_SUBMIT), m_unchecked(IMG_SELECT_CANCEL),
      m_gateway(IMG_DEVICE_GATEWAY), m_plc(IMG_DEVICE_CPU)
{
}

MyDeviceDelegate::~MyDeviceDelegate() = default;

void MyDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* record = qobject_cast<MyDeviceInfo*>(index.data(Qt::UserRole).value<QObject*>());
    if (!record)
        return;
    const QRect row = option.rect;
    const int h = row.height();
    const int top = row.top();
    const int w = row.width();
    painter->save();
    fillRow(painter, row);
    drawIcon(painter, row, record->deviceType == 2 ? m_gateway : m_plc, int(0.05 * h));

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
    int s = textWidth(metrics, state);
    if (record->viewMode == 6 && record->checkable) {
        drawCheck(painter, row, record->checked ? m_checked : m_unchecked);
        s = h;
    } else {
        // The box is as wide as the text's ink; its layout may need more.
        drawRightText(painter, row, s, state);
    }
    const QString name = wrapName(record->deviceName, int((w - h) - 1.2 * s), metrics);
    painter->drawText(QRect(h, top, w - s, h), Qt::AlignLeft | Qt::AlignVCenter,
                      name + QLatin1Char('\n') + record->macAddr + QLatin1Char('\n') + tr("Group: ")
                          + record->groupName);
    drawBottomLine(painter, row);
    painter->restore();
}
