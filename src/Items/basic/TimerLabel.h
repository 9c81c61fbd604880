#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"

#include <QTimer>

// An invisible timer of a screen: while its tag holds `onValue` it fires
// `timeout()` at its interval, or once.
class TimerLabel : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(bool singleShot READ isSingleShot WRITE setSingleShot)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)

public:
    explicit TimerLabel(QGraphicsItem *parent = nullptr);

    int interval() const { return m_timer.interval(); }
    void setInterval(int ms) { m_timer.setInterval(ms); }
    bool isSingleShot() const { return m_timer.isSingleShot(); }
    void setSingleShot(bool on) { m_timer.setSingleShot(on); }
    int onValue() const { return m_onValue; }
    void setOnValue(int v) { m_onValue = v; }
    bool isRunning() const { return m_timer.isActive(); }

    int type() const override { return ItemType::TimerLabel; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

signals:
    void timeout();

public slots:
    void slot_tagValueChanged(const QVariant &value, int status) override;

private:
    QTimer m_timer;
    int m_onValue = 1;
    bool m_started = false;
};
