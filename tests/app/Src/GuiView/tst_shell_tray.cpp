#include "BasePage.h"
#include "SystemTrayIcon.h"

#include <QApplication>
#include <QFrame>
#include <QTranslator>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QCloseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// A window that counts the close events that reach its own handler.
class CountingWindow : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        e->accept();
    }
};
} // namespace

class TestShellTray : public QObject
{
    Q_OBJECT
private slots:
    void init() { settings().clear(); }

    void textsAndMenu()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("Orvo PC"));
        QCOMPARE(tray.showEntry()->text(), QStringLiteral("Show"));
        QCOMPARE(tray.quitEntry()->text(), QStringLiteral("Quit"));
        QCOMPARE(tray.trayIcon()->contextMenu()->actions().size(), 2);
        QCOMPARE(tray.trayIcon()->contextMenu()->actions().at(0), tray.showEntry());
    }

    void trayOnClose_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("tray");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("tray") << QVariant("tray") << true;
        QTest::newRow("quit") << QVariant("quit") << false;
        QTest::newRow("other") << QVariant("Tray") << false;
    }
    void trayOnClose()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, tray);
        if (value.isValid())
            settings().setValue(QStringLiteral("showInTrayOrQuit"), value);
        QCOMPARE(SystemTrayIcon::trayOnClose(), tray);
    }

    void closeWithoutNotificationArea()
    {
        // Offscreen there is no notification area: hiding to it would lose
        // the window, so the close goes on to the window's own handling.
        settings().setValue(QStringLiteral("showInTrayOrQuit"), QStringLiteral("tray"));
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        CountingWindow main;
        tray.watchWindows(&main, nullptr);
        main.show();
        main.close();
        QCOMPARE(main.closes, QSystemTrayIcon::isSystemTrayAvailable() ? 0 : 1);
    }

    void quitClosesCurrentWindow()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        CountingWindow main;
        CountingWindow login;
        tray.watchWindows(&main, &login);
        main.show();
        login.show();
        tray.setLoginPageShown(1);
        tray.quitEntry()->trigger();
        QVERIFY(tray.quitRequested);
        QCOMPARE(login.closes, 1);
        QCOMPARE(main.closes, 0);
        tray.setLoginPageShown(5);
        tray.on_quit_clicked();
        QCOMPARE(login.closes + main.closes, 1);
    }

    void quitWhoseCloseDeletesTheTray()
    {
        QObject controller;
        auto* tray = new SystemTrayIcon(&controller, QIcon());
        CountingWindow main;
        tray->watchWindows(&main, nullptr);
        main.show();
        QPointer<SystemTrayIcon> guard(tray);
        QObject::connect(&main, &QObject::objectNameChanged, tray, [tray]() { tray->deleteLater(); });
        tray->setLoginPageShown(0);
        main.setObjectName(QStringLiteral("closing"));
        tray->on_quit_clicked();
        QCOMPARE(main.closes, 1);
        QTRY_VERIFY(!guard);
    }

    void clicksWaitForTheWiring()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        QWidget main;
        tray.watchWindows(&main, nullptr);
        tray.setLoginPageShown(0);
        emit tray.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!main.isVisible());
        QTest::qWait(1100);
        emit tray.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        emit tray.trayIcon()->activated(QSystemTrayIcon::Context);
        emit tray.trayIcon()->activated(QSystemTrayIcon::MiddleClick);
        QVERIFY(!main.isVisible());
        emit tray.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(main.isVisible());
    }

    void showRestoresMinimisedMainWindow()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        QWidget main;
        QWidget login;
        tray.watchWindows(&main, &login);
        main.showMinimized();
        login.show();
        tray.setLoginPageShown(0);
        tray.showEntry()->trigger();
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
        QVERIFY(!login.isVisible());
    }

    void showGivesLoginPageItsTitleBar()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        QWidget main;
        BasePage login(nullptr, 1, true);
        login.hideTitleBar();
        tray.watchWindows(&main, &login);
        main.show();
        tray.setLoginPageShown(1);
        tray.showEntry()->trigger();
        QVERIFY(login.isVisible());
        QVERIFY(login.titleBarFrame()->isVisible());
        QVERIFY(!main.isVisible());
    }

    void menuFollowsLanguage()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm")));
        QApplication::installTranslator(&translator);
        tray.retranslateUi();
        QCOMPARE(tray.showEntry()->text(), QStringLiteral("显示"));
        QCOMPARE(tray.quitEntry()->text(), QStringLiteral("退出"));
        QApplication::removeTranslator(&translator);
        tray.retranslateUi();
        QCOMPARE(tray.showEntry()->text(), QStringLiteral("Show"));
        QCOMPARE(tray.quitEntry()->text(), QStringLiteral("Quit"));
    }

    void showBringsCurrentWindowBack()
    {
        QObject controller;
        SystemTrayIcon tray(&controller, QIcon());
        QWidget main;
        QWidget login;
        tray.watchWindows(&main, &login);
        tray.setLoginPageShown(1);
        tray.showEntry()->trigger();
        QVERIFY(login.isVisible());
        QVERIFY(!main.isVisible());
        tray.setLoginPageShown(0);
        tray.active(QSystemTrayIcon::DoubleClick);
        QVERIFY(!main.isVisible());
        tray.active(QSystemTrayIcon::Trigger);
        QVERIFY(main.isVisible());
        QVERIFY(!login.isVisible());
    }
};

QTEST_MAIN(TestShellTray)
#include "tst_shell_tray.moc"
