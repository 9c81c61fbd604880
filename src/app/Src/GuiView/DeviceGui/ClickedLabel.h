#pragma once

#include <QLabel>

// A label that reports every mouse-button release over it as a click.
class ClickedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickedLabel(QWidget* parent = nullptr);
    ~ClickedLabel() override;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
