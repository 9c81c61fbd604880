#pragma once

#include <QWidget>

// Full-screen start background.
class StartPage : public QWidget
{
    Q_OBJECT
public:
    explicit StartPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
