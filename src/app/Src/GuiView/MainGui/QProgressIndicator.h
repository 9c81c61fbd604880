#pragma once

#include <QWidget>

// Spinning busy indicator.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit QProgressIndicator(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int ms);
    int animationDelay() const { return m_delay; }
    bool isAnimated() const { return m_timerId != 0; }
    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    int m_timerId = 0;
    int m_delay = 40;
};
