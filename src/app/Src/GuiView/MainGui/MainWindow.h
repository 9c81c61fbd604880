#pragma once

#include "BaseWidget.h"
#include "ReconnectPage.h"

#include <QList>
#include <QPointer>
#include <QTranslator>
#include <QVBoxLayout>

class Autoupdate;
class BasePage;
class DevicePage;
class EmptyTabPage;
class HintMsgPage;
class HintToolButton;
class HomePage;
class MorePage;
class MyDeviceInfo;
class NotifyInfoIncludeHeader;
class QFrame;
class QHostAddress;
class QToolButton;
class ReconnectPage;
class SystemTrayIcon;

#ifdef ORVO_HAVE_NOTIFY_PAGE
class NotifyPage;
using NotifyTab = NotifyPage;
#else
using NotifyTab = EmptyTabPage;
#endif

// Creates the local cache tables of an account when they are missing.
void createAccountTables(quint64 accountId);

// The client's main window: four tab pages above a bottom tab bar.
class MainWindow : public BaseWidget
{
    Q_OBJECT
public:
    // With createTablesNow false the caller runs createCacheTables itself,
    // at start after the first window has painted: on a first start the
    // commit waits for the disk.
    // With deferTabs the device and notification tabs, hidden at the first
    // paint, are made by buildDeferredTabs (or on the first use of either).
    // With settingsFirst as well the window opens on the settings tab (a
    // first start shows its About), and the scene tab is made with them.
    MainWindow(SystemTrayIcon* trayIcon, quint64 accountId, bool createTablesNow = true, bool deferTabs = false,
               bool settingsFirst = false);
    ~MainWindow() override;

    void setAccount(quint64 id, const QString& name);
    static void createCacheTables(quint64 accountId);
    void buildDeferredTabs();
    void setLocalMode(bool local);
    void switchLoginMode(bool toLocalMode) { setLocalMode(toLocalMode); }
    void setLoginIdList(const QList<quint64>& ids) { loginReplyIds = ids; }
    const QList<quint64>& loginIdList() const { return loginReplyIds; }
    void dispatchPushNotify(NotifyInfoIncludeHeader& notify);
    void dispatchServerNotify(NotifyInfoIncludeHeader& notify) { dispatchPushNotify(notify); }
    void dispatchDeviceDatagram(QByteArray& data, QHostAddress& sender, quint16 port);
    void showReconnectPage();
    void hideReconnectPage();
    void closeReconnectPage() { hideReconnectPage(); }
    void openScene(const QString& name);
    void startScene(const QString& name) { openScene(name); }
    // The scene tab's scenes as the local HMI link lists them: key ("local_"
    // name or "remote_" id), shown name, kind (0 on this PC, 1 or 2 cloud).
    struct SceneListEntry {
        QString key;
        QString name;
        quint32 kind = 0;
    };
    QList<SceneListEntry> sceneList() const;
    bool isMyDeviceListLoaded() const;
    bool isDeviceListLoaded() const { return isMyDeviceListLoaded(); }
    const QList<MyDeviceInfo*>& myDevices() const;
    void startRemoteProgramForDevices(const QList<quint64>& ids);
    void stopRemoteProgramForDevices(const QList<quint64>& ids);
    void showFirstStartAbout();
    void showAboutAtFirstStart() { showFirstStartAbout(); }

    quint64 account() const { return accountId; }
    QWidget* current() const { return currentPage; }
    QList<QToolButton*> tabButtons() const;
    QFrame* tabBarFrame() const { return tabBar; }
    HintMsgPage* hintPanel() const { return hintPage; }
    ReconnectPage* reconnectOverlay() const { return reconnectPage; }
    DevicePage* deviceTab() const;
    MorePage* settingsTab() const { return morePage; }
    NotifyTab* notifyTab() const;
    BasePage* sceneTab() const;
    SystemTrayIcon* tray() const { return trayIcon; }
    bool isTranslatorInstalled() const { return translatorInstalled; }
    int cleanupCount() const { return quitCleanups; }
    Autoupdate* updateClient() const { return autoupdate; }

signals:
    void sendLocalMsg(quint16 cmdCode, const QByteArray& ba);
    void readySend(quint16 cmdCode, char* msgData, quint16 dataLen, const QByteArray& dataForSend);
    void languageChanged(int lang);
    void signal_loginModeChange();
    void exitReconnectServer();
    void initHomePage();

public slots:
    void processLocalMsg(quint16 code, const QByteArray& data);
    void on_btnHomePage_Clicked();
    void on_btnDevicePage_Clicked();
    void on_btnNotifyPage_Clicked();
    void on_btnMorePage_Clicked();
    void updateUnreadNotifyNum(quint16 count);
    void on_userLoginInElse(quint64 userId);
    void on_languageChanged(int lang);
    void changeLanguageLoginPage();
    void hintMsgPageClosed(bool);
    void closeOrvo();
    void showSystemTray();
    void on_autoStartRpAll();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void startUpdateCheck();

private:
    void setupUi();
    void connectSceneTab();
    void retranslateUi();
    void setTabButton(QToolButton* button, const QString& iconPath, bool selected = false);
    void switchPage(QWidget* page);
    // The scene tab, made first if it was deferred.
    HomePage* homeTab() const;
    void makeHomePage();
    void updateTabBar();
    void quitCleanup();
    void clearAccount();
    void releaseTray();

    quint64 accountId = 0;
    HomePage* homePage = nullptr;
    DevicePage* devicePage = nullptr;
    NotifyTab* notifyPage = nullptr;
    MorePage* morePage = nullptr;
    QToolButton* btnHomePage = nullptr;
    QToolButton* btnDevicePage = nullptr;
    HintToolButton* btnNotifyPage = nullptr;
    QToolButton* btnMorePage = nullptr;
    QFrame* tabBar = nullptr;
    QWidget* currentPage = nullptr;
    // The tab whose button shows as selected (-1: none).
    int selectedTab = 0;
    // Opened on the settings tab, the scene tab made with the deferred ones.
    bool opensOnSettings = false;
    int pageWidth = 0;
    int pageHeight = 0;
    int tabBarHeight = 0;
    QVBoxLayout* mainLayout = nullptr;
    bool quitWithoutAsking = false;
    QPointer<SystemTrayIcon> trayIcon;
    QTranslator translator;
    // Qt's own texts, installed and removed with translator.
    QTranslator qtTranslator;
    HintMsgPage* hintPage = nullptr;
    QPointer<ReconnectPage> reconnectPage;
    QList<quint64> loginReplyIds;
    bool translatorInstalled = false;
    bool quitDone = false;
    int quitCleanups = 0;
    Autoupdate* autoupdate = nullptr;
};
