#pragma once

#include <QScroller>
#include <QWidget>

class QLabel;
class QScrollArea;
class QScrollBar;
class QTimer;

// Vertical touch scroll container with a thin overlay bar; an over-pull at
// either end and let go is reported as a release signal.
class GScrollArea : public QWidget
{
    Q_OBJECT
public:
    explicit GScrollArea(QWidget* parent = nullptr);

    void setWidget(QWidget* widget);
    void scrollToTop();
    void updateScrollBar(QSize contentSize);
    void setHintText(const QString& text);

    QScrollArea* scrollArea() const { return m_scrollArea; }
    QScrollBar* overlayBar() const { return m_overlayBar; }
    QLabel* hintLabel() const { return m_hintLabel; }
    int handleLength() const { return m_handleLength; }
    bool isPressed() const { return m_pressed; }

    // Release reported for a content offset when the finger was lifted:
    // 1 pull-down, -1 pull-up, 0 none.
    static int releaseForOffset(int offset);

signals:
    void signal_pullUpReleased();
    void signal_pullDownReleased();
    void signal_reachBottom();
    void signal_valueChanged(int value);
    void signal_sliderRangeChanged();

public slots:
    void on_valueChangedBySlider(int value);

private slots:
    void on_stateChanged(QScroller::State state);
    void on_rangeChanged(int min, int max);
    void on_valueChanged(int value);
    void on_scrollBarValueChanged(int value);

private:
    void pullUpReleased();
    void pullDownReleased();
    void applyBarStyle(int handleLength);

    QLabel* m_hintLabel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QScrollBar* m_overlayBar = nullptr;
    QTimer* m_hideTimer = nullptr;
    bool m_pressed = false;
    int m_handleLength = 0;
};
