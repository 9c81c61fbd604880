#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"

// The visible input buffer of panels worked with hardware keys: each change
// is written at once to the value tag and to the entry-in-progress tag.
class InputField : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(int inputStateTagId READ inputStateTagId WRITE setInputStateTagId)

public:
    explicit InputField(QGraphicsItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text, bool editing);
    bool isEditing() const { return m_editing; }
    int decimals() const { return m_decimals; }
    void setDecimals(int d);
    int inputStateTagId() const { return m_inputStateTagId; }
    void setInputStateTagId(int id) { m_inputStateTagId = id; }
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on);
    bool writeValue(const QString &text);

    int type() const override { return ItemType::InputField; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString m_text;
    bool m_isTransparent = true;
    bool m_editing = false;
    int m_inputStateTagId = -1;
    int m_decimals = 0;
};
