#include "SystemTrayIcon.h"

#include "BasePage.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QWidget>

SystemTrayIcon::SystemTrayIcon(QObject* parent, const QIcon& trayPicture)
    : QObject(parent), controller(parent)
{
    icon = new QSystemTrayIcon;
    icon->setIcon(trayPicture);
    createMenu();
    icon->setContextMenu(menu);
    icon->setVisible(true);
    QTimer::singleShot(1000, this, &SystemTrayIcon::waitForMainwindow);
    icon->setToolTip(QStringLiteral("Orvo PC"));
    retranslateUi();
}

SystemTrayIcon::~SystemTrayIcon()
{
    icon->hide();
    delete icon;
    delete menu;
}

void SystemTrayIcon::createMenu()
{
    menu = new QMenu;
    quitAction = new QAction(this);
    showAction = new QAction(this);
    menu->addAction(showAction);
    menu->addAction(quitAction);
    connect(quitAction, &QAction::triggered, this, &SystemTrayIcon::on_quit_clicked);
    connect(showAction, &QAction::triggered, this, &SystemTrayIcon::showMainwindowSlot);
}

void SystemTrayIcon::retranslateUi()
{
    showAction->setText(tr("Show"));
    quitAction->setText(tr("Quit"));
}

void SystemTrayIcon::watchWindows()
{
    if (!controller)
        return;
    auto* main = qvariant_cast<QWidget*>(controller->property("mainWindow"));
    auto* login = qvariant_cast<QWidget*>(controller->property("loginPage"));
    watchWindows(main, login);
}

void SystemTrayIcon::watchWindows(QWidget* main, QWidget* login)
{
    if (main && main != mainWindow) {
        mainWindow = main;
        mainWindow->installEventFilter(this);
    }
    if (login && login != loginPage) {
        loginPage = login;
        loginPage->installEventFilter(this);
    }
}

void SystemTrayIcon::showIcon()
{
    icon->setVisible(true);
}

bool SystemTrayIcon::trayOnClose()
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QVariant v = settings.value(QStringLiteral("showInTrayOrQuit"));
    return v.isValid() && v.toString() == QLatin1String("tray");
}

void SystemTrayIcon::on_quit_clicked()
{
    quitRequested = true;
    // The window's close handling may delete this object: take the target
    // first and touch no member afterwards.
    QWidget* target = nullptr;
    if (shownWindow == 0)
        target = mainWindow;
    else if (shownWindow == 1)
        target = loginPage;
    if (target)
        target->close();
}

void SystemTrayIcon::showMainwindowSlot()
{
    showWindow();
}

void SystemTrayIcon::active(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        showWindow();
}

void SystemTrayIcon::waitForMainwindow()
{
    if (activationWired)
        return;
    activationWired = true;
    connect(icon, &QSystemTrayIcon::activated, this, &SystemTrayIcon::active);
}

void SystemTrayIcon::showWindow()
{
    if (shownWindow != 0) {
        if (loginPage)
            loginPage->show();
        if (mainWindow)
            mainWindow->hide();
        if (loginPage) {
            loginPage->raise();
            if (auto* page = qobject_cast<BasePage*>(loginPage.data()))
                page->showTitleBar();
            loginPage->activateWindow();
        }
        return;
    }
    if (mainWindow)
        mainWindow->show();
    if (loginPage)
        loginPage->hide();
    if (mainWindow) {
        mainWindow->raise();
        mainWindow->showNormal();
        mainWindow->activateWindow();
    }
}

bool SystemTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || quitRequested)
        return QObject::eventFilter(watched, event);
    // Without a notification area a hidden window could not be brought back.
    const bool hide = trayOnClose() && QSystemTrayIcon::isSystemTrayAvailable();
    if (hide && watched == mainWindow) {
        mainWindow->hide();
        shownWindow = 0;
        event->ignore();
        return true;
    }
    if (hide && watched == loginPage) {
        loginPage->hide();
        shownWindow = 1;
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
