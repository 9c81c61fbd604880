/*
 * Shows a tag's text and writes edited text back to the tag. Values come in through
 * slot_tagValueChanged and leave through commitText, with m_displayString as the last shown text
 * that both compare or restore. On touch devices a press opens the character keypad instead of
 * placing the cursor.
 */
#include "StringIOField.h"

#include "RuntimeGlobals.h"
#include "TagApi.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

StringIOField::StringIOField(QGraphicsItem *parent)
    : LineEditItem(parent)
{
}

void StringIOField::setEditMode(EditMode m)
{
    m_editMode = m;
    setFlag(ItemIsFocusable, m != Output);
    setAcceptedMouseButtons(m != Output ? Qt::LeftButton : Qt::NoButton);
}

void StringIOField::setKeyboardId(int id)
{
    // The id is dropped unless m_useKeyboard is already set, so that has to come first.
    if (m_useKeyboard)
        m_keyboardId = id;
}

void StringIOField::slot_tagValueChanged(const QVariant &v, int state)
{
    if (inInactiveScene())
        return;
    QString s = v.toString();
    // A text that is too long is replaced, not cut: with a limit of 4, HELLO shows as ####.
    if (s.length() > m_maxLength)
        s = QString(qMax(0, m_maxLength), QLatin1Char('#'));
    // An input-only field stops following the tag at the first usable value, which is not shown.
    if (m_editMode == Input && state != 3 && s != invalidValueText()) {
        stopListeningToSender();
        return;
    }
    showDisplayString(s, m_displayString);
    if (!hasFocus())
        updateTextLayout();
}

bool StringIOField::commitText(const QString &text)
{
    if (m_tagId == -1)
        return false;
    if (text == m_displayString)
        return true;
    if (setTagValue(m_tagId, QVariant(text), false)) {
        // An input-only field no longer follows the tag, so the new text is recorded here.
        if (m_editMode == Input)
            m_displayString = text;
        return true;
    }
    // The write was refused, so the last shown text returns, selected for another try.
    setText(m_displayString);
    selectAll();
    return false;
}

void StringIOField::slot_startEditting(const QString &command)
{
    if (!hasFocus())
        return;
    handleKeyCommand(command == QLatin1String("delete") ? QStringLiteral("backspace") : command);
}

void StringIOField::openCharacterKeypad(bool honourUseKeyboard)
{
    openKeypad(KeypadSeam::Character, honourUseKeyboard, m_useKeyboard, [this](KeypadSeam *k) {
        k->setValidator(KeypadSeam::Character, nullptr);
        k->setMaxLength(KeypadSeam::Character, m_maxLength);
        k->setText(KeypadSeam::Character, text());
    });
}

void StringIOField::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!isTouchDevice()) {
        LineEditItem::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::RightButton)
        openCharacterKeypad(true);
}

void StringIOField::keyPressEvent(QKeyEvent *event)
{
    if (getHMIDeviceType() == 13 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        openCharacterKeypad(false);
        return;
    }
    LineEditItem::keyPressEvent(event);
}
