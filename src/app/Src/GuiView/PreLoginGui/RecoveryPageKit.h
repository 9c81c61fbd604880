#pragma once

class BasePage;
class NavigationBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Shared building steps of the password recovery pages.
class RecoveryPageKit
{
public:
    static NavigationBar* addNavigationBar(BasePage* page);
    // Rounded input of the given height with equal text margins left and right.
    static void styleEdit(QLineEdit* edit, int height, int sideMargin);
    // Verification-code input.
    static void styleCodeEdit(QLineEdit* edit, int height, int sideMargin);
    static void styleLabel(QLabel* label, int height, int sideMargin);
    static void styleButton(QPushButton* button, int height, bool takesFocus);
    static QVBoxLayout* contentBox(int sideMargin, int topMargin);
};
