#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class ClickedLabel;
#include "HintMsgPage.h"
#include "LoadingPage.h"
class MyDeviceDelegate;
class MyDeviceInfo;
class MyDeviceInfoList;
class MyDeviceModel;
class QAction;
class QListView;
class QMenu;
class QMutex;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
class RemoteProgramPrcss;

class QUdpSocket;

// Set while any remote programming session runs; scenes do not run then.
extern bool remoteProgramRunning;

// The bytes of the value, most significant first.
QByteArray uint16ToByteArray(quint16 value);
QByteArray uint32ToByteArray(quint32 value);

// The "My Devices" block of the Device tab: the account's devices, online
// first, under a title that counts them, with a name search, a long-press
// menu per device and removal through the service. Owns the client's one
// global device list.
class MyDeviceListWidget : public QWidget
{
    Q_OBJECT
public:
    MyDeviceListWidget(QWidget* parent, int height);
    ~MyDeviceListWidget() override;

    void fetchDeviceList();
    void clearDevices();
    void removeDevices(const QList<quint64>& ids);
    void removeDevicesOfGroup(quint64 groupId);
    void setDeviceOnlineState(quint64 deviceId, quint8 state);
    void setDeviceName(quint64 deviceId, const QString& name);
    // Takes the group names from the group list, which may arrive after
    // the devices did.
    void refreshGroupNames();
    static bool containsDevice(quint64 deviceId);
    static MyDeviceInfoList* deviceInfoList();
    QList<MyDeviceInfo*>& myDevices() { return m_devices; }
    bool isLoaded() const { return m_loaded; }
    void updateTitle();
    void scrollToTop();
    void retranslateUi();
    void retranslate();
    void stopOfflineAlarms(const QList<quint64>& ids);
    void setAlarmsStopped(bool stopped) { m_alarmsStopped = stopped; }
    void setAutoRun(bool autoRun) { m_autoRun = autoRun; }
    bool autoRun() const { return m_autoRun; }

    // Remote programming: at most one session per device, MaxSessions in
    // all.
    static constexpr int MaxSessions = 500;
    void startRemoteProgramForDevices(const QList<quint64>& ids);
    void stopRemoteProgramForDevices(const QList<quint64>& ids);
    void stopAllRemoteProgram();
    void clearRemoteProgramMarks();
    void setRemoteProgramPort(MyDeviceInfo* copy, RemoteProgramPrcss* session, quint16 port);
    void dispatchRelayData(const QByteArray& data, const QHostAddress& sender, quint16 port);
    QList<MyDeviceInfo*>& rpDevices() { return m_rpDevices; }
    RemoteProgramPrcss* session(quint64 deviceId) const { return m_sessions.value(deviceId); }
    int sessionCount() const { return m_sessions.size(); }
    bool isStartAll() const { return m_startAll; }
    // True while a start for listed devices still works through its list.
    bool isStartingListed() const { return !m_listedQueue.isEmpty(); }
    // True while a start of every online device works through the list.
    bool isStartingAll() const { return m_allRun.active; }
    // The start-all port question, made on first use.
    HintMsgPage* portPanel() const { return m_portPanel; }
    // Devices whose session ended because a reload found them offline and
    // that get it back when they return in time.
    QList<quint64> resumableDevices() const;

    // Waits in ms; tests shorten them.
    struct RpTiming {
        int offlineResume = 900000;
        int autoRunRetry = 500;
        // Between one device's session start and the next.
        int devicePause = 10;
    };
    static void setRpTiming(const RpTiming& timing);
    static RpTiming rpTiming();

    // The programming software's search socket (port 65533) while sessions
    // run; its address and the watchdog's interval are settable for tests.
    static constexpr quint16 SearchPort = 65533;
    static void setSearchAddress(const QHostAddress& address);
    static void setSearchWatchdogInterval(int ms);
    bool openSearchSocket();
    void closeSearchSocket();
    bool isSearchSocketOpen() const { return m_searchSocket != nullptr; }
    QUdpSocket* searchSocket() const { return m_searchSocket; }
    // The answer packets to a search, as they go out.
    QList<QByteArray> searchAnswer() const;

    // a comes before b: online first, then by group name in code-unit
    // order, then by lower-cased name.
    static bool myDeviceLessThan(const MyDeviceInfo* a, const MyDeviceInfo* b);

    bool isSearchMode() const { return m_searchMode; }
    QString searchText() const { return m_searchText; }
    const QList<MyDeviceInfo*>& searchResult() const { return m_search; }
    quint64 menuDeviceId() const { return m_menuDeviceId; }
    ClickedLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* startAllButton() const { return m_startAllButton; }
    QPushButton* offlineAlarmButton() const { return m_offlineButton; }
    QListView* listView() const { return m_view; }
    MyDeviceModel* model() const { return m_model; }
    MyDeviceDelegate* delegate() const { return m_delegate; }
    QSlider* slider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    HintMsgPage* messagePanel() const { return m_panel; }
    QMenu* contextMenu() const;
    int rowHeight() const { return m_rowHeight; }

signals:
    void readyViewMyDeviceInfo(MyDeviceInfo* info);
    void readyMyDeviceRemove(MyDeviceInfo* info);
    void stopAlarmWithNoDev(QList<quint64> ids);
    void readyStartRemoteProgram(MyDeviceInfo* copy, RemoteProgramPrcss* session);

public slots:
    void on_searchBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void on_listItem_clicked(const QModelIndex& index);
    void on_listItem_showMenu(const QModelIndex& index);
    void on_contextMenuTriggered(QAction* action);
    void setScrollValue(int value);
    void setListViewValue(int value);
    void closeDevOfflineAudio();
    void slot_updateList();
    void slot_loadMoreWidget();
    void startNextListed();
    void rcvRpSearchMsg();
    void on_checkSearchSocketTimeOut();
    void on_autoStartRpAll();
    void AllRpStart();
    void on_rpAllBtn_clicked();
    void on_startRpAll(bool isJump);
    void on_Label_clicked();

private:
    void initUi(int height);
    void createDeviceInfoList();
    void sortDevices(QList<MyDeviceInfo*>& list);
    void setSearchMode(bool on);
    void cancelSearch();
    void openSearchInput();
    // Sends the answer's packets up to its next pause; clears it once all
    // have gone.
    void sendSearchPackets();
    void on_searchPauseEnded();
    bool isAnswering() const;
    void removeDevice(quint64 deviceId);
    void requestRemoveDevice(MyDeviceInfo* record);
    void deleteShown();
    MyDeviceInfo* recordOf(const QModelIndex& index) const;
    MyDeviceInfo* shownRecord(quint64 deviceId) const;
    void toggleRemoteProgram();
    void endSession(quint64 deviceId);
    void releaseSession(MyDeviceInfo* copy, RemoteProgramPrcss* session);
    // Starts a session of the record on 20000 upwards; 0 when no port was
    // found (after one start-over while *startOver allows it).
    quint16 startOnFreePort(MyDeviceInfo* record, bool* startOver);
    void handOverSorted();
    MyDeviceInfo* newSessionCopy(MyDeviceInfo* record, RemoteProgramPrcss** session);
    void enterSession(MyDeviceInfo* record, MyDeviceInfo* copy, RemoteProgramPrcss* session, quint16 port);
    void showNoValidPort();
    void startAllFromPort(quint16 base);
    void startAllFromSavedPorts(quint16 base);
    void beginAllRun(quint16 base, bool fromSaved);
    void startNextOfAll();
    quint16 startOnTypedPorts(RemoteProgramPrcss* session);
    quint16 startOnSavedPort(MyDeviceInfo* record, RemoteProgramPrcss* session, bool* failMark);
    void finishAllRun(bool full);
    void startNextDevice();
    QTimer* runTimer();
    void addResumeEntry(quint64 deviceId, quint16 port);
    void takeResumeEntry(quint64 deviceId);
    void resumeSession(MyDeviceInfo* record, quint16 port);
    bool firstRecordOffline() const;
    static void setMark(MyDeviceInfo* record, const QString& mark);
    static bool removeMark(MyDeviceInfo* record);
    QString markFor(RemoteProgramPrcss* session, bool withSerialSlot) const;

    static MyDeviceInfoList* s_list;
    static QMutex& listMutex();

    QWidget* m_parentPage = nullptr;
    QList<MyDeviceInfo*> m_devices;
    QList<MyDeviceInfo*> m_search;
    QString m_searchText;
    bool m_searchMode = false;
    bool m_panelAsksSearch = false;
    quint64 m_menuDeviceId = 0;
    bool m_loaded = false;
    bool m_alarmsStopped = false;
    bool m_autoRun = true;
    HintMsgPage* m_panel = nullptr;
    QPointer<LoadingPage> m_loading;
    QPointer<QMenu> m_menu;
    ClickedLabel* m_title = nullptr;
    QPushButton* m_offlineButton = nullptr;
    QPushButton* m_startAllButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QListView* m_view = nullptr;
    MyDeviceModel* m_model = nullptr;
    MyDeviceDelegate* m_delegate = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    int m_rowHeight = 70;
    double m_iconScale = 1.0;
    QHash<quint64, RemoteProgramPrcss*> m_sessions;
    QList<MyDeviceInfo*> m_rpDevices;
    bool m_startAll = false;
    QList<quint64> m_listedQueue;
    bool m_listedStartOver = true;
    QTimer* m_listedTimer = nullptr;
    QUdpSocket* m_searchSocket = nullptr;
    QTimer* m_searchWatchdog = nullptr;
    // The search answer going out. Requests behind it wait in the socket
    // until it has gone, so answers leave whole and in order, and a
    // software that searches faster than answers go cannot pile them up.
    struct SearchAnswerRun {
        QList<QByteArray> packets;
        int next = 0;
        QHostAddress to;
        quint16 port = 0;
    };
    SearchAnswerRun m_searchAnswer;
    QTimer* m_searchPause = nullptr;
    HintMsgPage* m_portPanel = nullptr;
    int m_autoRunTries = 0;
    // One start of every online device, one device per timer tick.
    struct AllRun {
        bool active = false;
        bool fromSaved = false;
        bool automatic = false;
        quint16 requested = 0;
        int base = 0;
        int j = 0;
        bool startOver = true;
        QHash<quint64, quint16> saved;
        QList<quint16> savedPorts;
        QList<quint64> queue;
    };
    AllRun m_allRun;
    struct ResumeEntry {
        quint64 deviceId = 0;
        quint16 port = 0;
        QTimer* timer = nullptr;
    };
    QList<ResumeEntry> m_resume;
};
