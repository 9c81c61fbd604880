#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "CloudStandinProcess.h"
#include "HintMsgPage.h"
#include "InitManagment.h"
#include "MainWindow.h"
#include "MorePage.h"
#include "NetworkConfig.h"
#include "ReconnectPage.h"
#include "SystemTrayIcon.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

QList<HintMsgPage*> visiblePanels()
{
    QList<HintMsgPage*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* p = qobject_cast<HintMsgPage*>(w))
            if (p->isVisible())
                out << p;
    return out;
}
} // namespace

class TestShellStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        settings().clear();
        settings().setValue(QStringLiteral("language"), 0);
        settings().setValue(QStringLiteral("UpdateOnline"), 0);
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->load();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser carol secret9 carol@example.test")));
        controller = new InitManagment;
        // The controller reloads the configuration: point it at the stand-in again.
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
    }
    void cleanupTestCase()
    {
        setQuitting(true);
        delete controller;
    }

    void firstStartOpensLocalModeWithAbout()
    {
        QVERIFY(!controller->cacheFileExisted());
        MainWindow* w = controller->window();
        QTRY_VERIFY(w->isVisible());
        QVERIFY(isLocalMode());
        QVERIFY(!controller->loginPageShown());
        QCOMPARE(controller->tray()->loginPageShown(), 0);
        // The About entry is reached through the settings tab.
        QCOMPARE(w->current(), static_cast<QWidget*>(w->settingsTab()));
        QVERIFY(QFile::exists(QStringLiteral("HistoryInfo.sqlite")));
    }

    void localModeMessageShowsMainWindow()
    {
        MainWindow* w = controller->window();
        w->hide();
        controller->on_processLocalMsg(23, AccountReadyMessage::build(0, QString()));
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->account(), quint64(0));
        // A damaged record takes no account.
        w->hide();
        controller->on_processLocalMsg(23, QByteArray("\x05\x00", 2));
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(currentUserId(), quint64(0));
    }

    void signInThroughTheStandin()
    {
        MainWindow* w = controller->window();
        QVERIFY(connectValidServer(QStringLiteral("carol")));
        QList<quint64> ids;
        const auto r = userLogin(QStringLiteral("carol"), QStringLiteral("secret9"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        QVERIFY(r.second != 0);
        w->hide();
        QSignalSpy ready(w, &MainWindow::initHomePage);
        controller->on_processLocalMsg(23, AccountReadyMessage::build(r.second, QStringLiteral("carol")));
        QCOMPARE(w->account(), r.second);
        QCOMPARE(currentUserName(), QStringLiteral("carol"));
        controller->on_processLocalMsg(10, QByteArray());
        QVERIFY(isOnlineMode());
        QVERIFY(ready.wait(2000));
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->current(), static_cast<QWidget*>(w->sceneTab()));
        QTRY_COMPARE(w->settingsTab()->rightText(), QStringLiteral("Logout"));
    }

    void reconnectOverlayFollowsTheLink()
    {
        MainWindow* w = controller->window();
        TcpToServer* tcp = TcpToServer::getInstance();
        emit tcp->cannotConnectServer();
        QVERIFY(w->reconnectOverlay());
        emit tcp->reconnectServer();
        QVERIFY(!w->reconnectOverlay());
        // A second report while the overlay is up leaves one overlay.
        emit tcp->cannotConnectServer();
        emit tcp->cannotConnectServer();
        QTRY_COMPARE(w->findChildren<ReconnectPage*>().size(), 1);
        emit tcp->reconnectServer();
        QVERIFY(!w->reconnectOverlay());
    }

    void sessionGivenUpGoesLocal()
    {
        MainWindow* w = controller->window();
        enterOnlineMode();
        w->setAccount(77, QStringLiteral("carol"));
        emit TcpToServer::getInstance()->offlineErr();
        QVERIFY(isLocalMode());
        QCOMPARE(currentUserId(), quint64(0));
        QVERIFY(w->hintPanel()->isVisible());
        w->hintPanel()->hide();
    }

    void reloginRunsOneAttemptAtATime()
    {
        // The attempt waits in nested loops (for the service or for the
        // version box); further ticks meanwhile must do nothing.
        NetworkConfig* cfg = NetworkConfig::getInstance();
        settings().remove(QStringLiteral("last server"));
        cfg->ServerName = cfg->ServerNameTest = QStringLiteral("127.0.0.61");
        cfg->ServerPort = cfg->ServerPortTest = 1;
        setCurrentUserName(QStringLiteral("carol"));
        bool busyDuringWait = false;
        QTimer::singleShot(200, this, [&]() {
            busyDuringWait = controller->isRetryingLogin();
            // A second tick during the attempt: must start nothing.
            controller->retryLogin();
        });
        int answered = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&]() {
            for (HintMsgPage* p : visiblePanels()) {
                ++answered;
                p->okButton()->click();
            }
        });
        answer.start(100);
        emit TcpToServer::getInstance()->offlineForTimeout();
        answer.stop();
        QVERIFY(busyDuringWait);
        QVERIFY(answered <= 1);
        QVERIFY(!controller->isRetryingLogin());
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
    }

private:
    QTemporaryDir m_dir;
    CloudStandinProcess standin;
    InitManagment* controller = nullptr;
};

QTEST_MAIN(TestShellStartup)
#include "tst_shell_startup.moc"
