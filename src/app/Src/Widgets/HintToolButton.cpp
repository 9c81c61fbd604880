/*
 * Draws a round-up of unread items on top of a normal tool button. The count set by setHintNum
 * decides whether paintEvent adds the badge, and badgeRect supplies the geometry that paintEvent
 * draws into.
 */
#include "HintToolButton.h"

#include "ImageConstants.h"
#include "ScreenPara.h"

#include <QPainter>
#include <QPixmap>

HintToolButton::HintToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void HintToolButton::setHintNum(quint16 number)
{
    m_hintNum = number;
    // repaint() draws before returning, so the new count shows even if the caller keeps the event
    // loop busy.
    repaint();
}

QString HintToolButton::badgeText(quint16 number)
{
    return number >= 100 ? QStringLiteral("99+") : QString::number(number);
}

QRect HintToolButton::badgeRect() const
{
    if (m_hintNum == 0)
        return QRect();
    const QPixmap pic(IMG_UNREAD_UNIT);
    // Integer division gives whole scale steps: a height of 1136 gives 2, while 500 gives 0 and is
    // raised to 1.
    const int s = qMax(1, ScreenPara::instance()->screenHeight() / 568);
    return QRect(static_cast<int>((width() - 1) * 0.5), 0, pic.width() / 2 * s, pic.height() / 2 * s);
}

void HintToolButton::paintEvent(QPaintEvent* event)
{
    // The button goes first so that the badge lies over its icon.
    QToolButton::paintEvent(event);
    if (m_hintNum == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QString text = badgeText(m_hintNum);
    const QPixmap pic(IMG_UNREAD_UNIT);
    const int s = qMax(1, ScreenPara::instance()->screenHeight() / 568);
    const QRect r = badgeRect();
    p.drawPixmap(r, pic);
    QFont f(QStringLiteral("Times"));
    f.setPixelSize(9 * s);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}
