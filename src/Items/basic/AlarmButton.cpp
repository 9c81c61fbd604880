#include "AlarmButton.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGraphicsItem>

namespace {
QPushButton *sharedButton = nullptr;
}

QPushButton *AlarmButton::drawingButton()
{
    if (!sharedButton) {
        sharedButton = new QPushButton;
        sharedButton->setStyleSheet(QStringLiteral(
            "QPushButton{border:1px solid #B9C2D5;border-radius:2px;color:#0C1A34;"
            "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #F9FBFD,stop:0.5 #F9FBFD,stop:1 #E0E5EF);}"
            "QPushButton:hover{border:1px solid #699ddd;background:#ffffff;}"
            "QPushButton:pressed,QPushButton:checked{border:1px solid #699ddd;background:#ccd4ff;}"
            "QPushButton:disabled{border:1px solid #adb1c2;background:#f0f0f0;}"));
    }
    return sharedButton;
}

AlarmButton::AlarmButton(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    init();
}

AlarmButton::AlarmButton(int width, int height, QGraphicsItem *parent)
    : AlarmButton(parent)
{
    m_width = width;
    m_height = height;
}

void AlarmButton::init()
{
    m_flat = false;
    m_checkable = false;
    m_checked = false;
    m_state = 0;
    m_width = 32;
    m_height = 32;
    drawingButton();
    setAcceptHoverEvents(true);
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setCursor(Qt::PointingHandCursor);
}

QSizeF AlarmButton::iconSize() const
{
    if (m_iconWidth >= 0 && m_iconHeight >= 0)
        return QSizeF(m_iconWidth, m_iconHeight);
    const int metric = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
    return QSizeF(metric, metric);
}

void AlarmButton::setIconSize(const QSizeF &size)
{
    if (qFuzzyCompare(size.width(), m_iconWidth) && qFuzzyCompare(size.height(), m_iconHeight))
        return;
    m_iconWidth = size.width();
    m_iconHeight = size.height();
    update();
}

void AlarmButton::setIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void AlarmButton::setFlat(bool on)
{
    m_flat = on;
    update();
}

void AlarmButton::setChecked(bool on)
{
    if (!m_checkable)
        return;
    m_checked = on;
    update();
}

QRectF AlarmButton::boundingRect() const
{
    return QRectF(m_width / -2, m_height / -2, m_width, m_height);
}

void AlarmButton::buttonPress()
{
    m_state = 2;
    if (m_checkable) {
        m_checked = !m_checked;
        emit toggled(m_checked);
    }
    emit pressed();
    update();
}

void AlarmButton::buttonRelease()
{
    if (m_state == 2) {
        m_state = 3;
        emit clicked();
        emit released();
    }
    update();
}

void AlarmButton::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    buttonPress();
}

void AlarmButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    buttonRelease();
}

// Only Return and Enter work the button; other keys go on to its container
// and the screen (Esc leaves full screen while a button has the focus).
void AlarmButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        event->ignore();
    else if (!event->isAutoRepeat())
        buttonPress();
}

void AlarmButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        event->ignore();
    else if (!event->isAutoRepeat())
        buttonRelease();
}

void AlarmButton::focusInEvent(QFocusEvent *event)
{
    QGraphicsItem::focusInEvent(event);
    update();
}

void AlarmButton::focusOutEvent(QFocusEvent *event)
{
    QGraphicsItem::focusOutEvent(event);
    update();
}

void AlarmButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    QPushButton *b = drawingButton();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.state = QStyle::State_None;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (hasFocus())
        opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    if (option) {
        opt.palette = option->palette;
        opt.fontMetrics = option->fontMetrics;
        opt.rect = option->rect;
    } else {
        opt.palette = QApplication::palette();
        opt.fontMetrics = QFontMetrics(QApplication::font());
    }
    opt.rect = boundingRect().toRect();
    opt.palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(Qt::black));
    opt.palette.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(236, 233, 216)));
    const bool down = m_state == 2 || m_checked;
    if (m_flat) {
        opt.features = QStyleOptionButton::Flat;
        if (down)
            opt.state |= QStyle::State_Sunken;
    } else {
        opt.features = QStyleOptionButton::None;
        opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    }
    opt.text = text();
    opt.icon = m_icon;
    if (m_iconWidth >= 0 && m_iconHeight >= 0)
        opt.iconSize = QSize(qRound(m_iconWidth), qRound(m_iconHeight));
    else
        opt.iconSize = QSize(-1, -1);
    b->style()->drawControl(QStyle::CE_PushButton, &opt, painter, b);
}
