#include "ClientSession.h"
#include "DevicePage.h"
#include "EmptyTabPage.h"
#ifdef ORVO_HAVE_NOTIFY_PAGE
#include "NotifyPage.h"
#endif
#include "HintMsgPage.h"
#include "HintToolButton.h"
#include "MainWindow.h"
#include "MorePage.h"
#include "ReconnectPage.h"
#include "StyleConstants.h"
#include "SystemTrayIcon.h"

#include <QApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// Answers the next modal question panel of the window, or drops its loop
// without an answer when button is null.
void answerQuestion(QWidget* window, bool ok, bool fromOutside = false)
{
    QTimer::singleShot(50, window, [window, ok, fromOutside]() {
        for (HintMsgPage* page : window->findChildren<HintMsgPage*>()) {
            if (!page->isVisible())
                continue;
            if (fromOutside)
                page->quitLoop();
            else if (ok)
                page->okButton()->click();
            else
                page->cancelButton()->click();
            return;
        }
    });
}
} // namespace

class TestShellMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }
    void init()
    {
        settings().clear();
        settings().setValue(QStringLiteral("language"), 0);
        settings().setValue(QStringLiteral("UpdateOnline"), 0);
        enterLocalMode();
        setQuitting(false);
    }

    void layoutAndTabTexts()
    {
        MainWindow w(nullptr, 0);
        QCOMPARE(w.size(), QSize(400, 640));
        QCOMPARE(w.tabBarFrame()->height(), 55);
        const QStringList expected = {"Scene", "Device", "Notify", "Settings"};
        const QList<QToolButton*> buttons = w.tabButtons();
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons[i]->text(), expected[i]);
            QCOMPARE(buttons[i]->width(), 100);
            QCOMPARE(buttons[i]->iconSize(), QSize(32, 32));
        }
        QCOMPARE(w.current(), static_cast<QWidget*>(w.sceneTab()));
        QVERIFY(!w.isTranslatorInstalled());
    }

    void tabSwitchStyles_data()
    {
        QTest::addColumn<int>("tab");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("tab %d", i) << i;
    }
    void tabSwitchStyles()
    {
        QFETCH(int, tab);
        MainWindow w(nullptr, 0);
        w.tabButtons().at(tab)->click();
        const QList<QWidget*> pages = {static_cast<QWidget*>(w.sceneTab()), static_cast<QWidget*>(w.deviceTab()),
                                      static_cast<QWidget*>(w.notifyTab()), static_cast<QWidget*>(w.settingsTab())};
        QCOMPARE(w.current(), pages.at(tab));
        for (int i = 0; i < 4; ++i) {
            QToolButton* b = w.tabButtons().at(i);
            const StyleRecord& style = i == tab ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT;
            QCOMPARE(b->styleSheet(), style.sheet());
            QCOMPARE(b->font().pixelSize(), i == tab ? 13 : 14);
            QCOMPARE(pages.at(i)->isVisibleTo(&w), i == tab);
        }
        // A second click on the current tab keeps it.
        w.tabButtons().at(tab)->click();
        QCOMPARE(w.current(), pages.at(tab));
    }

    void badgeFollowsCount()
    {
        MainWindow w(nullptr, 0);
        w.updateUnreadNotifyNum(7);
        auto* badge = qobject_cast<HintToolButton*>(w.tabButtons().at(2));
        QVERIFY(badge);
        QCOMPARE(badge->hintNum(), quint16(7));
    }

    void logoutAndNetworkLost_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("message");
        QTest::newRow("logout") << 11 << false;
        QTest::newRow("network lost") << 12 << true;
    }
    void logoutAndNetworkLost()
    {
        QFETCH(int, code);
        QFETCH(bool, message);
        MainWindow w(nullptr, 0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        setCurrentPassword(QStringLiteral("secret"));
        w.setLoginIdList({1, 2});
        w.setLocalMode(false);
        QVERIFY(isOnlineMode());
        QSignalSpy modeChanges(&w, &MainWindow::signal_loginModeChange);
        w.processLocalMsg(quint16(code), QByteArray());
        QVERIFY(isLocalMode());
        QCOMPARE(currentUserId(), quint64(0));
        QVERIFY(currentUserName().isEmpty());
        QVERIFY(currentPassword().isEmpty());
        QCOMPARE(w.account(), quint64(0));
        QVERIFY(w.loginIdList().isEmpty());
        QCOMPARE(modeChanges.count(), 1);
        QCOMPARE(w.hintPanel()->isVisible(), message);
        if (message)
            QVERIFY(w.hintPanel()->messageLabel()->text().contains("The network has been disconnected"));
    }

    void signInElsewhereOnlyForOwnAccount()
    {
        MainWindow w(nullptr, 0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        w.setLocalMode(false);
        w.on_userLoginInElse(43);
        QVERIFY(isOnlineMode());
        QCOMPARE(w.account(), quint64(42));
        w.on_userLoginInElse(42);
        QVERIFY(isLocalMode());
        QCOMPARE(w.account(), quint64(0));
        QVERIFY(w.hintPanel()->messageLabel()->text().contains("forced offline"));
    }

    void tabBarMessages()
    {
        MainWindow w(nullptr, 0);
        w.show();
        w.processLocalMsg(4, QByteArray());
        QVERIFY(!w.tabBarFrame()->isVisible());
        w.processLocalMsg(3, QByteArray());
        QVERIFY(w.tabBarFrame()->isVisible());
        QSignalSpy up(&w, &MainWindow::sendLocalMsg);
        w.processLocalMsg(5, QByteArray("x"));
        w.processLocalMsg(26, QByteArray());
        w.processLocalMsg(99, QByteArray());
        QCOMPARE(up.count(), 2);
        QCOMPARE(up.at(0).at(0).toUInt(), 5u);
        QCOMPARE(up.at(0).at(1).toByteArray(), QByteArray("x"));
        QCOMPARE(up.at(1).at(0).toUInt(), 26u);
    }

    void reconnectOverlay()
    {
        MainWindow w(nullptr, 0);
        w.show();
        QSignalSpy cancelled(&w, &MainWindow::exitReconnectServer);
        w.showReconnectPage();
        ReconnectPage* first = w.reconnectOverlay();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->size(), QSize(400, 640));
        QCOMPARE(first->panelFrame()->size(), QSize(180, 180));
        QCOMPARE(first->label()->text(), QStringLiteral("Reconnecting server\nPlease wait"));
        QCOMPARE(first->cancelButton()->text(), QStringLiteral("Cancel"));
        first->cancelButton()->click();
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!first->isVisible());
        QVERIFY(w.reconnectOverlay());
        w.hideReconnectPage();
        QVERIFY(!w.reconnectOverlay());
        // Hiding without an overlay is harmless; a second loss builds a new one.
        w.hideReconnectPage();
        w.showReconnectPage();
        w.showReconnectPage();
        QVERIFY(w.reconnectOverlay());
        QCOMPARE(w.findChildren<ReconnectPage*>().size() >= 1, true);
        w.hideReconnectPage();
        QTRY_COMPARE(w.findChildren<ReconnectPage*>().size(), 0);
    }

    void deviceReconnectText()
    {
        ReconnectPage page(nullptr, false);
        QCOMPARE(page.label()->text(), QStringLiteral("Reconnecting device\nPlease wait"));
    }

    void languageSwitch()
    {
        MainWindow w(nullptr, 0);
        QSignalSpy changed(&w, &MainWindow::languageChanged);
        w.on_languageChanged(1);
        QVERIFY(w.isTranslatorInstalled());
        QCOMPARE(w.tabButtons().at(0)->text(), QStringLiteral("场景"));
        QCOMPARE(w.tabButtons().at(3)->text(), QStringLiteral("设置"));
        w.on_languageChanged(0);
        QVERIFY(!w.isTranslatorInstalled());
        QCOMPARE(w.tabButtons().at(0)->text(), QStringLiteral("Scene"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(changed.at(1).at(0).toInt(), 0);
    }

    void firstStartIsChinese()
    {
        settings().remove(QStringLiteral("language"));
        MainWindow w(nullptr, 0);
        QVERIFY(w.isTranslatorInstalled());
        QCOMPARE(w.tabButtons().at(1)->text(), QStringLiteral("设备"));
        QSignalSpy changed(&w, &MainWindow::languageChanged);
        QVERIFY(changed.wait(1000));
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
    }

    void closeAsks_data()
    {
        QTest::addColumn<QVariant>("askWhenQuit");
        QTest::addColumn<int>("answer"); // 0 cancel, 1 ok, 2 panel closed from outside
        QTest::addColumn<bool>("quits");
        QTest::newRow("absent, cancel") << QVariant() << 0 << false;
        QTest::newRow("yes, ok") << QVariant("yes") << 1 << true;
        QTest::newRow("yes, closed from outside") << QVariant("yes") << 2 << false;
        QTest::newRow("no") << QVariant("no") << -1 << true;
        QTest::newRow("other text") << QVariant("maybe") << -1 << true;
    }
    void closeAsks()
    {
        QFETCH(QVariant, askWhenQuit);
        QFETCH(int, answer);
        QFETCH(bool, quits);
        if (askWhenQuit.isValid())
            settings().setValue(QStringLiteral("askWhenQuit"), askWhenQuit);
        MainWindow w(nullptr, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (answer >= 0)
            answerQuestion(&w, answer == 1, answer == 2);
        w.close();
        QCOMPARE(isQuitting(), quits);
        QCOMPARE(w.cleanupCount(), quits ? 1 : 0);
        QCOMPARE(w.isVisible(), !quits);
    }

    void quitMessageCleansUpOnce()
    {
        MainWindow w(nullptr, 0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        w.processLocalMsg(7, QByteArray());
        QVERIFY(isQuitting());
        QCOMPARE(w.cleanupCount(), 1);
        QCOMPARE(currentUserId(), quint64(0));
        // The quit path may reach the window again.
        w.show();
        w.close();
        QCOMPARE(w.cleanupCount(), 1);
    }

    void offlineAlarm_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<quint8>("state");
        QTest::addColumn<bool>("plays");
        QTest::newRow("offline, on") << "yes" << true << quint8(2) << true;
        QTest::newRow("online only") << "yes" << true << quint8(1) << false;
        QTest::newRow("setting off") << "no" << true << quint8(2) << false;
        QTest::newRow("case matters") << "Yes" << true << quint8(2) << false;
        QTest::newRow("missing file") << "yes" << false << quint8(2) << false;
    }
    void offlineAlarm()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, fileExists);
        QFETCH(quint8, state);
        QFETCH(bool, plays);
        const QString file = m_dir.filePath(QStringLiteral("alarm.wav"));
        QFile::remove(file);
        if (fileExists) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64, '\0'));
        }
        settings().setValue(QStringLiteral("5dvcOffAudioEn"), enabled);
        settings().setValue(QStringLiteral("5dvcOffAudioFile"), file);
        DevicePage page(nullptr, 1);
        QSignalSpy played(&page, &DevicePage::playGroupAudio);
        page.on_np_dvcListOnlineChanged(5, {qMakePair(quint64(9), quint8(1)), qMakePair(quint64(10), state)});
        QCOMPARE(played.count(), plays ? 1 : 0);
        QCOMPARE(page.alarmPlaylist() != nullptr, plays);
        if (plays) {
            QCOMPARE(page.alarmPlaylist()->playbackMode(), QMediaPlaylist::CurrentItemInLoop);
            QCOMPARE(page.alarmPlaylist()->mediaCount(), 1);
            QCOMPARE(page.alarmPlayer()->volume(), 100);
            page.stopAlarmSound();
            QCOMPARE(page.alarmPlayer()->state(), QMediaPlayer::StoppedState);
        }
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestShellMainWindow)
#include "tst_shell_mainwindow.moc"
