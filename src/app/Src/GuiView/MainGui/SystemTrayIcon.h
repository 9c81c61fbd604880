#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

// Notification-area icon and the close policy that hides a closed window.
class SystemTrayIcon : public QObject
{
    Q_OBJECT
public:
    SystemTrayIcon(QObject* parent, const QIcon& icon);
    ~SystemTrayIcon() override;

    // Finds the main window and the login page among the controller's
    // properties "mainWindow" and "loginPage" and filters their close events.
    void watchWindows();
    void watchWindows(QWidget* mainWindow, QWidget* loginPage);
    void setLoginPageShown(int which) { shownWindow = which; }
    int loginPageShown() const { return shownWindow; }
    void showIcon();
    void retranslateUi();
    void showWindow();

    static bool trayOnClose();

    QAction* showEntry() const { return showAction; }
    QAction* quitEntry() const { return quitAction; }
    QSystemTrayIcon* trayIcon() const { return icon; }

    bool quitRequested = false;

public slots:
    void active(QSystemTrayIcon::ActivationReason reason);
    void on_quit_clicked();
    void showMainwindowSlot();
    void waitForMainwindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenu();

    QObject* controller = nullptr;
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> loginPage;
    QSystemTrayIcon* icon = nullptr;
    QMenu* menu = nullptr;
    QAction* quitAction = nullptr;
    QAction* showAction = nullptr;
    int shownWindow = 0;
    bool activationWired = false;
};
