/*
 * Turns mouse and Return or Enter key events into one press and release cycle for a button, and
 * draws the result through a widget style. Both input paths meet in press() and release(), which
 * drive m_pressState and emit the signals. An animated button grows while held, and its click is
 * put off by a short timer; a plain one clicks at once. Losing focus also ends a press that is
 * still down. The two scale animations are shared by the buttons, so starting, stopping and
 * deleting them has to follow a fixed order.
 */
#include "PushButtonItem.h"

#include "ItemPicture.h"
#include "ItemTypes.h"
#include "KoWmfPaint.h"
#include "WindowsStyle.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsItemAnimation>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStyleOptionGraphicsItem>
#include <QTimeLine>
#include <QTimerEvent>
#include <QWidget>

namespace {
// One press and one release animation for all buttons: only the last
// pressed or released button moves. Each owns its time line; a button that
// goes away drops both so that neither points at a deleted item.
QGraphicsItemAnimation *pressAnimation = nullptr;
QGraphicsItemAnimation *releaseAnimation = nullptr;

// Leaves the button the animation moved at scale 1: a button caught
// half-way would otherwise stay enlarged and, no longer untransformed,
// never animate again.
void dropAnimation(QGraphicsItemAnimation *&a, qreal restStep)
{
    // A null animation is accepted, so callers need not check which of the two exists.
    if (!a)
        return;
    // Stopped first, so that no later tick moves the item away from its rest step. A negative
    // restStep leaves the item untouched, which the destructor relies on.
    a->timeLine()->stop();
    if (a->item() && restStep >= 0)
        a->setStep(restStep);
    // The time line goes first, while the animation can still supply its pointer.
    delete a->timeLine();
    delete a;
    a = nullptr;
}

void dropAnimations()
{
    // The rest steps differ because the scales run in opposite directions: pressing starts at 1.0
    // (step 0), releasing ends at 1.0 (step 1).
    dropAnimation(pressAnimation, 0);
    dropAnimation(releaseAnimation, 1);
}

// Builds a 200 ms scale change, with Qt interpolating between the two end steps. From 1.0 to 1.1,
// step 0.5 gives a scale of 1.05.
QGraphicsItemAnimation *makeAnimation(qreal from, qreal to)
{
    auto *a = new QGraphicsItemAnimation;
    auto *line = new QTimeLine(200);
    line->setFrameRange(0, 100);
    a->setTimeLine(line);
    a->setScaleAt(0, from, from);
    a->setScaleAt(1, to, to);
    return a;
}

bool isKey(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}
} // namespace

PushButtonItem::PushButtonItem(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    init();
}

PushButtonItem::PushButtonItem(const QString &text, QGraphicsItem *parent)
    : AbstractItem(parent)
{
    init();
    setText(text);
}

PushButtonItem::PushButtonItem(const QIcon &icon, const QString &text, QGraphicsItem *parent)
    : AbstractItem(parent)
{
    init();
    setText(text);
    m_icon = icon;
}

PushButtonItem::~PushButtonItem()
{
    // A button that neither animation points at leaves them alone, so deleting it does not cut
    // short another button's movement.
    if ((pressAnimation && pressAnimation->item() == this)
        || (releaseAnimation && releaseAnimation->item() == this)) {
        // Nothing left to put back at scale 1.
        dropAnimation(pressAnimation, -1);
        dropAnimation(releaseAnimation, -1);
    }
}

void PushButtonItem::init()
{
    setBrush(QBrush(QColor(236, 233, 216), Qt::SolidPattern));
    setCursor(Qt::PointingHandCursor);
    // Creating a button also discards the shared animations; the next animated press or release
    // makes them again.
    dropAnimations();
}

QStyle *PushButtonItem::buttonStyle()
{
    return getWindowsStyle();
}

QSizeF PushButtonItem::iconSize() const
{
    // A negative width or height means that no size was set, and the application style's icon size
    // is used for both sides.
    if (m_iconSize.width() < 0 || m_iconSize.height() < 0) {
        const int metric = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
        return QSizeF(metric, metric);
    }
    return m_iconSize;
}

void PushButtonItem::setIconSize(const QSizeF &size)
{
    if (qFuzzyCompare(size.width(), m_iconSize.width()) && qFuzzyCompare(size.height(), m_iconSize.height()))
        return;
    m_iconSize = size;
    update();
}

void PushButtonItem::setIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void PushButtonItem::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

void PushButtonItem::setChecked(bool on)
{
    // Ignored unless the button is checkable, whereas setCheckedState stores the state regardless.
    // Neither emits toggled; press() does that.
    if (!m_checkable)
        return;
    m_checked = on;
    update();
}

void PushButtonItem::setCheckedState(bool on)
{
    m_checked = on;
    update();
}

int PushButtonItem::type() const
{
    return ItemType::PushButtonItem;
}

// Returns false with nothing changed when the operator is not allowed. Otherwise the check mark
// flips on the press, not on the release, and toggled is emitted before pressed.
bool PushButtonItem::press()
{
    if (!operatorAllowed())
        return false;
    m_pressState = Down;
    if (m_checkable) {
        m_checked = !m_checked;
        emit toggled(m_checked);
    }
    if (m_animated)
        startPressAnimation();
    emit pressed();
    update();
    return true;
}

void PushButtonItem::release()
{
    if (m_animated) {
        startReleaseAnimation();
        if (m_pressState == Down) {
            // Holds the click back for 100 ms while the animation starts; timerEvent then emits
            // it. Another release within that time restarts the timer, so still only one click
            // follows.
            m_releaseTimer.start(100, this);
            return;
        }
    } else if (m_pressState == Down) {
        m_pressState = Released;
        emit clicked();
        emit released();
    }
    update();
}

void PushButtonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!press()) {
        // An ignored press does not make this item the mouse grabber, so no release arrives for a
        // press that was refused.
        event->ignore();
        return;
    }
    event->accept();
}

void PushButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    release();
}

void PushButtonItem::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is filtered out here and on release, as a held key would otherwise keep flipping
    // a checkable button.
    if (!isKey(event) || event->isAutoRepeat()) {
        AbstractItem::keyPressEvent(event);
        return;
    }
    press();
}

void PushButtonItem::keyReleaseEvent(QKeyEvent *event)
{
    if (!isKey(event) || event->isAutoRepeat()) {
        AbstractItem::keyReleaseEvent(event);
        return;
    }
    release();
}

void PushButtonItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_releaseTimer.timerId()) {
        AbstractItem::timerEvent(event);
        return;
    }
    // The basic timer repeats until stopped, and one tick is all that is needed.
    m_releaseTimer.stop();
    if (m_pressState == Down) {
        // The state changes before the signals go out, so connected slots already see the button
        // as released.
        m_pressState = Released;
        emit clicked();
        emit released();
    }
    update();
}

void PushButtonItem::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
    if (m_pressState == Down) {
        // The press is completed here as a click, so a pending timer must not emit a second one. A
        // mouse or key release that comes later finds the state no longer Down and emits nothing.
        m_releaseTimer.stop();
        emit clicked();
        emit released();
        m_pressState = Released;
        if (m_animated)
            startReleaseAnimation();
    }
}

void PushButtonItem::startPressAnimation()
{
    // Puts the last released button, perhaps a different one, back at scale 1 before this one
    // starts to grow.
    if (releaseAnimation) {
        releaseAnimation->timeLine()->stop();
        releaseAnimation->setStep(1);
    }
    // The animation works through the item's transform, so a button that has a transform of its
    // own is not animated.
    if (!transform().isIdentity())
        return;
    if (!pressAnimation)
        pressAnimation = makeAnimation(1.0, 1.1);
    if (pressAnimation->item() != this)
        pressAnimation->setItem(this);
    if (pressAnimation->timeLine()->state() != QTimeLine::Running)
        pressAnimation->timeLine()->start();
}

void PushButtonItem::startReleaseAnimation()
{
    // A held button rests at 1.1. Without this return to step 0 it would fail the identity check
    // below and the release would not animate.
    if (pressAnimation) {
        pressAnimation->timeLine()->stop();
        pressAnimation->setStep(0);
    }
    if (!transform().isIdentity())
        return;
    if (!releaseAnimation)
        releaseAnimation = makeAnimation(1.1, 1.0);
    if (releaseAnimation->item() != this)
        releaseAnimation->setItem(this);
    if (releaseAnimation->timeLine()->state() != QTimeLine::Running)
        releaseAnimation->timeLine()->start();
}

void PushButtonItem::initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const
{
    // Clears the state that initFrom took from the widget, since the flags must describe this item
    // and not the view it is shown in.
    option->state = QStyle::State_None;
    if (isEnabled())
        option->state |= QStyle::State_Enabled;
    if (hasFocus())
        option->state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    if (m_pressState == Hover)
        option->state |= QStyle::State_MouseOver;
    if (itemOption) {
        option->palette = itemOption->palette;
        option->fontMetrics = itemOption->fontMetrics;
        option->rect = itemOption->rect;
    } else {
        option->palette = QApplication::palette();
        option->fontMetrics = QApplication::fontMetrics();
    }
    // Text and face take only the colours of the item's pen and brush; their styles are replaced
    // by a solid fill.
    option->palette.setBrush(QPalette::ButtonText, QBrush(pen().color(), Qt::SolidPattern));
    option->palette.setBrush(QPalette::Button, QBrush(brush().color(), Qt::SolidPattern));
    option->features = QStyleOptionButton::None;
    // A checked button looks held down even when nobody is pressing it.
    const bool sunken = m_pressState == Down || m_checked;
    if (m_flat) {
        option->features |= QStyleOptionButton::Flat;
        if (sunken)
            option->state |= QStyle::State_Sunken;
    } else {
        option->state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    }
    option->text = text();
    option->icon = m_icon;
    option->iconSize = QSize(qRound(m_iconSize.width()), qRound(m_iconSize.height()));
}

void PushButtonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionButton button;
    if (widget)
        button.initFrom(widget);
    // Must follow initFrom, because it overwrites the widget's state, palette and font metrics
    // with the item's.
    initStyleOption(&button, option);
    painter->setFont(font());
    QStyle *style = buttonStyle();
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, widget);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &button, painter, widget);
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    if (button.state & QStyle::State_HasFocus) {
        painter->save();
        QPen p = pen();
        if (m_animated)
            p.setWidth(2);
        // The pen's brush carries its colour, so the focus outline is black whatever the item's
        // pen colour is.
        p.setBrush(QBrush(Qt::black, Qt::SolidPattern));
        painter->setPen(p);
        painter->drawRect(button.rect);
        painter->restore();
    }
}

// A null icon alone does not mean failure: ok turns false only when a .wmf picture fails to load
// or play. An empty name or a size that gives a null pixmap returns a null icon with ok still
// true.
QIcon PushButtonItem::loadPictureIcon(const QString &name, const QSize &size, bool *ok)
{
    if (ok)
        *ok = true;
    if (name.isEmpty())
        return QIcon();
    const QString path = QStringLiteral(":/images/") + name;
    // The match is case-sensitive, so a name ending in ".WMF" goes to QIcon like any other image.
    if (!name.endsWith(QLatin1String(".wmf"), Qt::CaseSensitive))
        return QIcon(path);
    KoWmfPaint wmf;
    if (!wmf.load(path)) {
        if (ok)
            *ok = false;
        return QIcon();
    }
    // Before the geometry is known the pixmap has no size and the icon is null.
    QPixmap pm(ItemPicture::bounded(size));
    if (pm.isNull())
        return QIcon();
    // A new pixmap has undefined contents, so it is cleared to keep the parts the picture does not
    // cover transparent.
    pm.fill(Qt::transparent);
    if (!wmf.play(&pm, false)) {
        if (ok)
            *ok = false;
        return QIcon();
    }
    return QIcon(pm);
}
