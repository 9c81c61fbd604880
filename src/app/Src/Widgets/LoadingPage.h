#pragma once

#include "BaseWidget.h"

class QLabel;
class QProgressIndicator;
class QTimer;

// Busy overlay over a page while a blocking request runs: transparent, with
// a dark rounded box holding a spinner and a line of text.
class LoadingPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit LoadingPage(QWidget* parent = nullptr, const QString& text = QString());

    void start(int ms);
    void stop();
    void setText(const QString& text);

    QWidget* box() const { return m_box; }
    QLabel* label() const { return m_label; }
    QProgressIndicator* indicator() const { return m_indicator; }
    QTimer* timer() const { return m_timer; }
    int interval() const { return m_interval; }

signals:
    void timeOut();

public slots:
    void updateHint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    QLabel* m_label = nullptr;
    QProgressIndicator* m_indicator = nullptr;
    QWidget* m_box = nullptr;
    int m_interval = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QString m_text;
};
