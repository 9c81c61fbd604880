#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"

#include <QIcon>
#include <QSizeF>

class QPushButton;

// A small push button living as a scene item, drawn through one shared,
// never shown styled QPushButton. Containers place it by its centre and may
// drive it through buttonPress and buttonRelease.
class AlarmButton : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QSizeF iconSize READ iconSize WRITE setIconSize)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
    Q_PROPERTY(bool checkable READ isCheckable WRITE setCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)

public:
    explicit AlarmButton(QGraphicsItem *parent = nullptr);
    AlarmButton(int width, int height, QGraphicsItem *parent = nullptr);

    void init();
    QSizeF iconSize() const;
    void setIconSize(const QSizeF &size);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    bool isFlat() const { return m_flat; }
    void setFlat(bool on);
    bool isCheckable() const { return m_checkable; }
    void setCheckable(bool on) { m_checkable = on; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool on);
    int width() const { return m_width; }
    void setWidth(int w) { m_width = w; }
    int height() const { return m_height; }
    void setHeight(int h) { m_height = h; }
    int buttonState() const { return m_state; }

    QRectF boundingRect() const override;
    int type() const override { return ItemType::AlarmButton; }

    // The shared drawing button and its style sheet.
    static QPushButton *drawingButton();

signals:
    void clicked();
    void pressed();
    void released();
    void toggled(bool checked);

public slots:
    void buttonPress();
    void buttonRelease();

public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QIcon m_icon;
    qreal m_iconWidth = -1.0;
    qreal m_iconHeight = -1.0;
    bool m_flat = false;
    bool m_checkable = false;
    bool m_checked = false;
    int m_width = 32;
    int m_height = 32;
    int m_state = 0;
};
