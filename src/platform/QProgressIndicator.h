/*
 * Declares a widget whose slots start, stop and restyle a spin that its timer event advances and
 * its paint event draws.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A small spinning busy indicator: twelve bars turning round the centre.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit QProgressIndicator(QWidget* parent = nullptr);

    int animationDelay() const { return m_delay; }
    bool isAnimated() const { return m_timerId != -1; }
    const QColor& color() const { return m_color; }
    int angle() const { return m_angle; }

    QSize sizeHint() const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delayMs);
    void setColor(const QColor& color);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    // -1 means no timer is running; isAnimated() is read from this, so it has to be reset whenever
    // the timer is killed.
    int m_timerId = -1;
    int m_delay = 40;
    QColor m_color = Qt::white;
};
