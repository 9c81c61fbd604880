/*
 * Declares the button's settings as Qt properties and the one signal it adds. The inline setters
 * store their value and call update(), so a change shows at the next paint; setIconName loads the
 * picture as well.
 */
#pragma once

#include "PushButtonItem.h"

// The plain operator button: a styled caption button, a picture, or an
// invisible area. Emits change() on every press and every release.
class Button : public PushButtonItem
{
    Q_OBJECT
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(ButtonMode buttonMode READ buttonMode WRITE setButtonMode)
    Q_PROPERTY(bool showText READ showText WRITE setShowText)
    Q_PROPERTY(bool isOnTextEnable READ isOnTextEnable WRITE setIsOnTextEnable)
    Q_PROPERTY(QString onText READ onText WRITE setOnText)

public:
    // paint singles out only Invisible. Text and Graphic follow the same path, where the presence
    // of an icon decides the look.
    enum ButtonMode { Text = 0, Graphic = 1, Invisible = 2 };
    Q_ENUM(ButtonMode)

    explicit Button(QGraphicsItem *parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; update(); }
    ButtonMode buttonMode() const { return ButtonMode(m_buttonMode); }
    void setButtonMode(ButtonMode mode) { m_buttonMode = mode; update(); }
    bool showText() const { return m_showText; }
    void setShowText(bool on) { m_showText = on; update(); }
    bool isOnTextEnable() const { return m_isOnTextEnable; }
    void setIsOnTextEnable(bool on) { m_isOnTextEnable = on; update(); }
    QString onText() const { return m_onText; }
    void setOnText(const QString &t) { m_onText = t; update(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void change();

protected:
    void initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const override;

private:
    QString m_iconName;
    // Replaces text() only while the button is down and m_isOnTextEnable is set.
    QString m_onText;
    bool m_isTransparent = false;
    // Matters only when a picture is drawn: without an icon the base class paints the caption
    // whatever this says.
    bool m_showText = false;
    bool m_isOnTextEnable = false;
    // Kept as an int, which buttonMode() casts back to the enum.
    int m_buttonMode = Text;
};
