/*
 * Paints a text buffer and writes it to tags as it changes. setText stores new text, passes it to
 * writeValue and asks for a repaint; paint draws the stored text with the line edit's style. The
 * item accepts no mouse buttons and no focus, so its text is set from outside.
 */
#include "InputField.h"

#include "LineEditItem.h"
#include "TagApi.h"

#include <QPainter>
#include <QStyle>

InputField::InputField(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
    setZValue(65534);
}

void InputField::setText(const QString &text, bool editing)
{
    // Unchanged text writes no tag, but the editing flag is still taken over.
    if (text != m_text) {
        m_text = text;
        writeValue(text);
        update();
    }
    m_editing = editing;
}

void InputField::setDecimals(int d)
{
    if (d != m_decimals)
        m_decimals = d;
}

void InputField::setIsTransparent(bool on)
{
    m_isTransparent = on;
    update();
}

bool InputField::writeValue(const QString &text)
{
    bool result = false;
    // An id of -1 means no tag. The state tag is written even when there is no value tag.
    if (m_inputStateTagId != -1)
        result = setTagValue(m_inputStateTagId, QVariant(!text.isEmpty()), false);
    if (m_tagId == -1)
        return false;
    // Text that does not parse, empty text included, is written as 0.
    if (m_decimals != 0)
        result = setTagValue(m_tagId, QVariant(text.toDouble()), false);
    else
        result = setTagValue(m_tagId, QVariant(text.toLongLong(nullptr, 10)), false);
    return result;
}

void InputField::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(pen());
    painter->setFont(font());
    if (!m_isTransparent) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawRect(m_geometry);
        painter->setPen(pen());
    }
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(pen().color()));
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(brush().color()));
    const QRect r = QRectF(m_geometry.x() + 2, m_geometry.y() + 1, m_geometry.width() - 4, m_geometry.height() - 2)
                        .toRect();
    LineEditItem::lineEditStyle()->drawItemText(painter, r, Qt::AlignLeft | Qt::AlignVCenter, palette, isEnabled(),
                                                m_text, QPalette::NoRole);
    painter->restore();
}
