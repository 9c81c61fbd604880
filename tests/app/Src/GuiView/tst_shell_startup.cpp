#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "CloudStandinProcess.h"
#include "CustomEvent.h"
#include "DevicePage.h"
#include "HintMsgPage.h"
#include "HomePage.h"
#include "InitManagment.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "MainWindow.h"
#include "MyDGroupListWidget.h"
#include "DGroupInfoList.h"
#include "MyDeviceInfo.h"
#include "MorePage.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummaryList.h"
#include "ReconnectPage.h"
#include "RequestWait.h"
#include "SecretStore.h"
#include "Splash.h"
#include "StartPage.h"
#include "SystemTrayIcon.h"
#include "TcpToServer.h"
#include "UserLoginPage.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>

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

// Marks every text it is asked for, so a page that re-applied its texts shows it.
class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        return QStringLiteral("~") + QString::fromUtf8(sourceText);
    }
};

bool tableExists(const QString& name)
{
    CppSQLite3Query q;
    LocalDBOperator* db = LocalDBOperator::getInstance();
    if (!db->execQuery(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), q,
                       QVariantList{name}))
        return false;
    const bool found = LocalDBOperator::columnInt64(q, 0) > 0;
    q.finalize();
    db->finishQuery();
    return found;
}

NotifyInfoIncludeHeader systemPush(quint64 notifyId, const QString& text)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(notifyId, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(0x2003, reinterpret_cast<uchar*>(body.data()) + 8);
    QByteArray message(8, '\0');
    qToLittleEndian<quint64>(notifyId, reinterpret_cast<uchar*>(message.data()));
    body += message + text.toUtf8() + '\0';
    return NotifyInfoIncludeHeader(body.constData(), quint16(body.size()), 1);
}

// Number of requests of a command the stand-in received over TCP.
int tcpCount(CloudStandinProcess& standin, const QString& cmd)
{
    QString rest;
    if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
        return -1;
    return rest.section(QLatin1Char(' '), 0, 0).toInt();
}

// Counts bright pixels in a horizontal band of an image.
int brightPixels(const QImage& image, int top, int bottom, int* left = nullptr, int* right = nullptr)
{
    int n = 0;
    int minX = image.width();
    int maxX = -1;
    for (int y = qMax(0, top); y < qMin(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128) {
                ++n;
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            }
    if (left)
        *left = minX;
    if (right)
        *right = maxX;
    return n;
}
} // namespace

// Notes whether the cache file was there when the watched window (or any
// widget in it) first painted, and what picture the splash held when it
// first painted.
class FirstPaintProbe : public QObject
{
public:
    // A guarded pointer: the test deletes the window while the filter stays.
    QPointer<QWidget> watched;
    QPointer<InitManagment> controller;
    bool painted = false;
    bool cacheFileAtPaint = false;
    bool deviceTabAtPaint = false;
    bool sceneTabAtPaint = false;
    bool loginPageAtPaint = false;
    QImage splashAtPaint;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && splashAtPaint.isNull())
            if (auto* splash = qobject_cast<Splash*>(o))
                splashAtPaint = splash->pixmap().toImage();
        if (e->type() == QEvent::Paint && !painted && watched && o->isWidgetType()
            && (o == watched || watched->isAncestorOf(static_cast<QWidget*>(o)))) {
            painted = true;
            cacheFileAtPaint = QFile::exists(QStringLiteral("HistoryInfo.sqlite"));
            deviceTabAtPaint = !watched->findChildren<DevicePage*>().isEmpty();
            sceneTabAtPaint = !watched->findChildren<HomePage*>().isEmpty();
            loginPageAtPaint = controller && controller->loginPageWidget();
        }
        return false;
    }
};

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
        qApp->installEventFilter(&firstPaint);
        controller = new InitManagment;
        firstPaint.watched = controller->window();
        firstPaint.controller = controller;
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
        // The cache and its tables are made on a first start, but only once
        // the window has painted: their commit waits for the disk.
        qApp->removeEventFilter(&firstPaint);
        QVERIFY(firstPaint.painted);
        QVERIFY(!firstPaint.cacheFileAtPaint);
        // So are the tabs hidden at that paint, before the user can reach
        // them: the scene tab too, as the window opens on the settings tab.
        QVERIFY(!firstPaint.deviceTabAtPaint);
        QVERIFY(!firstPaint.sceneTabAtPaint);
        QCOMPARE(w->findChildren<DevicePage*>().size(), 1);
        QCOMPARE(w->findChildren<NotifyPage*>().size(), 1);
        const QList<HomePage*> sceneTabs = w->findChildren<HomePage*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(sceneTabs.size(), 1);
        QVERIFY(!sceneTabs.first()->isVisible());
        // Made late, it still lies beneath the settings tab and the tab bar.
        QVERIFY(w->children().indexOf(sceneTabs.first()) < w->children().indexOf(w->settingsTab()));
        QVERIFY(QFile::exists(QStringLiteral("HistoryInfo.sqlite")));
        for (const char* table : {"DT_SummaryNotify", "DT_GroupInfo", "DT_MyDeviceInfo", "DT_GroupDevInfo",
                                  "DT_TransferDevInfo", "DT_GroupUserInfo", "DT_GroupNotify",
                                  "DT_TransferDevNotify", "UT_UserInfo", "DT_RemotePrgPortInfo", "UT_LoginInfo"})
            QVERIFY2(tableExists(QLatin1String(table)), table);
        QVERIFY(!controller->splashScreen()->isVisible());
        // The launch picture fills the splash at the page's size, its
        // colours kept through the scaling.
        // It held the picture already when it first painted.
        const QImage shown = controller->splashScreen()->pixmap().toImage();
        QCOMPARE(firstPaint.splashAtPaint.convertToFormat(QImage::Format_ARGB32),
                 shown.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(shown.size(), QSize(400, 660));
        const QImage source(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/LaunchScreenPhone.png"));
        for (const QPointF& at : {QPointF(0.5, 0.5), QPointF(0.25, 0.1), QPointF(0.75, 0.9)}) {
            const QColor want = source.pixelColor(int(at.x() * source.width()), int(at.y() * source.height()));
            const QColor got = shown.pixelColor(int(at.x() * shown.width()), int(at.y() * shown.height()));
            QVERIFY2(qAbs(want.red() - got.red()) <= 8 && qAbs(want.green() - got.green()) <= 8
                         && qAbs(want.blue() - got.blue()) <= 8 && qAbs(want.alpha() - got.alpha()) <= 8,
                     qPrintable(QStringLiteral("%1 against %2").arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb))));
        }
        // Nothing is saved to sign in with: the login page too is made once
        // the main window has painted, and stays hidden.
        QVERIFY(!firstPaint.loginPageAtPaint);
        QVERIFY(controller->loginPageWidget());
        QVERIFY(!controller->loginPageWidget()->isVisible());
        QVERIFY(!controller->isVisible());
        QVERIFY(!autoLoginAtStart());
        // The windows offer no maximise button.
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void splashDrawsSloganAndNotice()
    {
        QPixmap black(400, 660);
        black.fill(Qt::black);
        Splash splash(black);
        QImage image(black.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            splash.render(&painter);
        }
        const int h = image.height();
        // Slogan around the upper quarter, the notice near the bottom, nothing between.
        QVERIFY(brightPixels(image, h / 4 - 40, h / 4 + 20) > 0);
        QCOMPARE(brightPixels(image, h / 3, int(h * 0.85)), 0);
        int left = 0;
        int right = 0;
        QVERIFY(brightPixels(image, int(h * 0.88), h, &left, &right) > 0);
        // The notice fits the page width and sits in its middle.
        QVERIFY(left > 0);
        QVERIFY(right < 400);
        QVERIFY(qAbs((left + right) / 2 - 200) <= 4);
    }

    void startModuleHelpers()
    {
        StartPage page;
        QCOMPARE(page.minimumSize(), QSize(400, 640));
        QCOMPARE(page.maximumSize(), QSize(400, 640));
        QVERIFY(page.autoFillBackground());

        CustomEvent first(7, QStringLiteral("seven"));
        CustomEvent second(8, QString());
        QCOMPARE(first.type(), CustomEvent::eventType());
        QCOMPARE(second.type(), first.type());
        QVERIFY(first.type() >= QEvent::User);
        QCOMPARE(first.code(), 7);
        QCOMPARE(first.data(), QStringLiteral("seven"));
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
        // The cache tables exist once local mode was chosen.
        for (const char* table : {"DT_SummaryNotify", "DT_GroupInfo", "DT_MyDeviceInfo", "DT_GroupDevInfo",
                                  "DT_TransferDevInfo", "DT_GroupUserInfo", "DT_GroupNotify",
                                  "DT_TransferDevNotify", "UT_UserInfo", "DT_RemotePrgPortInfo", "UT_LoginInfo"})
            QVERIFY2(tableExists(QLatin1String(table)), table);
        // Empty data only asks for the main window.
        w->hide();
        controller->on_processLocalMsg(23, QByteArray());
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->account(), quint64(0));
    }

    void windowsTradePlaces()
    {
        MainWindow* w = controller->window();
        auto* login = qobject_cast<UserLoginPage*>(controller->loginPageWidget());
        QVERIFY(login);
        w->show();
        w->move(37, 41);
        // Local message 5 (passed up by the main window, queued) brings the login page
        // to where the main window was.
        emit w->sendLocalMsg(5, QByteArray());
        QTRY_VERIFY(login->isVisible());
        QVERIFY(!w->isVisible());
        QCOMPARE(login->pos(), QPoint(37, 41));
        QVERIFY(controller->loginPageShown());
        QCOMPARE(controller->tray()->loginPageShown(), 1);
        QCOMPARE(login->windowFlags(), controller->windowFlags());

        // Back to the main window, at the login page's place.
        login->move(53, 29);
        controller->on_showMainWindow();
        QVERIFY(w->isVisible());
        QVERIFY(!login->isVisible());
        QCOMPARE(w->pos(), QPoint(53, 29));
        QVERIFY(!controller->loginPageShown());
        QCOMPARE(controller->tray()->loginPageShown(), 0);
        QCOMPARE(w->windowFlags(), controller->windowFlags());
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));

        // Local message 26 (password changed) shows the login page with the saved
        // accounts read again.
        LoginInfoRow row;
        row.userName = QStringLiteral("frank01");
        row.lastLogin = 10;
        writeLoginInfo(row, 0);
        QVERIFY(!login->accountNames().contains(QStringLiteral("frank01")));
        emit w->sendLocalMsg(26, QByteArray());
        QTRY_VERIFY(login->isVisible());
        QVERIFY(!w->isVisible());
        QVERIFY(login->accountNames().contains(QStringLiteral("frank01")));
        QCOMPARE(controller->tray()->loginPageShown(), 1);
        writeLoginInfo(row, 2);
        login->loadRememberedAccounts();

        controller->on_showMainWindow();
        QVERIFY(w->isVisible());
        // Codes the controller does not know change nothing.
        emit w->sendLocalMsg(99, QByteArray());
        QTest::qWait(20);
        QVERIFY(w->isVisible());
        QVERIFY(!login->isVisible());
    }

    // A shown window that is asked forward again (the home page and the
    // sign-in each ask once) is never hidden on the way: hiding and showing
    // it at once can leave it unmapped under a slow window manager.
    void shownWindowIsRaisedNotHidden()
    {
        MainWindow* w = controller->window();
        auto* login = qobject_cast<UserLoginPage*>(controller->loginPageWidget());
        QVERIFY(login);
        controller->on_showLoginPage();
        QTRY_VERIFY(login->isVisible());
        login->move(61, 47);
        controller->on_showMainWindow();
        QVERIFY(w->isVisible());
        QCOMPARE(w->pos(), QPoint(61, 47));
        w->move(90, 70);
        struct HideCounter : QObject {
            int hides = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                hides += e->type() == QEvent::Hide;
                return false;
            }
        } counter;
        w->installEventFilter(&counter);
        controller->on_showMainWindow();
        emit w->initHomePage();
        emit w->sendLocalMsg(23, QByteArray());
        // The message is queued: what it leads to is done once these return.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        w->removeEventFilter(&counter);
        QCOMPARE(counter.hides, 0);
        QVERIFY(w->isVisible());
        QVERIFY(!login->isVisible());
        // Where the user put it, not where the login page last stood.
        QCOMPARE(w->pos(), QPoint(90, 70));
        QVERIFY(!controller->loginPageShown());
    }

    void languageChangeRetranslatesHiddenLoginPage()
    {
        MainWindow* w = controller->window();
        auto* login = qobject_cast<UserLoginPage*>(controller->loginPageWidget());
        QVERIFY(!login->isVisible());
        MarkingTranslator marks;
        QVERIFY(QCoreApplication::installTranslator(&marks));
        emit w->languageChanged(0);
        QCOMPARE(login->loginButton()->text(), QStringLiteral("~Login"));
        QCOMPARE(controller->tray()->showEntry()->text(), QStringLiteral("~Show"));
        QCOMPARE(controller->tray()->quitEntry()->text(), QStringLiteral("~Quit"));
        QCoreApplication::removeTranslator(&marks);
        emit w->languageChanged(0);
        QCOMPARE(login->loginButton()->text(), QStringLiteral("Login"));
        QCOMPARE(controller->tray()->showEntry()->text(), QStringLiteral("Show"));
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
        // The same main window serves the account: no second one.
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(top))
                ++windows;
        QCOMPARE(windows, 1);
    }

    // The update client's request to be seen (23 without data) comes while
    // an account is signed in: the account stays, and so does its session.
    void emptyAccountMessageKeepsTheAccount()
    {
        MainWindow* w = controller->window();
        const quint64 account = w->account();
        QVERIFY(account != 0);
        QVERIFY(isOnlineMode());
        for (bool hidden : {false, true}) {
            if (hidden)
                w->hide();
            controller->on_processLocalMsg(23, QByteArray());
            QTRY_VERIFY(w->isVisible());
            QCOMPARE(w->account(), account);
            QCOMPARE(currentUserId(), account);
            QCOMPARE(currentUserName(), QStringLiteral("carol"));
            QVERIFY(isOnlineMode());
            QVERIFY(!controller->loginPageShown());
        }
    }

    void pageRequestsGoToTheService()
    {
        // A page's request goes out on the cloud link after the emitting code returns.
        MainWindow* w = controller->window();
        const int before = tcpCount(standin, QStringLiteral("1217"));
        QVERIFY(before >= 0);
        QByteArray payload = QByteArray("hello") + '\0';
        emit w->readySend(0x1217, payload.data(), quint16(payload.size()), QByteArray());
        QCOMPARE(tcpCount(standin, QStringLiteral("1217")), before);
        QTRY_COMPARE(tcpCount(standin, QStringLiteral("1217")), before + 1);
    }

    void serverPushReachesTheNotifyTab()
    {
        MainWindow* w = controller->window();
        NotifySummaryList* list = w->notifyTab()->summaryList();
        const int before = list->getNotifyList().size();
        NotifyInfoIncludeHeader push = systemPush(880001, QStringLiteral("relayed"));
        emit TcpToServer::getInstance()->readyRcvNotify(push);
        QTRY_COMPARE(list->getNotifyList().size(), before + 1);
    }

    // What the service gives the signed-in account shows without signing
    // in again: it pushes the change and the client fetches its list anew.
    void givenWhileSignedInShows_data()
    {
        QTest::addColumn<QString>("line"); // %G: olga's group, %S: her scene
        QTest::addColumn<QString>("shows"); // device, group or scene
        QTest::newRow("device") << "adddevice carol 02-00-00-00-71-01 Given 1" << "device";
        QTest::newRow("group") << "addmember %G carol 3" << "group";
        QTest::newRow("shared scene") << "share %S carol 1" << "scene";
    }
    void givenWhileSignedInShows()
    {
        QFETCH(QString, line);
        QFETCH(QString, shows);
        MainWindow* w = controller->window();
        QVERIFY(isOnlineMode());
        standin.command(QStringLiteral("adduser olga pw-o olga@example.test"));
        QString group, scene, rest;
        QVERIFY(standin.commandOk(QStringLiteral("addgroup olga hall-%1").arg(QTest::currentDataTag()), &group));
        QTemporaryDir files;
        QFile rcc(files.filePath(QStringLiteral("runtime.rcc")));
        QVERIFY(rcc.open(QIODevice::WriteOnly) && rcc.write("x") == 1);
        rcc.close();
        const QString sceneName = QStringLiteral("given-%1").arg(shows);
        QVERIFY(standin.commandOk(QStringLiteral("addscene olga %1 %2").arg(sceneName, files.path()), &scene));
        QTRY_VERIFY_WITH_TIMEOUT(w->isDeviceListLoaded(), 15000);
        line.replace(QStringLiteral("%G"), group).replace(QStringLiteral("%S"), scene);
        QVERIFY(standin.commandOk(line, &rest));
        if (shows == QLatin1String("device")) {
            const quint64 id = rest.toULongLong();
            auto listed = [w, id]() {
                for (const MyDeviceInfo* d : w->myDevices())
                    if (d->deviceId == id)
                        return true;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(listed(), 20000);
        } else if (shows == QLatin1String("group")) {
            const quint64 id = group.toULongLong();
            QTRY_VERIFY_WITH_TIMEOUT(MyDGroupListWidget::groupList() && MyDGroupListWidget::groupList()->findGroup(id),
                                     20000);
        } else {
            auto listed = [w, sceneName]() {
                for (const MainWindow::SceneListEntry& e : w->sceneList())
                    if (e.name == sceneName)
                        return true;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(listed(), 20000);
        }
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

        // Once the link is back, Cancel gives nothing up.
        QSignalSpy givenUp(tcp, &TcpToServer::offlineErr);
        emit w->exitReconnectServer();
        QCOMPARE(givenUp.count(), 0);
        // After repeated losses Cancel gives the session up exactly once.
        emit tcp->cannotConnectServer();
        emit tcp->cannotConnectServer();
        emit w->exitReconnectServer();
        QCOMPARE(givenUp.count(), 1);
        QVERIFY(isLocalMode());
        if (w->hintPanel())
            w->hintPanel()->hide();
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
        // One try, so the unanswered discovery ends in a second.
        struct Restore {
            NetworkConfig* cfg;
            quint16 times = cfg->MaxPacketRetryTimes;
            quint32 interval = cfg->MaxPacketRetryTimeInterval;
            ~Restore()
            {
                cfg->MaxPacketRetryTimes = times;
                cfg->MaxPacketRetryTimeInterval = interval;
            }
        } restore{cfg};
        cfg->MaxPacketRetryTimes = 1;
        cfg->MaxPacketRetryTimeInterval = 1000;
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
                USER_CLICK(p->okButton());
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

    void reloginSignsInWithTheKeptAccount()
    {
        // Still offline after the heartbeat limit: the kept account signs in again.
        setCurrentUserName(QStringLiteral("carol"));
        setCurrentPassword(QStringLiteral("secret9"));
        enterOnlineMode();
        const int first = tcpCount(standin, QStringLiteral("1203"));
        const int second = tcpCount(standin, QStringLiteral("1204"));
        emit TcpToServer::getInstance()->offlineForTimeout();
        QVERIFY(visiblePanels().isEmpty());
        QCOMPARE(tcpCount(standin, QStringLiteral("1203")), first + 1);
        QCOMPARE(tcpCount(standin, QStringLiteral("1204")), second + 1);
        QVERIFY(sessionUserId() != 0);
    }

    void reloginWithoutServerShowsVersionText()
    {
        // No valid server (the service answers the discovery with 26): the
        // version text is shown where the user can see and answer it.
        MainWindow* w = controller->window();
        QVERIFY(w->isVisible());
        setCurrentUserName(QStringLiteral("carol"));
        // The discovery waits for its answer only outside a session.
        enterLocalMode();
        QVERIFY(standin.commandOk(QStringLiteral("discovery-result 26")));
        QStringList shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&]() {
            for (HintMsgPage* p : visiblePanels()) {
                shown << p->messageLabel()->text();
                USER_CLICK(p->okButton());
            }
        });
        answer.start(50);
        // A box nobody can see is closed after a while so that a fault fails
        // the test instead of hanging it.
        bool unseen = false;
        QTimer::singleShot(5000, this, [&]() {
            for (HintMsgPage* p : controller->findChildren<HintMsgPage*>()) {
                unseen = true;
                USER_CLICK(p->okButton());
            }
        });
        emit TcpToServer::getInstance()->offlineForTimeout();
        answer.stop();
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        QVERIFY(!unseen);
        QCOMPARE(shown, QStringList{resultCodeText(26)});
        QVERIFY(!controller->isRetryingLogin());
    }

    void autoSignInAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("blank account box") << QStringLiteral("   ") << false;
        QTest::newRow("saved account") << QStringLiteral("carol") << true;
    }
    void autoSignInAtStart()
    {
        if (!SecretStore::isAvailable()) {
            if (qEnvironmentVariableIsSet("ORVO_REQUIRE_SECRET_STORE"))
                QFAIL("secret store expected but not reachable");
            QSKIP("remembered passwords need the secret store");
        }
        QFETCH(QString, name);
        QFETCH(bool, signsIn);
        setQuitting(true);
        delete controller;
        controller = nullptr;
        setQuitting(false);
        enterLocalMode();
        setSessionUserId(0);

        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        QString stored = QStringLiteral("secret9");
        QVERIFY(codeSavedPassword(stored, true));
        LoginInfoRow row;
        row.userName = name;
        row.userPWD = stored;
        row.rememberPWD = 1;
        row.autoLogin = 1;
        row.lastLogin = 100;
        writeLoginInfo(row, 0);

        const int before = tcpCount(standin, QStringLiteral("1203"));
        controller = new InitManagment;
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        // The cache file was there before this controller.
        QVERIFY(controller->cacheFileExisted());
        auto* login = qobject_cast<UserLoginPage*>(controller->loginPageWidget());
        MainWindow* w = controller->window();
        QTRY_VERIFY(login->isVisible() || w->isVisible());
        QVERIFY(autoLoginAtStart());
        if (!signsIn) {
            QVERIFY(login->isVisible());
            QVERIFY(!w->isVisible());
            QVERIFY(controller->loginPageShown());
            QCOMPARE(controller->tray()->loginPageShown(), 1);
            QTest::qWait(300);
            QCOMPARE(tcpCount(standin, QStringLiteral("1203")), before);
            QVERIFY(login->isVisible());
            QVERIFY(!isOnlineMode());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), 15000);
            QVERIFY(!login->isVisible());
            QVERIFY(isOnlineMode());
            QCOMPARE(currentUserName(), QStringLiteral("carol"));
            QVERIFY(w->account() != 0);
            QVERIFY(!controller->loginPageShown());
            QCOMPARE(controller->tray()->loginPageShown(), 0);
            QCOMPARE(tcpCount(standin, QStringLiteral("1203")), before + 1);
        }
        writeLoginInfo(row, 2);
    }

private:
    QTemporaryDir m_dir;
    CloudStandinProcess standin;
    InitManagment* controller = nullptr;
    FirstPaintProbe firstPaint;
};

QTEST_MAIN(TestShellStartup)
#include "tst_shell_startup.moc"
