/*
 * Draws the button in one of three ways: almost nothing in invisible mode, a picture when an icon
 * is set, and otherwise the styled caption button of PushButtonItem. The icon, not the mode,
 * decides between the last two. Caption and icon size go through initStyleOption, while text over
 * a picture is drawn directly by paint.
 */
#include "Button.h"

#include "ButtonFocusFrame.h"

#include <QPainter>
#include <QStyleOptionButton>

Button::Button(QGraphicsItem *parent)
    : PushButtonItem(parent)
{
    m_onText = tr("Text");
    // Chained signal to signal, so a full click emits change() twice, once going down and once
    // coming up.
    connect(this, SIGNAL(pressed()), this, SIGNAL(change()));
    connect(this, SIGNAL(released()), this, SIGNAL(change()));
}

void Button::setIconName(const QString &name)
{
    m_iconName = name;
    bool ok = true;
    const QIcon icon = loadPictureIcon(name, QSize(geometryWidth(), geometryHeight()), &ok);
    // When loading fails the earlier icon stays, though m_iconName already holds the new name.
    if (ok)
        setIcon(icon);
}

void Button::initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const
{
    PushButtonItem::initStyleOption(option, itemOption);
    // A picture takes the caption's place in the style option. Without one, the on text comes in
    // only while the press state is not Idle, and isDown() then picks between the two texts; an
    // idle button keeps the text the base class set.
    if (!icon().isNull())
        option->text.clear();
    else if (m_isOnTextEnable && pressState() != Idle)
        option->text = isDown() ? m_onText : text();
    option->iconSize = QSize(geometryWidth(), geometryHeight());
}

void Button::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_buttonMode == Invisible) {
        painter->save();
        if (hasFocus())
            painter->setPen(QPen(QBrush(pen().color(), Qt::SolidPattern), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        else
            painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(geometry());
        painter->restore();
        return;
    }
    if (icon().isNull()) {
        PushButtonItem::paint(painter, option, widget);
        return;
    }
    const QRect target = boundingRect().toRect();
    const QPixmap pm = icon().pixmap(QSize(geometryWidth(), geometryHeight()), QIcon::Normal, QIcon::Off);
    // An opaque button gets its brush and border first, since the picture may have see-through
    // areas. A transparent one lets the scene show there.
    if (!m_isTransparent) {
        painter->save();
        painter->setBrush(brush());
        painter->drawRect(geometry());
        painter->restore();
        painter->drawPixmap(target, pm);
    } else {
        painter->save();
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->drawPixmap(target, pm);
        painter->restore();
        // Built only to learn the focus state and the rectangle for the frame; no style draws it
        // here.
        QStyleOptionButton button;
        initStyleOption(&button, option);
        if ((button.state & QStyle::State_HasFocus) && ButtonFocusFrame::shownOnDevice()) {
            QPen outline;
            outline.setDashPattern({1, 1});
            outline.setDashOffset(1);
            if (isAnimated())
                outline.setWidth(2);
            ButtonFocusFrame::draw(painter, button.rect, outline);
        }
    }
    if (m_showText) {
        painter->save();
        painter->setPen(pen());
        painter->setFont(font());
        painter->drawText(target, Qt::AlignCenter, isDown() && m_isOnTextEnable ? m_onText : text());
        painter->restore();
    }
}
