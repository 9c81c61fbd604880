#pragma once

#include "BaseWidget.h"

class MenuBar;
class QLabel;
class QPushButton;

// Navigation bar whose right side is a drop-down menu button.
class NavigationMenuBar : public BaseWidget
{
    Q_OBJECT
public:
    explicit NavigationMenuBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setLeftText(const QString& text);

    QPushButton* leftButton() const { return m_leftBtn; }
    QLabel* titleLabel() const { return m_titleLabel; }
    // The page adds its entries here.
    MenuBar* menuBar = nullptr;

signals:
    void leftClicked();

private slots:
    void on_leftBtn_clicked();

private:
    QPushButton* m_leftBtn = nullptr;
    QLabel* m_titleLabel = nullptr;
    QString m_leftText;
    QString m_title;
};
