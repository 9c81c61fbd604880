#pragma once

#include "AbstractItem.h"

#include <QBasicTimer>
#include <QIcon>
#include <QSizeF>

class QStyle;
class QStyleOptionButton;
class QStyleOptionGraphicsItem;

// Self-painted push button of the screen's button family, drawn through
// the "windows" style. Presses are checked against the operator right;
// the button writes no tag itself (its subclasses do).
class PushButtonItem : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QSizeF iconSize READ iconSize WRITE setIconSize)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
    Q_PROPERTY(bool checkable READ isCheckable WRITE setCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool animated READ isAnimated WRITE setAnimated)

public:
    enum PressState { Idle = 0, Hover = 1, Down = 2, Released = 3 };

    explicit PushButtonItem(QGraphicsItem *parent = nullptr);
    PushButtonItem(const QString &text, QGraphicsItem *parent = nullptr);
    PushButtonItem(const QIcon &icon, const QString &text, QGraphicsItem *parent = nullptr);
    ~PushButtonItem() override;

    QSizeF iconSize() const;
    void setIconSize(const QSizeF &size);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    bool isFlat() const { return m_flat; }
    void setFlat(bool flat);
    bool isCheckable() const { return m_checkable; }
    void setCheckable(bool on) { m_checkable = on; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool on);
    bool isAnimated() const { return m_animated; }
    void setAnimated(bool on) { m_animated = on; }

    // Stores `checked` whatever `checkable` says; switches follow their tag with it.
    void setCheckedState(bool on);
    bool isDown() const { return m_pressState == Down; }
    int pressState() const { return m_pressState; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override;

    // The family's picture rule: ":/images/" + name, ".wmf" files drawn at
    // `size`. A metafile that cannot be read gives `ok` false.
    static QIcon loadPictureIcon(const QString &name, const QSize &size, bool *ok = nullptr);
    static QStyle *buttonStyle();

signals:
    void clicked();
    void pressed();
    void released();
    void toggled(bool checked);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    virtual void initStyleOption(QStyleOptionButton *option, const QStyleOptionGraphicsItem *itemOption) const;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void init();
    // True when the press went ahead.
    bool press();
    void release();
    void startPressAnimation();
    void startReleaseAnimation();

    QIcon m_icon;
    QSizeF m_iconSize{-1, -1};
    bool m_flat = false;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_animated = true;
    QBasicTimer m_releaseTimer;
    int m_pressState = Idle;
};
