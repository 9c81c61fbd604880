/*
 * Declares a checkable picture button in which the base class holds the picture and text for off
 * and this class adds those for on. Presses and tag updates both end in follow(), which sets the
 * state and emits the signals.
 */
#pragma once

#include "PushButtonItem.h"

// The picture form of the on/off switch: one picture while off, another
// while on, and the text switch's tag rule. Tag updates switch it with
// its on/off signals; it has no limit colours.
class GraphicSwitch : public PushButtonItem
{
    Q_OBJECT
    Q_PROPERTY(QIcon onIcon READ onIcon WRITE setOnIcon)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName)
    Q_PROPERTY(QString onIconName READ onIconName WRITE setOnIconName)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(bool showText READ showText WRITE setShowText)
    Q_PROPERTY(QString onText READ onText WRITE setOnText)

public:
    explicit GraphicSwitch(QGraphicsItem *parent = nullptr);

    QIcon onIcon() const { return m_onIcon; }
    void setOnIcon(const QIcon &icon) { m_onIcon = icon; update(); }
    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    QString onIconName() const { return m_onIconName; }
    void setOnIconName(const QString &name);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; update(); }
    int onValue() const { return m_onValue; }
    // Takes effect at the next press or tag update; the present state is not judged again.
    void setOnValue(int v) { m_onValue = v; }
    bool showText() const { return m_showText; }
    void setShowText(bool on) { m_showText = on; update(); }
    QString onText() const { return m_onText; }
    void setOnText(const QString &t) { m_onText = t; update(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // Follows each switchon() or switchoff(), for listeners that do not care about the direction.
    void change();
    void switchon();
    void switchoff();

public slots:
    void slot_tagValueChanged(const QVariant &value, int state) override;

protected:
    // Swaps in the picture for the current state and removes the text from the option.
    void initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const override;

private slots:
    void slot_pressed();

private:
    void follow(bool on);

    QIcon m_onIcon;
    // Written to the tag when switched on, and the one tag value read as on; off is written as 0.
    int m_onValue = 1;
    bool m_isTransparent = false;
    QString m_iconName;
    QString m_onIconName;
    bool m_showText = false;
    // Drawn while on, when m_showText is set; the base class text is drawn while off.
    QString m_onText;
};
