/*
 * Adds a second text, two limit colours and two further looks to a push button item. Setters for
 * the on-text and the button type repaint at once, while the on-value and the limit colours are
 * only stored and take effect with the next press or tag report. The base class's text serves as
 * the off-text.
 */
#pragma once

#include "PushButtonItem.h"

#include <QColor>

// On/off switch bound to one tag: a press toggles it and writes `onValue`
// or 0, the tag's value switches it back. Its limit state colours it and
// starts or stops its flashing.
class TextSwitch : public PushButtonItem
{
    Q_OBJECT
    Q_PROPERTY(QString onText READ onText WRITE setOnText)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(QColor upperLimitColor READ upperLimitColor WRITE setUpperLimitColor)
    Q_PROPERTY(QColor lowerLimitColor READ lowerLimitColor WRITE setLowerLimitColor)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized)
    Q_PROPERTY(ButtonType buttonType READ buttonType WRITE setButtonType)

public:
    // Kept as an int in m_buttonType; paint() treats a value other than the first two as a check
    // box.
    enum ButtonType { PushButton = 0, RadioButton = 1, CheckBox = 2 };
    Q_ENUM(ButtonType)

    explicit TextSwitch(QGraphicsItem *parent = nullptr);

    QString onText() const { return m_onText; }
    void setOnText(const QString &t) { m_onText = t; update(); }
    int onValue() const { return m_onValue; }
    // Does not look at the checked state again: the next press writes the new value, and the next
    // report is compared with it.
    void setOnValue(int v) { m_onValue = v; }
    QColor upperLimitColor() const { return m_upperLimitColor; }
    void setUpperLimitColor(const QColor &c) { m_upperLimitColor = c; }
    QColor lowerLimitColor() const { return m_lowerLimitColor; }
    void setLowerLimitColor(const QColor &c) { m_lowerLimitColor = c; }
    bool initialized() const { return m_initialized; }
    void setInitialized(bool on);
    ButtonType buttonType() const { return ButtonType(m_buttonType); }
    void setButtonType(ButtonType t) { m_buttonType = t; update(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void change();
    void switchon();
    void switchoff();
    void limitFlash(bool on);

public slots:
    void slot_tagValueChanged(const QVariant &value, int state) override;

protected:
    void initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const override;

private slots:
    // Connected by name with SLOT(), so it has to stay declared as a slot.
    void slot_pressed();

private:
    void paintCheckBox(QPainter *painter, QStyleOptionButton &option, QWidget *widget);

    QString m_onText;
    int m_onValue = 1;
    QColor m_upperLimitColor = Qt::red;
    QColor m_lowerLimitColor = Qt::yellow;
    // Invalid until set, which is how the tag slot knows that it still has to take the present
    // colour as normal.
    QColor m_normalFillColor;
    QColor m_fillColor;
    QColor m_normalFrameColor;
    bool m_flash = false;
    bool m_initialized = false;
    int m_buttonType = PushButton;
};
