#pragma once

#include "BasePage.h"
#include "DeviceChannel.h"
#include "RunningScene.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

class HintMsgPage;
class LoadingPage;
class MainWidget;
class MainWin;
class NavigationBar;
class PenetrateMethod;
class PenetrateUdp;
class ProjectManagementPage;
class QTimer;
struct SceneInfo;

// The client page of one scene: shows its management page and, on Run,
// the runtime window full screen; registers the scene's connection devices
// and routes their channel traffic while it runs.
class ProjectPage : public BasePage, public RunningScene
{
    Q_OBJECT
public:
    ProjectPage(QWidget* parent, SceneInfo* scene);
    ~ProjectPage() override;

    // The running scene page (null when none); the scene tab sets it.
    static ProjectPage* runningPage();
    static void setRunningPage(ProjectPage* page);

    quint64 deviceIdByName(const QString& name) const;
    PenetrateUdp* penetrateUdpOfDevice(quint64 deviceId) const;
    int connectionState(int connectionNumber) const override;
    void setSceneTable(const QHash<quint64, QString>& table);
    void showStopSoundIcon(const QPixmap& pixmap);
    QString sceneFolder() const;
    SceneInfo* sceneInfo() const { return scene; }

    static void dispatchDeviceDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);
    static bool isDeviceUnblocked(const QString& deviceName);
    static void deliverDeviceData(const QByteArray& data, quint64 deviceId);
    // Points the runtime window's upload and download functions at the
    // cloud service.
    static void installCloudCalls();

    // RunningScene
    QString sceneName() const override { return relativeScenePath; }
    quint8 sceneKind() const override { return sceneLocation; }
    bool writeLocked() const override;
    SceneRecord sceneRecord() const override;

    static QMap<quint64, ProjectPage*> pageByDevice;
    static QMap<quint64, QSharedPointer<DeviceChannel>> channelsByDevice;
    static QList<quint64> blockedDevices;
    static PenetrateMethod* channelKeeper;

    ProjectManagementPage* managementPage = nullptr;
    quint8 sceneLocation = 0;
    qint32 runState = 0;
    QString relativeScenePath;

    MainWin* runtimeWindow() const;
    MainWidget* host() const;
    HintMsgPage* hintPanel() const { return hintPage; }
    NavigationBar* titleBar() const { return navBar; }
    const QMap<QString, quint64>& deviceIdMap() const { return deviceIds; }
    const QMap<quint64, PenetrateUdp*>& tunnelMap() const { return tunnels; }
    const QStringList& connectStatusTexts() const { return statusTexts; }
    QTimer* statusTimer() const { return showStatusTimer; }
    QTimer* deviceCheckTimer() const { return checkTimer; }

signals:
    void languageChanged(int lang);
    void signalAlarmStatus(quint64 sceneId, int status);
    void noSharedUser(quint64 sceneId);
    void sceneShare(quint64 sceneId);
    void updateSceneListByTransfer(quint64 sceneId);
    void stopAudio();

public slots:
    void processLocalMsg(quint16 cmdCode, QByteArray ba);
    void on_slotManagePage();
    void on_slotExitPage();
    void on_exitManagementPage();
    void on_runProjectClicked();
    void on_startRunProject();
    void on_penetrateStart();
    void on_showConnectStatus(QString status, QString name, int station);
    void on_showConnectStatusTimeOut();
    void on_getErrInfo(QString errInfo);
    void on_languageChanged(int lang);
    void on_sizeChanged();
    void on_checkTimerTimeOut();
    void slot_checkCloseSceneCycly();
    void slot_deviceStateChanged(quint16 state);
    void on_socket_err();
    void showLoadingPage() {}
    void rotateScene() {}
    void handleMyDeviceInfoList(char*, quint16) {}

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void keyPressEvent(QKeyEvent*) override {}

private:
    void setupPage();
    QString titleText() const;
    void publishToRelayDirectory();
    static void requestNewKey(quint64 deviceId);

    HintMsgPage* hintPage = nullptr;
    QPointer<MainWin> mainWin;
    QPointer<MainWidget> hostWidget;
    SceneInfo* scene = nullptr;
    QMap<QString, quint64> deviceIds;
    QMap<int, int> connectionStates;
    NavigationBar* navBar = nullptr;
    QPointer<LoadingPage> loadingPage;
    QMap<quint64, PenetrateUdp*> tunnels;
    QHash<quint64, QString> sceneTable;
    QTimer* checkTimer = nullptr;
    QTimer* closeWaitTimer = nullptr;
    QTimer* showStatusTimer = nullptr;
    QStringList statusTexts;
    QStringList statusCycle;
    bool cycling = false;
    int cycleIndex = 0;
    int statusLanguage = 0;
    QVBoxLayout* contentLayout = nullptr;

    // Devices whose key request is still waiting for its reply.
    static QSet<quint64> keyRequests;
};
