/*
 * Shows one of two pictures by the checked state and keeps that state in step with a tag. A press
 * writes to the tag and then calls follow(); a tag update calls follow() only when it changes the
 * state, so an update that merely confirms a press emits nothing more.
 */
#include "GraphicSwitch.h"

#include "ButtonFocusFrame.h"
#include "TagApi.h"

#include <QPainter>
#include <QStyleOptionButton>

GraphicSwitch::GraphicSwitch(QGraphicsItem *parent)
    : PushButtonItem(parent)
{
    m_onText = tr("Text");
    setCheckable(true);
    connect(this, SIGNAL(pressed()), this, SLOT(slot_pressed()));
    setText(tr("Text"));
}

void GraphicSwitch::setIconName(const QString &name)
{
    m_iconName = name;
    bool ok = true;
    // When loading fails the former picture stays, although the new name is already stored.
    const QIcon picture = loadPictureIcon(name, QSize(geometryWidth(), geometryHeight()), &ok);
    if (ok)
        setIcon(picture);
}

void GraphicSwitch::setOnIconName(const QString &name)
{
    m_onIconName = name;
    bool ok = true;
    const QIcon picture = loadPictureIcon(name, QSize(geometryWidth(), geometryHeight()), &ok);
    if (ok)
        setOnIcon(picture);
}

void GraphicSwitch::follow(bool on)
{
    if (isCheckable())
        setCheckedState(on);
    if (on)
        emit switchon();
    else
        emit switchoff();
    // Listeners get switchon() or switchoff() before the general change().
    emit change();
}

void GraphicSwitch::slot_pressed()
{
    const bool on = isChecked();
    // A tag id of -1 means no tag: nothing is written, but the signals still follow.
    if (tagId() != -1)
        setTagValue(tagId(), on ? m_onValue : 0, false);
    follow(on);
}

void GraphicSwitch::slot_tagValueChanged(const QVariant &value, int)
{
    if (inInactiveScene())
        return;
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        return;
    // Each number other than the on value counts as off: with an on value of 1, a tag value of 5
    // switches off.
    const bool on = v == m_onValue;
    if (on == isChecked())
        return;
    follow(on);
}

void GraphicSwitch::initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const
{
    PushButtonItem::initStyleOption(option, itemOption);
    // The picture fills the whole button, so the style gets no text to place beside it.
    option->text.clear();
    option->icon = isChecked() ? m_onIcon : icon();
    option->iconSize = QSize(geometryWidth(), geometryHeight());
}

void GraphicSwitch::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QIcon picture = isChecked() ? m_onIcon : icon();
    const QRect target = boundingRect().toRect();
    if (!m_isTransparent) {
        painter->save();
        painter->setBrush(brush());
        painter->drawRect(geometry());
        painter->restore();
    }
    // The on picture is a separate icon, so the icon's own on and off states are not used.
    painter->drawPixmap(target, picture.pixmap(QSize(geometryWidth(), geometryHeight()), QIcon::Normal, QIcon::Off));
    if (m_isTransparent) {
        QStyleOptionButton button;
        initStyleOption(&button, option);
        // The focus frame belongs to the transparent form alone.
        if ((button.state & QStyle::State_HasFocus) && ButtonFocusFrame::shownOnDevice()) {
            QPen outline = pen();
            if (isAnimated())
                outline.setWidth(2);
            ButtonFocusFrame::draw(painter, button.rect, outline);
        }
    }
    if (m_showText) {
        painter->save();
        painter->setPen(pen());
        painter->setFont(font());
        painter->drawText(target, Qt::AlignCenter, isChecked() ? m_onText : text());
        painter->restore();
    }
}
