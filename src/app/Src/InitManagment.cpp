#include "InitManagment.h"

#include "AssemblyData.h"
#include "FileLocations.h"
#include "HmiLinkFrames.h"
#include "LocalDBOperator.h"
#include "MyDeviceInfo.h"
#include "ProgramEntry.h"
#include "TcpClient.h"

#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "HintMsgPage.h"
#include "MainWindow.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "RequestWait.h"
#include "ScreenPara.h"
#include "Splash.h"
#include "SystemTrayIcon.h"
#include "TcpToServer.h"
#include "UdpToServer.h"
#include "UserLoginProcessor.h"

#ifdef ORVO_HAVE_LOGIN_PAGE
#include "UserLoginPage.h"
#endif

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QWindow>

namespace {
// The launch picture at the splash's size.
QImage launchPicture()
{
    const ScreenPara* screen = ScreenPara::instance();
    const QSize size(screen->screenWidth(), screen->screenHeight() + 20);
    // Read as the PNG it is: a reader left to find the format asks every
    // image plug-in first, which the warm-up loads meanwhile.
    QImageReader reader(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/LaunchScreenPhone.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage source = reader.read();
    if (source.size() == size)
        return source;
    // Drawn to the page's size with bilinear filtering: the reader's own
    // scaling (area averaging) took longer than decoding the picture.
    QImage fitted(size, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    return fitted;
}
} // namespace

InitManagment::InitManagment(QWidget* parent) : QWidget(parent)
{
    cacheExisted = LocalDBOperator::fileExists();

    const QPixmap picture = QPixmap::fromImage(launchPicture());
    ProgramEntry::awaitFonts();
    splash = new Splash(picture);
    splash->show();

    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    NetworkConfig::getInstance()->loadFile(FileLocations::current().networkConfig());

    udp = UdpToServer::getInstance();
    connect(udp, &UdpToServer::readyReadFromDvc, this, &InitManagment::on_readyReadFromDvc);
    tcp = TcpToServer::getInstance();
    connect(tcp, &TcpToServer::readyRcvNotify, this, &InitManagment::on_readyReadNotify);
    connect(tcp, &TcpToServer::offlineForTimeout, this, &InitManagment::retryLogin);
    connect(tcp, &TcpToServer::offlineErr, this, &InitManagment::retryLoginErr);
    connect(tcp, &TcpToServer::cannotConnectServer, this, &InitManagment::on_cannotConnectServer);
    connect(tcp, &TcpToServer::reconnectServer, this, &InitManagment::on_reconnectServer);

    trayIcon = new SystemTrayIcon(this, QIcon(QStringLiteral(":/Img_Common/Images/General/trayIcon.png")));

#ifdef ORVO_HAVE_LOGIN_PAGE
    // Made first only when it is the first window, to sign in with a saved
    // account; otherwise the main window comes first, and the page is made
    // once that has painted.
    if (UserLoginPage::autoLoginSaved()) {
        buildLoginPage();
        setAutoLoginAtStart(loginPage->mayAutoLogin());
    } else {
        setAutoLoginAtStart(false);
    }
#else
    setAutoLoginAtStart(false);
#endif

    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const quint64 lastAccount = settings.value(QStringLiteral("current user ID"), 0).toULongLong();

    // Its cache tables and the tabs hidden at the first paint are made in
    // init, once the first window has painted.
    startAccount = lastAccount;
    // A first start opens on the settings tab, for its About.
    const bool showsAbout = !cacheExisted && !autoLoginAtStart();
    mainWindow = new MainWindow(trayIcon, lastAccount, false, true, showsAbout);
    trayIcon->watchWindows();

    connect(mainWindow, &MainWindow::readySend, this, &InitManagment::on_readySendData, Qt::QueuedConnection);
    connect(mainWindow, &MainWindow::sendLocalMsg, this, &InitManagment::on_processLocalMsg, Qt::QueuedConnection);
    connect(mainWindow, &MainWindow::languageChanged, this, &InitManagment::on_languageChanged);
    connect(mainWindow, &MainWindow::initHomePage, this, &InitManagment::on_showMainWindow);
#ifdef ORVO_HAVE_LOGIN_PAGE
    if (loginPage)
        connect(mainWindow, &MainWindow::initHomePage, loginPage, &UserLoginPage::finishedLogin);
#endif

    // As soon as the event loop runs: a longer wait only holds the main
    // window back.
    QTimer::singleShot(0, this, &InitManagment::init);
}

InitManagment::~InitManagment()
{
    delete mainWindow;
#ifdef ORVO_HAVE_LOGIN_PAGE
    delete loginPage;
#endif
    delete splash;
    // The HMI link has no parent; it ends with the controller.
    delete hmiClient;
    hmiClient = nullptr;
}


void InitManagment::buildLoginPage()
{
#ifdef ORVO_HAVE_LOGIN_PAGE
    if (loginPage)
        return;
    loginPage = new UserLoginPage(nullptr, trayIcon, 1);
    if (trayIcon)
        trayIcon->watchWindows();
    connect(loginPage, &UserLoginPage::sendLocalMsg, this, &InitManagment::on_processLocalMsg);
    if (mainWindow)
        connect(mainWindow, &MainWindow::initHomePage, loginPage, &UserLoginPage::finishedLogin);
#endif
}

QWidget* InitManagment::mainWindowWidget() const
{
    return mainWindow;
}

QWidget* InitManagment::loginPageWidget() const
{
    return loginPage;
}

void InitManagment::init()
{
#ifdef ORVO_HAVE_LOGIN_PAGE
    // The saved password may still be on its way from the secret store: the
    // page shows now and signs in once it has come.
    const bool canAuto = loginPage && loginPage->mayAutoLogin();
#else
    const bool canAuto = false;
#endif
    setAutoLoginAtStart(canAuto);
    if (canAuto) {
#ifdef ORVO_HAVE_LOGIN_PAGE
        mainWindow->hide();
        // The window is shown before the splash finishes on it: finishing on a
        // hidden window makes the splash wait for an exposure that never comes.
        loginPage->show();
        splash->finish(loginPage);
        MainWindow::createCacheTables(startAccount);
        mainWindow->buildDeferredTabs();
        if (trayIcon)
            trayIcon->setLoginPageShown(1);
        loginPageShownFlag = true;
        loginPage->signInByItselfWhenReady();
#endif
        return;
    }
    if (loginPage)
        loginPage->hide();
    mainWindow->hide();
    enterLocalMode();
    if (!cacheExisted)
        mainWindow->showAboutAtFirstStart();
    if (!isQuitting()) {
        mainWindow->show();
        splash->finish(mainWindow);
    }
    MainWindow::createCacheTables(startAccount);
    mainWindow->buildDeferredTabs();
    buildLoginPage();
    if (loginPage)
        loginPage->hide();
    splash->hide();
    hide();
    if (isCalledByHmi())
        openHmiLink(hmiHost(), hmiPort());
    if (trayIcon)
        trayIcon->setLoginPageShown(0);
    loginPageShownFlag = false;
}

void InitManagment::bringForward(QWidget* shown, QWidget* hidden)
{
    // One place for both windows: where the one going away stands now, or
    // stood when it was put away.
    const bool swap = hidden->isVisible();
    if (swap)
        savedPosition = hidden->geometry().topLeft();
    // The place of the window's inside, not of its frame: a window shown
    // again does not know its frame until the window manager has drawn it,
    // and would land that far off. Both windows have the same frame.
    const auto place = [&] {
        if (!savedPosition.isNull())
            shown->setGeometry(QRect(savedPosition, shown->size()));
    };
    if (shown->isVisible()) {
        // Setting flags hides a window, so passing a shown one through
        // stay-on-top would unmap and map it again at once; a window manager
        // slow to answer then leaves it unmapped, the screen empty while the
        // client takes it for shown. A shown window is only raised, and
        // stays where it is unless it takes the other one's place.
        if (swap)
            place();
        shown->raise();
        shown->activateWindow();
    } else {
        // Both windows take the controller's flags (no maximise button);
        // passing through stay-on-top raises the window above the others.
        shown->setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
        shown->setWindowFlags(windowFlags());
        place();
        shown->show();
    }
    // Its place made its own: shown again by anything else (a tab switch
    // shows the main window), it comes back here, not where the window
    // manager finds room beside the other one.
    if (QWindow* handle = hidden->windowHandle())
        handle->setPosition(handle->position());
    hidden->hide();
}

void InitManagment::on_showMainWindow()
{
    if (!mainWindow || !loginPage)
        return;
    if (isQuitting())
        return;
    bringForward(mainWindow, loginPage);
    loginPageShownFlag = false;
    if (trayIcon)
        trayIcon->setLoginPageShown(0);
}

// While the login page is up the main window stays behind it; what waits
// on the main window is seen once the user gets there.
void InitManagment::bringMainWindowToView()
{
    if (!mainWindow || isQuitting() || loginPageShownFlag)
        return;
    if (!mainWindow->isVisible()) {
        if (loginPage)
            on_showMainWindow();
        else
            mainWindow->show();
    }
    mainWindow->raise();
    mainWindow->activateWindow();
}

void InitManagment::on_showLoginPage()
{
    buildLoginPage();
    if (!mainWindow || !loginPage)
        return;
    bringForward(loginPage, mainWindow);
    loginPageShownFlag = true;
    if (trayIcon)
        trayIcon->setLoginPageShown(1);
}

void InitManagment::on_readySendData(quint16 cmdCode, char* msgData, quint16 dataLen, const QByteArray&)
{
    tcp->sendData(cmdCode, msgData, dataLen);
}

void InitManagment::on_processLocalMsg(quint16 cmdCode, const QByteArray& ba)
{
    switch (cmdCode) {
    case 5:
        on_showLoginPage();
        break;
    case 10:
#ifdef ORVO_HAVE_LOGIN_PAGE
        buildLoginPage();
        if (mainWindow->loginIdList() != loginPage->loginReplyIds)
            mainWindow->setLoginIdList(loginPage->loginReplyIds);
#endif
        mainWindow->switchLoginMode(false);
        break;
    case 23: {
        // Empty: the main window asks only to be seen (a question of the
        // update client waits on it); the account stays as it is.
        if (ba.isEmpty()) {
            bringMainWindowToView();
            break;
        }
        quint64 id = 0;
        QString name;
        // A message that does not parse counts as local mode: no account is
        // taken from a damaged record.
        if (!AccountReadyMessage::parse(ba, &id, &name)) {
            id = 0;
            name.clear();
        }
        mainWindow->setAccount(id, name);
        MainWindow::createCacheTables(id);
        if (id == 0)
            QTimer::singleShot(50, this, &InitManagment::on_showMainWindow);
        break;
    }
    case 26:
        on_showLoginPage();
#ifdef ORVO_HAVE_LOGIN_PAGE
        loginPage->loadRememberedAccounts();
#endif
        break;
    default:
        break;
    }
}

void InitManagment::on_readyReadFromDvc(QByteArray& data, QHostAddress& sender, quint16 port)
{
    mainWindow->dispatchDeviceDatagram(data, sender, port);
}

void InitManagment::on_readyReadNotify(NotifyInfoIncludeHeader& serverNotify)
{
    mainWindow->dispatchServerNotify(serverNotify);
}

void InitManagment::retryLogin()
{
    // The attempt runs nested event loops; a tick arriving meanwhile must not
    // start a second attempt on top of it.
    if (retryRunning)
        return;
    retryRunning = true;
    const QString name = currentUserName();
    qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__) << QStringLiteral("signing in %1 again").arg(name);
    const QString password = currentPassword();
    quint8 noServer = 255;
    if (connectValidServer(name, &noServer)) {
        QList<quint64> ids;
        userLogin(name, password, ids, 1);
    } else {
        checkNetworkValid();
        // The controller itself is never shown: a box over it could be neither
        // seen nor answered, and the attempt would never end. It goes over the
        // window the client shows.
        QWidget* over = mainWindow;
        if (loginPageShownFlag && loginPage)
            over = loginPage;
        HintMsgPage::information(over, resultCodeText(noServer), 0x10);
    }
    retryRunning = false;
}

void InitManagment::retryLoginErr()
{
    mainWindow->processLocalMsg(12, QByteArray());
}

void InitManagment::on_cannotConnectServer()
{
    mainWindow->showReconnectPage();
    // One connection per loss, however many losses the run sees.
    disconnect(cancelConnection);
    cancelConnection = connect(mainWindow, &MainWindow::exitReconnectServer, tcp, &TcpToServer::exitReconnect);
}

void InitManagment::on_reconnectServer()
{
    mainWindow->closeReconnectPage();
    disconnect(cancelConnection);
    cancelConnection = QMetaObject::Connection();
}

void InitManagment::on_languageChanged(int)
{
#ifdef ORVO_HAVE_LOGIN_PAGE
    if (loginPage)
        loginPage->retranslateUi();
#endif
    if (trayIcon)
        trayIcon->retranslateUi();
}

// --- local HMI link -----------------------------------------------------------------

namespace {
const int kListReplyDelayMs = 500;
}

void InitManagment::openHmiLink(const QString& host, const QString& port)
{
    if (!hmiClient) {
        hmiClient = new TcpClient;
        connect(hmiClient, &TcpClient::readyRead, this, &InitManagment::onReciveData);
        deviceListTimer = new QTimer(this);
        sceneListTimer = new QTimer(this);
        connect(deviceListTimer, &QTimer::timeout, this, &InitManagment::getMyDevice);
        connect(sceneListTimer, &QTimer::timeout, this, &InitManagment::getHmiSence);
    }
    qDebug().noquote() << QStringLiteral("HMI link to %1:%2").arg(host, port);
    hmiClient->setServer(host, port);
}

void InitManagment::onReciveData(QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    receiveBuffer.append(bytes);
    // Every complete frame of the chunk is handled now.
    for (const QByteArray& frame : HmiLinkFrames::take(receiveBuffer)) {
        switch (HmiLinkFrames::command(frame)) {
        case 2:
            if (deviceListTimer && !deviceListTimer->isActive())
                deviceListTimer->start(kListReplyDelayMs);
            break;
        case 4:
            if (sceneListTimer && !sceneListTimer->isActive())
                sceneListTimer->start(kListReplyDelayMs);
            break;
        case 5:
            handleRemoteProgramRequest(frame, true);
            break;
        case 6:
            handleRemoteProgramRequest(frame, false);
            break;
        case 7:
            showOrHideWindow(true);
            break;
        case 8:
            showOrHideWindow(false);
            break;
        case 9:
            handleOpenSceneRequest(frame);
            break;
        default:
            break;
        }
    }
}

QByteArray InitManagment::deviceListFrame(const QList<MyDeviceInfo*>& devices)
{
    QByteArray body;
    for (const MyDeviceInfo* d : devices) {
        AssemblyData a;
        a.appendString(d->deviceName);
        a.appendUInt64(d->deviceId);
        a.appendString(d->macAddr);
        a.appendString(d->groupName);
        a.appendUInt16(d->rpPort);
        a.appendUInt8(d->online);
        body.append(a.data(), a.length());
    }
    return HmiLinkFrames::build(1, quint16(devices.size()), body);
}

QByteArray InitManagment::sceneListFrame(const QList<QByteArray>& records)
{
    QByteArray body;
    for (const QByteArray& r : records)
        body += r;
    return HmiLinkFrames::build(3, quint16(records.size()), body);
}

void InitManagment::getMyDevice()
{
    deviceListTimer->stop();
    if (!mainWindow || !mainWindow->isDeviceListLoaded()) {
        deviceListTimer->start(kListReplyDelayMs);
        return;
    }
    const QList<MyDeviceInfo*> devices = mainWindow->myDevices();
    const QByteArray frame = deviceListFrame(devices);
    hmiClient->write(frame.constData(), frame.size());
}

void InitManagment::getHmiSence()
{
    sceneListTimer->stop();
    QList<QByteArray> records;
    if (mainWindow) {
        for (const MainWindow::SceneListEntry& e : mainWindow->sceneList()) {
            AssemblyData a;
            a.appendString(e.key);
            a.appendString(e.name);
            a.appendUInt32(e.kind);
            records << QByteArray(a.data(), a.length());
        }
    }
    const QByteArray frame = sceneListFrame(records);
    hmiClient->write(frame.constData(), frame.size());
}

void InitManagment::handleRemoteProgramRequest(const QByteArray& frame, bool start)
{
    if (!mainWindow)
        return;
    const QList<quint64> ids = HmiLinkFrames::deviceIds(frame);
    if (start)
        mainWindow->startRemoteProgramForDevices(ids);
    else
        mainWindow->stopRemoteProgramForDevices(ids);
}

void InitManagment::showOrHideWindow(bool show)
{
    if (!mainWindow)
        return;
    if (show) {
        if (loginPageShownFlag && loginPage)
            on_showLoginPage();
        else
            on_showMainWindow();
        return;
    }
    if (mainWindow->isVisible()) {
        savedPosition = mainWindow->geometry().topLeft();
        mainWindow->hide();
    } else if (loginPage) {
        if (loginPage->isVisible())
            savedPosition = loginPage->geometry().topLeft();
        loginPage->hide();
    }
}

void InitManagment::handleOpenSceneRequest(const QByteArray& frame)
{
    if (loginPageShownFlag || !mainWindow)
        return;
    const QString name = HmiLinkFrames::sceneName(frame);
    qDebug().noquote() << QStringLiteral("the HMI asks to run the scene \"%1\"").arg(name);
    // The name only picks one of the scene tab's scenes.
    for (const MainWindow::SceneListEntry& e : mainWindow->sceneList()) {
        if (e.name == name) {
            mainWindow->startScene(name);
            return;
        }
    }
}
