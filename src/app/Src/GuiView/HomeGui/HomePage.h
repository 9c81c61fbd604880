/*
 * Keeps the scene tab's data in three layers: names and ids with hashes beside them, lists of
 * HmiProjectInfo pointers, and the SceneDistinction views. They are separate containers, so a
 * change in one layer shows in the next only when code carries it over. The slots are the entry
 * points for events such as folder changes, search text, list clicks, messages and timers, and the
 * signals pass results outward. The inline accessors return the state as it stands and refresh
 * nothing.
 */
#pragma once

#include "BasePage.h"
#include "LogoutLimit.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTime>

// These types appear here only through pointers, so a declaration is enough. LogoutLimit is held
// by value and needs its full header. A caller that uses what an accessor returns must include
// that type's own header.
class FileWatcher;
class HintMsgPage;
class HmiProjectInfo;
class LoadingPage;
class NavigationBar;
class ProjectPage;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class SceneDistinction;
class SearchBar;
struct SceneInfo;

// The "Scene" tab: local scenes and, while signed in, the account's cloud
// scenes by category, with search; opens, runs and deletes scenes and
// follows the account.
class HomePage : public BasePage
{
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent);
    ~HomePage() override;

    // The current scene page, null when there is none.
    static ProjectPage* runningPage();

    // Hands out the page's own list, not a copy: what a caller adds or removes changes allItems
    // itself, and a kept reference sees later changes to it.
    QList<HmiProjectInfo*>& sceneList() { return allItems; }
    bool refreshRemoteLists();
    void loadLocalScenes();
    void retranslateUi();
    bool openScene(const QString& key);
    void startProject(const QString& key);
    void prepareReconnect();
    void showStopSoundButton();
    void countLogout();

    // Delay between the first change in the local scenes folder and the
    // reload it causes.
    static int reloadDelayMs;
    // 600000 ms are 10 minutes.
    static constexpr int LogoutWindowMs = 600000;
    static constexpr int MaxLogoutsPerWindow = 100;

    // For tests and the shell.
    QComboBox* categoryBox() const { return comboBox; }
    QStackedWidget* stack() const { return listStack; }
    SearchBar* searchBar() const { return searchLine; }
    NavigationBar* titleBar() const { return navBar; }
    HintMsgPage* hintPanel() const { return hintPage; }
    SceneDistinction* allList() const { return allListWidget; }
    SceneDistinction* remoteList() const { return remoteListWidget; }
    SceneDistinction* sharedList() const { return sharedListWidget; }
    SceneDistinction* alarmList() const { return alarmListWidget; }
    const QStringList& localNames() const { return localSceneNames; }
    const QList<quint64>& remoteIds() const { return remoteSceneIds; }
    const QList<quint64>& sharedIds() const { return sharedSceneIds; }
    const QList<quint64>& alarmIds() const { return alarmSceneIds; }
    // Unlike the id accessors above, this one is not const, so callers can edit the list in place.
    QList<quint64>& monitoredIds() { return monitoredSceneIds; }
    // Null until a scene is set. It is a plain pointer that does not notice when the object is
    // deleted, so fetch it again rather than keeping it.
    SceneInfo* currentScene() const { return scene; }
    QMenu* popupMenu() const { return menu; }
    int reloadCount() const { return reloads; }
    bool logoutsBlocked() const { return logoutBlocked; }
    int logoutCount() const { return logoutTimes; }
    QTimer* logoutWindowTimer() const { return windowTimer; }
    QTimer* logoutBlockTimer() const { return blockTimer; }

signals:
    void languageChanged(int lang);
    void logoutStatusChange(bool blocked, QTime since);
    void stopAlarmSuc(bool done);
    void stopDevOfflineAudio();
    void initLoginHomePage();
    // A queued connection would copy the data pointer but not the bytes behind it, so they must
    // stay alive until the receiver has run.
    void readySend(quint16 cmdCode, char* data, quint16 length, const QByteArray& dataForSend);

public slots:
    void updaterList();
    void localSceneChanged(QString name);
    void slot_tabWdgtIndexChanged(int index);
    // Takes a non-const reference, so an edit made here reaches the sender's string. Qt cannot
    // queue such an argument, so the connection has to be direct.
    void on_Search_TextChange(QString& text);
    void on_btnSearch_clicked(QString& text);
    void addSharedScene(quint64 sceneId);
    void removeSharedScene(quint64 sceneId);
    void slot_AlarmStatus(quint64 sceneId, int status);
    void on_listItem_clicked(QString key);
    void on_listItem_showMenu(QString key);
    void on_menuTriggered(QAction* action);
    void on_runProject(QString key);
    void on_deletePage(QString path, bool delRemote);
    void on_exitPage();
    void slot_checkDelSceneCycly();
    void on_exitProjectPage();
    void on_btnAddProject_clicked();
    void on_exitAddPage();
    void on_btnLoginInOut_clicked();
    void processLocalMsg(quint16 cmdCode, QByteArray ba);
    void autoRunLocal();
    void autoRunRemote();
    void on_loginModeChange();
    void on_np_sceneAccessInfoChanged(quint64 sceneId, quint16 notifyType, quint8 rwAccess);
    void stopSceneOfDeviceshaveRemoved(QList<quint64> ids);
    void rerunProject();

private:
    // A call without an argument keeps the scroll position; buildSceneItems() has no default and
    // must be told.
    void rebuildSceneItems(bool keepScroll = true);
    void buildSceneItems(bool keepScroll);
    void refreshCategories();
    // The category texts of the current language.
    void takeCategoryTexts();
    void filterInto(const QList<HmiProjectInfo*>& items, const QString& text);
    SceneDistinction* listAt(int index) const;
    // Returns a reference, so each index must map to a list that outlives the call, never to a
    // temporary.
    const QList<HmiProjectInfo*>& itemsAt(int index) const;
    SceneDistinction* makeList();
    void showOverlay();
    void dropOverlay();
    void removeCloudScene(quint64 id);
    void deleteScenePage();
    void endPageWaits();
    QString accountText() const;
    bool pageBusy() const;

    NavigationBar* navBar = nullptr;
    QLabel* banner = nullptr;
    SearchBar* searchLine = nullptr;
    QPushButton* btnAdd = nullptr;
    QComboBox* comboBox = nullptr;
    QStackedWidget* listStack = nullptr;
    HintMsgPage* hintPage = nullptr;
    // QPointer turns null by itself when the page is deleted, so test it before each use; addPage
    // below works the same way.
    QPointer<LoadingPage> loadingPage;
    SceneDistinction* allListWidget = nullptr;
    SceneDistinction* remoteListWidget = nullptr;
    SceneDistinction* sharedListWidget = nullptr;
    SceneDistinction* alarmListWidget = nullptr;
    FileWatcher* watcher = nullptr;

    QStringList localSceneNames;
    QHash<QString, QString> localRemarks;
    // The list gives the order and may hold an id twice, while the hash beside it holds one name
    // for each id. Update both together. The shared and alarm pairs follow the same pattern.
    QList<quint64> remoteSceneIds;
    QHash<quint64, QString> remoteNames;
    QList<quint64> sharedSceneIds;
    QHash<quint64, QString> sharedNames;
    QList<quint64> alarmSceneIds;
    QHash<quint64, QString> alarmNames;
    QList<quint64> monitoredSceneIds;
    QList<HmiProjectInfo*> allItems;
    QList<HmiProjectInfo*> localItems;
    QList<HmiProjectInfo*> remoteItems;
    QList<HmiProjectInfo*> sharedItems;
    QList<HmiProjectInfo*> alarmItems;
    QList<HmiProjectInfo*> searchResults;
    QString allText;
    QString remoteText;
    QString sharedText;
    QString alarmText;
    bool searching = false;
    bool refreshing = false;
    // The one flag here that starts as true.
    bool reloadAllowed = true;
    int reloads = 0;
    bool rebuilding = false;
    bool rebuildAgain = false;

    SceneInfo* scene = nullptr;
    bool opening = false;
    bool autoRunMark = false;
    bool reconnectPending = false;
    bool loginBusy = false;
    int logoutTimes = 0;
    bool logoutBlocked = false;
    // A time of day without a date, invalid until it is first set.
    QTime blockStart;
    LogoutLimit logoutLimit;
    QTimer* windowTimer = nullptr;
    QTimer* blockTimer = nullptr;
    QTimer* exitWaitTimer = nullptr;
    QMenu* menu = nullptr;
    QHash<QString, QAction*> menuActions;
    QPointer<BasePage> addPage;
    // Kept so that exactly this connection can be cut later; while nothing is connected it tests
    // as false.
    QMetaObject::Connection stopAudioConnection;
};
