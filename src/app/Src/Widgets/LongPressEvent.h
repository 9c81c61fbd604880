#pragma once

#include <QObject>
#include <QPoint>

class QTimer;

// Turns a one-second press on a widget into longPressEventTriggered();
// the release of such a press never reaches the widget.
class LongPressEvent : public QObject
{
    Q_OBJECT
public:
    explicit LongPressEvent(QObject* target);

    QTimer* timer() const { return m_timer; }
    // How long a press must last; tests shorten it.
    static constexpr int HoldMs = 1000;
    void setHoldMs(int ms) { m_holdMs = ms > 0 ? ms : HoldMs; }
    bool isTriggered() const { return m_triggered; }

signals:
    void longPressEventTriggered();

public slots:
    void on_pressTimeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint m_pressPos;
    QPoint m_checkPos;
    QTimer* m_timer = nullptr;
    bool m_triggered = false;
    int m_holdMs = HoldMs;
};
