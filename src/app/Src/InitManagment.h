#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class MainWindow;
class NotifyInfoIncludeHeader;
class QHostAddress;
class Splash;
#include "SystemTrayIcon.h"
class MyDeviceInfo;
class QTimer;
class TcpClient;
class TcpToServer;
class UdpToServer;

#ifdef ORVO_HAVE_LOGIN_PAGE
class UserLoginPage;
#endif

// Start-up controller: splash, cloud links, tray icon, login page and main
// window; relays cloud events to the main window for the whole run.
class InitManagment : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QWidget* mainWindow READ mainWindowWidget)
    Q_PROPERTY(QWidget* loginPage READ loginPageWidget)
public:
    explicit InitManagment(QWidget* parent = nullptr);
    ~InitManagment() override;

    MainWindow* window() const { return mainWindow; }
    QWidget* mainWindowWidget() const;
    QWidget* loginPageWidget() const;
    SystemTrayIcon* tray() const { return trayIcon; }
    Splash* splashScreen() const { return splash; }
    bool loginPageShown() const { return loginPageShownFlag; }
    bool cacheFileExisted() const { return cacheExisted; }
    bool isRetryingLogin() const { return retryRunning; }

    // The local HMI link's replies.
    static QByteArray deviceListFrame(const QList<MyDeviceInfo*>& devices);
    static QByteArray sceneListFrame(const QList<QByteArray>& records);
    TcpClient* hmiLink() const { return hmiClient; }
    // Opens the link to a local HMI program (host and port from its call).
    void openHmiLink(const QString& host, const QString& port);

public slots:
    void init();
    void on_showMainWindow();
    void on_showLoginPage();
    void on_readySendData(quint16 cmdCode, char* msgData, quint16 dataLen, const QByteArray& dataForSend);
    void on_processLocalMsg(quint16 cmdCode, const QByteArray& ba);
    void on_readyReadFromDvc(QByteArray& data, QHostAddress& sender, quint16 port);
    void on_readyReadNotify(NotifyInfoIncludeHeader& serverNotify);
    void retryLogin();
    void retryLoginErr();
    void on_cannotConnectServer();
    void on_reconnectServer();
    void on_languageChanged(int lang);
    void onReciveData(QByteArray& bytes);
    void getMyDevice();
    void getHmiSence();

private:
    // Makes the login page when there is none yet.
    void buildLoginPage();
    void bringForward(QWidget* shown, QWidget* hidden);
    void bringMainWindowToView();
    void handleRemoteProgramRequest(const QByteArray& frame, bool start);
    void showOrHideWindow(bool show);
    void handleOpenSceneRequest(const QByteArray& frame);

    MainWindow* mainWindow = nullptr;
#ifdef ORVO_HAVE_LOGIN_PAGE
    UserLoginPage* loginPage = nullptr;
#else
    QWidget* loginPage = nullptr;
#endif
    // Guarded: a window's quit path deletes the icon later.
    QPointer<SystemTrayIcon> trayIcon;
    Splash* splash = nullptr;
    UdpToServer* udp = nullptr;
    TcpToServer* tcp = nullptr;
    QByteArray receiveBuffer;
    TcpClient* hmiClient = nullptr;
    QTimer* sceneListTimer = nullptr;
    QTimer* deviceListTimer = nullptr;
    bool loginPageShownFlag = false;
    QPoint savedPosition;
    bool cacheExisted = false;
    quint64 startAccount = 0;
    bool retryRunning = false;
    QMetaObject::Connection cancelConnection;
};
