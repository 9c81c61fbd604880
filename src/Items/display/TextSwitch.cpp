/*
 * Writes the tag when pressed and takes its checked state and colours back from the tag's reports.
 * The two paths are separate: a press writes and emits the switch signals, while a report sets
 * brush, pen and checked state and emits limitFlash() when flashing starts or ends. Push buttons
 * are painted by the base class, the other two kinds through the style.
 */
#include "TextSwitch.h"

#include "TagApi.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

TextSwitch::TextSwitch(QGraphicsItem *parent)
    : PushButtonItem(parent)
{
    m_onText = QStringLiteral("1");
    setText(QStringLiteral("0"));
    setCheckable(true);
    connect(this, SIGNAL(pressed()), this, SLOT(slot_pressed()));
}

void TextSwitch::setInitialized(bool on)
{
    m_initialized = on;
    // Both colours are taken whatever `on` is, so call this while brush and pen have their normal
    // colours; otherwise a limit colour would be kept as normal.
    m_normalFillColor = brush().color();
    m_normalFrameColor = pen().color();
}

void TextSwitch::slot_pressed()
{
    // This state is what gets written, so the toggle must be done before pressed() is emitted.
    // Without a tag (id -1) the signals still go out.
    const bool on = isChecked();
    if (tagId() != -1)
        setTagValue(tagId(), on ? m_onValue : 0, false);
    if (on)
        emit switchon();
    else
        emit switchoff();
    emit change();
}

void TextSwitch::slot_tagValueChanged(const QVariant &value, int state)
{
    if (inInactiveScene())
        return;
    // Without `initialized` the normal look is the one the switch has now,
    // so leaving a limit state does not turn it black.
    if (!m_normalFillColor.isValid())
        m_normalFillColor = brush().color();
    if (!m_normalFrameColor.isValid())
        m_normalFrameColor = pen().color();
    QColor colour = m_normalFillColor;
    bool flash = false;
    if (state == 1 || state == 4) {
        colour = m_upperLimitColor;
        flash = true;
    } else if (state == 2 || state == 5) {
        colour = m_lowerLimitColor;
        flash = true;
    }
    if (colour != m_fillColor) {
        m_fillColor = colour;
        setBrush(QBrush(colour, Qt::SolidPattern));
        setPen(QPen(QBrush(m_normalFrameColor, Qt::SolidPattern), 1));
    }
    // Emitted on a change only: going from state 1 to state 2 swaps the colour but sends no second
    // signal.
    if (flash != m_flash) {
        m_flash = flash;
        emit limitFlash(flash);
    }
    bool ok = false;
    // A value that is no number leaves the switch as it is. Any number other than m_onValue means
    // off: with an on-value of 1, a tag value of 2 switches it off.
    const int v = value.toInt(&ok);
    if (ok && isCheckable())
        setCheckedState(v == m_onValue);
    update();
}

void TextSwitch::initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const
{
    PushButtonItem::initStyleOption(option, itemOption);
    option->text = isChecked() ? m_onText : text();
}

void TextSwitch::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_buttonType == PushButton) {
        PushButtonItem::paint(painter, option, widget);
        return;
    }
    QStyleOptionButton button;
    // Must come first, since it overwrites the state, palette and font metrics that the lines
    // below set.
    if (widget)
        button.initFrom(widget);
    initStyleOption(&button, option);
    button.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    button.palette.setBrush(QPalette::WindowText, QBrush(pen().color(), Qt::SolidPattern));
    button.palette.setBrush(QPalette::Button, QBrush(brush().color(), Qt::SolidPattern));
    const QFont f = font();
    button.fontMetrics = QFontMetrics(f);
    painter->setFont(f);
    if (m_buttonType == RadioButton)
        buttonStyle()->drawControl(QStyle::CE_RadioButton, &button, painter, widget);
    else
        paintCheckBox(painter, button, widget);
}

void TextSwitch::paintCheckBox(QPainter *painter, QStyleOptionButton &option, QWidget *widget)
{
    QStyle *style = buttonStyle();
    const QSize x = option.fontMetrics.size(Qt::TextSingleLine, QStringLiteral("x"));
    int side = qMax(x.width(), x.height());
    const QRect r = option.rect;
    // The box stays one pixel short of the item: a side of 16 in a height of 10 becomes 9.
    if (side > r.width())
        side = r.width() - 1;
    if (side > r.height())
        side = r.height() - 1;
    const QRect indicator(r.left() + 1, (r.top() + r.bottom()) / 2 - side / 2, side, side);

    const QStyle::State before = option.state;
    QStyleOptionButton box = option;
    box.state |= QStyle::State_Off;
    box.rect = indicator;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    if (isChecked())
        painter->drawText(indicator, Qt::AlignCenter, QCoreApplication::translate("", "√"));

    QStyleOptionButton label = option;
    label.state = before;
    // Leaves one pixel free: a box from 1 to 16 has its label start at 18.
    label.rect = QRect(QPoint(indicator.right() + 2, r.top()), QPoint(r.right(), r.bottom()));
    style->drawControl(QStyle::CE_CheckBoxLabel, &label, painter, widget);

    if (before & QStyle::State_HasFocus) {
        QStyleOptionButton wide = option;
        // Only width, top and bottom come from the style's answer. It is asked with double the
        // label's width, and the frame's right edge is then held inside the item.
        wide.rect = QRect(r.left(), r.top(), label.rect.width() * 2, r.height());
        const QRect focus = style->subElementRect(QStyle::SE_CheckBoxFocusRect, &wide, widget);
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(option);
        const int right = qMin(label.rect.left() + focus.width() - 1, r.right());
        frame.rect = QRect(QPoint(label.rect.left(), focus.top()), QPoint(right, focus.bottom()));
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
}
