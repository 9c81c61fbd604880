#pragma once

class BasePage;
class NavigationBar;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Shared building steps of the password recovery pages.
class RecoveryPageKit
{
public:
    static NavigationBar* addNavigationBar(BasePage* page);
    static void styleEdit(QLineEdit* edit, int height, int sideMargin);
    static void styleButton(QPushButton* button, int height);
    static QVBoxLayout* contentBox(int sideMargin, int topMargin);
};
