#include "TextField.h"

#include "WindowsStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

TextField::TextField(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setBrush(QBrush(QColor(153, 153, 204), Qt::SolidPattern));
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

void TextField::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

void TextField::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    update();
}

int TextField::stepInterval() const
{
    return 500 / qMax(1, m_offsetSpeed);
}

void TextField::setDirection(int d)
{
    m_direction = d;
    if (d == NoDirection)
        return;
    if (!m_scrollTimer) {
        m_scrollTimer = new QTimer(this);
        connect(m_scrollTimer, &QTimer::timeout, this, &TextField::slot_timeout);
    }
    m_scrollTimer->start(stepInterval());
}

void TextField::setOffsetSpeed(int speed)
{
    m_offsetSpeed = speed;
    if (m_scrollTimer)
        m_scrollTimer->setInterval(stepInterval());
}

void TextField::slot_timeout()
{
    if (inInactiveScene())
        return;
    m_pendingOffset += 5;
    update();
}

void TextField::scrollStep()
{
    const QRect gi = m_geometry.toRect();
    const int l = gi.left() + 2, t = gi.top() + 1, r = gi.right() - 2, b = gi.bottom() - 1;
    if (!m_layoutDone) {
        const QFontMetrics fm(font());
        const QStringList lines = text().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            m_maxLineWidth = qMax(m_maxLineWidth, int(fm.horizontalAdvance(line)));
        const int n = text().count(QLatin1Char('\n')) + 1;
        const qreal total = fm.lineSpacing() * n + 0.5 * fm.averageCharWidth();
        m_textHeight = int(total - 2 * (total - fm.height() * n) / (n + 1));
        m_layoutDone = true;
    }
    if (m_scrollBox.width() == 0 && m_scrollBox.height() == 0)
        m_scrollBox = QRect(QPoint(l, t), QPoint(r, b));
    if (m_scrollBox.width() < m_maxLineWidth)
        m_scrollBox.setRight(m_scrollBox.left() + m_maxLineWidth - 1);
    if (m_scrollBox.height() < m_textHeight)
        m_scrollBox.setBottom(m_scrollBox.top() + m_textHeight - 1);
    const int p = m_pendingOffset;
    if (p <= 0)
        return;
    QRect &box = m_scrollBox;
    switch (m_direction) {
    case LeftToRight:
        box.translate(p, 0);
        if (box.left() > r)
            box.moveRight(m_continuous ? r : l);
        break;
    case RightToLeft:
        box.translate(-p, 0);
        if (box.right() < l)
            box.moveLeft(m_continuous ? l : r);
        break;
    case TopToBottom:
        box.translate(0, p);
        if (box.top() > b)
            box.moveBottom(m_continuous ? b : t);
        break;
    case BottomToTop:
        box.translate(0, -p);
        if (box.bottom() < t)
            box.moveTop(m_continuous ? t : b);
        break;
    default:
        break;
    }
}

void TextField::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyle *style = getWindowsStyle();
    const QRectF g = m_geometry;
    if (!m_hasFrame) {
        if (!m_isTransparent) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush());
            painter->drawRect(g);
        }
    } else if (m_style3D) {
        QStyleOptionFrame opt;
        if (widget)
            opt.initFrom(widget);
        opt.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        opt.state = (option ? option->state : QStyle::State_None) | QStyle::State_Sunken | QStyle::State_ReadOnly;
        opt.rect = boundingRect().toRect();
        if (option)
            opt.palette = option->palette;
        opt.palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(pen().color()));
        opt.palette.setBrush(QPalette::All, QPalette::Base, QBrush(brush().color()));
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, painter, widget);
    } else {
        painter->setPen(QPen(QBrush(m_borderColor), m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(brush());
        painter->drawRect(g);
    }
    painter->save();
    painter->setFont(font());
    painter->setPen(pen());
    const QRectF p(g.x() + 2, g.y() + 1, g.width() - 4, g.height() - 2);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(pen().color()));
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(brush().color()));
    if (m_direction == NoDirection) {
        style->drawItemText(painter, p.toRect(), int(m_alignment), palette, isEnabled(), text(), QPalette::NoRole);
    } else {
        scrollStep();
        m_pendingOffset = 0;
        painter->save();
        painter->setClipRect(p);
        style->drawItemText(painter, m_scrollBox, int(m_alignment), palette, isEnabled(), text(), QPalette::NoRole);
        if (m_continuous) {
            QRect behind = m_scrollBox;
            switch (m_direction) {
            case LeftToRight: behind.moveRight(m_scrollBox.left() - 1); break;
            case RightToLeft: behind.moveLeft(m_scrollBox.right() + 1); break;
            case TopToBottom: behind.moveBottom(m_scrollBox.top() - 1); break;
            case BottomToTop: behind.moveTop(m_scrollBox.bottom() + 1); break;
            default: break;
            }
            style->drawItemText(painter, behind, int(m_alignment), palette, isEnabled(), text(), QPalette::NoRole);
        }
        painter->restore();
    }
    painter->restore();
}
