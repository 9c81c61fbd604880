#include "ProjectPage.h"

#include "ResourceFileCheck.h"

#include "ClientSession.h"
#include "ConnectFileGuard.h"
#include "Data/SceneInfo.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "KeypadSingletons.h"
#include "KitUtils.h"
#include "LoadingPage.h"
#include "MainWidget.h"
#include "MainWin.h"
#include "NavigationBar.h"
#include "PayloadCipher.h"
#include "PenetrateMethod.h"
#include "PenetrateUdp.h"
#include "ProjectManagementPage.h"
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "SceneRelayDirectory.h"
#include "ScreenPara.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const quint16 CmdData = 0x1000;
const quint16 CmdKeyRefused = 0x1007;
const QByteArray Heartbeat("\xFF\xC1", 2);
ProjectPage* g_runningPage = nullptr;

bool sameEndpoint(const QHostAddress& a, quint16 aPort, const QHostAddress& b, quint16 bPort)
{
    if (aPort != bPort)
        return false;
    bool okA = false;
    bool okB = false;
    const quint32 a4 = a.toIPv4Address(&okA);
    const quint32 b4 = b.toIPv4Address(&okB);
    if (okA && okB)
        return a4 == b4;
    return a == b;
}
}

QMap<quint64, ProjectPage*> ProjectPage::pageByDevice;
QMap<quint64, QSharedPointer<DeviceChannel>> ProjectPage::channelsByDevice;
QList<quint64> ProjectPage::blockedDevices;
PenetrateMethod* ProjectPage::channelKeeper = nullptr;
QSet<quint64> ProjectPage::keyRequests;

void ProjectPage::installCloudCalls()
{
    MainWin::CloudCalls calls;
    calls.uploadRequest = [](quint64 id, const QString& label, const QString& folder, const QStringList& files) {
        return uploadRequest(id, label, QDir(folder), files);
    };
    calls.uploadEnd = [](quint64 uploadId, bool reupload, quint8 status) {
        return uploadEnd(uploadId, reupload ? 1 : 0, status);
    };
    calls.downloadRequest = [](quint64 id) { return downloadRequest(id); };
    calls.accountName = [] { return currentUserName(); };
    MainWin::setCloudCalls(calls);
}

ProjectPage* ProjectPage::runningPage()
{
    return g_runningPage;
}

void ProjectPage::setRunningPage(ProjectPage* page)
{
    g_runningPage = page;
    RunningScene::setCurrent(page);
    if (page)
        page->publishToRelayDirectory();
    else
        SceneRelayDirectory::instance().clearScene();
}

ProjectPage::ProjectPage(QWidget* parent, SceneInfo* record)
    : BasePage(parent, 2, false), scene(record)
{
    statusLanguage = clientLanguage;
    // Folder names come from the same builders as the downloads and the
    // remover, so no scene name reaches outside its own folder.
    QString folder;
    if (scene && scene->kind == 1) {
        folder = SceneFolder::cloudSceneDir(currentUserName(), scene->sceneId, scene->name);
        sceneLocation = 1;
    } else if (scene && scene->kind == 0 && !scene->createdByRemote) {
        folder = SceneFolder::localSceneDir(scene->name);
        sceneLocation = 2;
    }
    if (!folder.isEmpty())
        relativeScenePath = folder.mid(SceneFolder::projectsDir().size());
    setupPage();
    if (!showStatusTimer) {
        showStatusTimer = new QTimer;
        connect(showStatusTimer, &QTimer::timeout, this, &ProjectPage::on_showConnectStatusTimeOut,
                Qt::QueuedConnection);
    }
    closeWaitTimer = new QTimer(this);
    connect(closeWaitTimer, &QTimer::timeout, this, &ProjectPage::slot_checkCloseSceneCycly);
}

ProjectPage::~ProjectPage()
{
    // The management page dies with the base class: its destroyed() must
    // not reach this page's slots once this part of it is gone.
    for (QObject *child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
    if (g_runningPage == this)
        setRunningPage(nullptr);
    for (auto it = pageByDevice.begin(); it != pageByDevice.end();) {
        if (it.value() == this) {
            const quint64 id = it.key();
            it = pageByDevice.erase(it);
            if (!pageByDevice.contains(id))
                channelsByDevice.remove(id);
        } else {
            ++it;
        }
    }
    channelKeeper = nullptr;
    if (hostWidget) {
        disconnect(hostWidget, nullptr, this, nullptr);
        hostWidget->deleteLater();
    }
    for (auto it = tunnels.begin(); it != tunnels.end(); ++it) {
        SceneRelayDirectory::instance().removeChannel(it.key());
        delete it.value();
    }
    tunnels.clear();
    if (hintPage) {
        hintPage->quitLoop();
        hintPage->deleteLater();
    }
    delete checkTimer;
    delete showStatusTimer;
    if (managementPage)
        managementPage->deleteLater();
}

void ProjectPage::setupPage()
{
    hintPage = new HintMsgPage(parentWidget(), 0x10);
    hintPage->hide();
    navBar = new NavigationBar(this);
    navBar->setTitle(titleText());
    connect(navBar, &NavigationBar::rightClicked, this, [this]() {
        navBar->setRightIcon(QPixmap());
        emit stopAudio();
    });
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);
    contentLayout = new QVBoxLayout;
    contentLayout->setAlignment(Qt::AlignTop);
    setContentLayout(contentLayout);
    QTimer::singleShot(0, this, &ProjectPage::on_slotManagePage);
    QCoreApplication::processEvents();
}

QString ProjectPage::titleText() const
{
    if (!scene)
        return QString();
    return ProjectManagementPage::elideFirstLine(scene->remark.isEmpty() ? scene->name : scene->remark);
}

QString ProjectPage::sceneFolder() const
{
    return ConnectFileGuard::sceneFolder(relativeScenePath);
}

bool ProjectPage::writeLocked() const
{
    return scene && scene->kind == 1 && scene->access == 1;
}

RunningScene::SceneRecord ProjectPage::sceneRecord() const
{
    SceneRecord r;
    if (!scene)
        return r;
    r.cloudScene = scene->kind == 1;
    r.ownFolderScene = sceneLocation == 2;
    r.sceneId = scene->sceneId;
    r.sceneLabel = scene->remark.isEmpty() ? scene->name : scene->remark;
    r.scenePath = relativeScenePath.isEmpty() ? QString() : sceneFolder();
    return r;
}

void ProjectPage::publishToRelayDirectory()
{
    SceneRelayDirectory& dir = SceneRelayDirectory::instance();
    dir.clearScene();
    // The name, not the folder: the drivers make the folder of it.
    dir.setScene(this, sceneLocation, relativeScenePath);
    for (auto it = deviceIds.constBegin(); it != deviceIds.constEnd(); ++it)
        dir.setDeviceId(it.key(), it.value());
    for (auto it = tunnels.constBegin(); it != tunnels.constEnd(); ++it)
        dir.setChannel(it.key(), it.value());
}

quint64 ProjectPage::deviceIdByName(const QString& name) const
{
    return deviceIds.value(name, 0);
}

PenetrateUdp* ProjectPage::penetrateUdpOfDevice(quint64 deviceId) const
{
    return tunnels.value(deviceId, nullptr);
}

int ProjectPage::connectionState(int connectionNumber) const
{
    return connectionStates.value(connectionNumber, 0);
}

void ProjectPage::slot_deviceStateChanged(quint16 state)
{
    const int number = state >> 8;
    const int value = state & 0xFF;
    if (!connectionStates.contains(number) || connectionStates.value(number) != value)
        connectionStates.insert(number, value);
}

void ProjectPage::setSceneTable(const QHash<quint64, QString>& table)
{
    sceneTable = table;
    if (managementPage)
        managementPage->setSceneTable(table);
}

void ProjectPage::showStopSoundIcon(const QPixmap& pixmap)
{
    navBar->setRightIcon(pixmap);
}

void ProjectPage::processLocalMsg(quint16 cmdCode, QByteArray ba)
{
    if (cmdCode == 27 && !ba.isEmpty()) {
        const quint8 what = quint8(ba.at(0));
        if (what == 3) {
            if (runState != 0) {
                sendLocalMsg(4, QByteArray());
                on_runProjectClicked();
            }
            return;
        }
        if (what == 4) {
            on_slotExitPage();
            return;
        }
    }
    sendLocalMsg(cmdCode, ba);
}

void ProjectPage::on_runProjectClicked()
{
    if (!isVisible()) {
        show();
        if (!isVisible()) {
            QTimer::singleShot(50, this, &ProjectPage::on_runProjectClicked);
            return;
        }
    }
    if (managementPage && managementPage->isVisible())
        managementPage->hide();
    QTimer::singleShot(20, this, &ProjectPage::on_startRunProject);
}

void ProjectPage::on_startRunProject()
{
    if (managementPage)
        managementPage->setRunEnabled(true);
    const QString folder = sceneFolder();
    const QString rcc = folder + QStringLiteral("/runtime.rcc");
    // Without a scene folder, or with one of its three files missing or a
    // resource file that is damaged or does not register, nothing can run.
    const bool complete = !relativeScenePath.isEmpty() && QFileInfo(folder + QStringLiteral("/runtime.ini")).isFile()
                          && QFileInfo(rcc).isFile() && QFileInfo(folder + QStringLiteral("/runtime.db")).isFile();
    if (!complete || !ResourceFileCheck::registerChecked(rcc)) {
        if (loadingPage)
            delete loadingPage.data();
        HintMsgPage::information(parentWidget(), tr("This scene file has been destroyed. Please try again"));
        on_slotExitPage();
        sendLocalMsg(3, QByteArray());
        return;
    }
    ResourceFileCheck::unregisterChecked(rcc);

    if (scene && scene->kind == 1) {
        deviceIds.clear();
        if (!checkTimer) {
            checkTimer = new QTimer;
            connect(checkTimer, &QTimer::timeout, this, &ProjectPage::on_checkTimerTimeOut, Qt::QueuedConnection);
        }
        checkTimer->start(300000);
    }
    sendLocalMsg(4, QByteArray());
    if (!loadingPage) {
        loadingPage = new LoadingPage(this);
        loadingPage->setText(tr("Scene is running, \nwait..."));
        loadingPage->show();
        QCoreApplication::processEvents();
    }
    const QSettings ini(folder + QStringLiteral("/runtime.ini"), QSettings::IniFormat);
    const int deviceType = ini.value(QStringLiteral("HMIDeviceType"), 0).toInt();
    if (isOnlineMode())
        on_penetrateStart();
    if (g_runningPage == this)
        publishToRelayDirectory();
    qDebug() << "run scene:" << folder;

    installCloudCalls();
    hostWidget = new MainWidget;
    hostWidget->setWindowTitle(QStringLiteral("Runtime"));
    mainWin = new MainWin(deviceType, folder, QStringLiteral("runtime"), hostWidget);
    connect(hostWidget, &MainWidget::screenClosed, this, &ProjectPage::on_slotManagePage);
    connect(hostWidget, &MainWidget::sizeChanged, this, &ProjectPage::on_sizeChanged);
    connect(mainWin, &MainWin::signal_showConnectStatus, this, &ProjectPage::on_showConnectStatus,
            Qt::QueuedConnection);
    connect(mainWin, &MainWin::signal_getErrInfo, this, &ProjectPage::on_getErrInfo, Qt::QueuedConnection);
    connect(mainWin, &MainWin::languageChanged, this, &ProjectPage::on_languageChanged);
    mainWin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mainWin->setFrameShape(QFrame::NoFrame);
    mainWin->clientLanguageFlag = clientLanguage;
    mainWin->SetLanguage(ini.value(QStringLiteral("i18n"), QString()).toString());
    const SceneRecord r = sceneRecord();
    mainWin->cloudScene = r.cloudScene;
    mainWin->ownFolderScene = r.ownFolderScene;
    mainWin->sceneId = r.sceneId;
    mainWin->sceneLabel = r.sceneLabel;
    mainWin->scenePath = r.scenePath;
    auto* hostLayout = new QVBoxLayout(hostWidget);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    hostLayout->setAlignment(Qt::AlignTop);
    hostLayout->addWidget(mainWin);
    hostWidget->setMinimumSize(480, 320);
    hostWidget->showFullScreen();
    hostWidget->show();

    if (contentLayout->isEmpty()) {
        auto* label = new QLabel(this);
        label->setPixmap(QPixmap(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/LaunchScreenPhone.png"))
                             .scaled(ScreenPara::instance()->screenWidth(), ScreenPara::instance()->screenHeight() + 20,
                                     Qt::IgnoreAspectRatio));
        label->setMargin(0);
        contentLayout->setSpacing(0);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->addWidget(label);
    }
    if (loadingPage)
        delete loadingPage.data();
    runState = 1;
    showStatusTimer->start(1000);
}

void ProjectPage::on_penetrateStart()
{
    const QString iniPath = sceneFolder() + QStringLiteral("/connect.ini");
    if (!relativeScenePath.isEmpty() && QFileInfo(iniPath).isFile()) {
        const QSettings ini(iniPath, QSettings::IniFormat);
        const int count = ini.value(QStringLiteral("connect count"), 0).toInt();
        if (count > 0) {
            QList<quint64> previous;
            for (auto it = pageByDevice.constBegin(); it != pageByDevice.constEnd(); ++it)
                if (it.value() == this)
                    previous.append(it.key());
            for (int i = 0; i < count; ++i) {
                const QString name = ini.value(QStringLiteral("Connect %1").arg(i)).toString();
                if (name.isEmpty())
                    continue;
                const quint64 id = ini.value(name, 0).toULongLong();
                if (id == 0)
                    continue;
                if (!deviceIds.contains(name) || deviceIds.value(name) != id)
                    deviceIds.insert(name, id);
                if (pageByDevice.value(id) != this)
                    pageByDevice.insert(id, this);
                previous.removeAll(id);
            }
            for (quint64 id : previous) {
                pageByDevice.remove(id);
                // Its names go too, or the rebuild below would make its
                // tunnel again.
                for (auto it = deviceIds.begin(); it != deviceIds.end();)
                    it = it.value() == id ? deviceIds.erase(it) : std::next(it);
                if (PenetrateUdp* old = tunnels.take(id)) {
                    SceneRelayDirectory::instance().removeChannel(id);
                    delete old;
                }
                if (!pageByDevice.contains(id))
                    channelsByDevice.remove(id);
            }
            QMap<quint64, PenetrateUdp*> rebuilt;
            QList<PenetrateUdp*> old = tunnels.values();
            for (auto it = deviceIds.constBegin(); it != deviceIds.constEnd(); ++it) {
                PenetrateUdp* tunnel = nullptr;
                for (PenetrateUdp* t : old) {
                    if (t->deviceName() == it.key()) {
                        tunnel = t;
                        break;
                    }
                }
                if (tunnel) {
                    old.removeAll(tunnel);
                } else {
                    tunnel = new PenetrateUdp;
                    tunnel->setDeviceName(it.key());
                    connect(tunnel, &PenetrateUdp::socket_err, this, &ProjectPage::on_socket_err);
                }
                if (const QSharedPointer<DeviceChannel> ch = channelsByDevice.value(it.value()))
                    if (!tunnel->channel())
                        tunnel->setChannel(ch);
                // A device listed under two names keeps one tunnel, the
                // last name's; the one it replaces goes with the old ones.
                if (PenetrateUdp* replaced = rebuilt.value(it.value(), nullptr))
                    old.append(replaced);
                rebuilt.insert(it.value(), tunnel);
            }
            for (auto it = tunnels.constBegin(); it != tunnels.constEnd(); ++it)
                SceneRelayDirectory::instance().removeChannel(it.key());
            qDeleteAll(old);
            tunnels = rebuilt;
            if (g_runningPage == this)
                publishToRelayDirectory();
        }
    }
    if (deviceIds.isEmpty())
        return;
    if (!channelKeeper) {
        channelKeeper = new PenetrateMethod(this);
        connect(channelKeeper, &PenetrateMethod::startConnecting, this, &ProjectPage::showLoadingPage);
        channelKeeper->setPages(&pageByDevice);
    }
    channelKeeper->timer()->start(PenetrateMethod::TickInterval);
    channelKeeper->processBeatHeart(false);
}

void ProjectPage::on_socket_err()
{
    if (channelKeeper)
        channelKeeper->processBeatHeart(false);
}

void ProjectPage::on_slotManagePage()
{
    if (runState == 2) {
        closeWaitTimer->start(50);
        return;
    }
    if (mainWin) {
        // No keypad of the scene stays open over the client.
        closeAllKeypads();
        mainWin->setDataViewsStopped();
    }
    emit languageChanged(clientLanguage);
    if (channelKeeper && channelKeeper->timer()->isActive())
        channelKeeper->timer()->stop();
    if (checkTimer)
        checkTimer->stop();
    if (mainWin) {
        mainWin->deleteLater();
        mainWin = nullptr;
        ResourceFileCheck::unregisterChecked(sceneFolder() + QStringLiteral("/runtime.rcc"));
    }
    if (hostWidget) {
        disconnect(hostWidget, nullptr, this, nullptr);
        hostWidget->deleteLater();
        hostWidget = nullptr;
    }
    while (contentLayout->count() > 0) {
        QLayoutItem* item = contentLayout->takeAt(contentLayout->count() - 1);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QString folder = scene && scene->kind == 0 && scene->createdByRemote ? scene->name : sceneFolder();
    if (!managementPage) {
        managementPage = new ProjectManagementPage(this, folder, scene);
        connect(managementPage, &ProjectManagementPage::sendLocalMsg, this, &ProjectPage::processLocalMsg);
        connect(managementPage, &QObject::destroyed, this, &ProjectPage::on_exitManagementPage);
        connect(managementPage, &ProjectManagementPage::stopRunningScene, this, &ProjectPage::on_slotManagePage);
        connect(managementPage, &ProjectManagementPage::signalAlarmStatus, this, &ProjectPage::signalAlarmStatus);
        connect(managementPage, &ProjectManagementPage::noSharedUser, this, &ProjectPage::noSharedUser);
        connect(managementPage, &ProjectManagementPage::sceneShare, this, &ProjectPage::sceneShare);
        connect(managementPage, &ProjectManagementPage::updateSceneListByTransfer, this,
                &ProjectPage::updateSceneListByTransfer);
        managementPage->setSceneTable(sceneTable);
    }
    managementPage->show();
    statusLanguage = clientLanguage;
    statusTexts.clear();
    runState = 0;
}

void ProjectPage::slot_checkCloseSceneCycly()
{
    if (runState == 2)
        return;
    closeWaitTimer->stop();
    on_slotManagePage();
}

void ProjectPage::on_slotExitPage()
{
    sendLocalMsg(27, QByteArray(1, '\x04'));
    runState = 0;
}

void ProjectPage::on_exitManagementPage()
{
    sendLocalMsg(3, QByteArray());
    managementPage = nullptr;
}

void ProjectPage::on_getErrInfo(QString errInfo)
{
    if (loadingPage)
        delete loadingPage.data();
    if (runState != 0)
        on_slotManagePage();
    hintPage->setText(errInfo);
    hintPage->show();
}

void ProjectPage::on_sizeChanged()
{
    if (mainWin && hostWidget)
        mainWin->setFixedSize(hostWidget->width(), hostWidget->height());
}

void ProjectPage::on_languageChanged(int lang)
{
    emit languageChanged(lang);
    statusLanguage = lang;
}

void ProjectPage::on_showConnectStatus(QString status, QString name, int station)
{
    if (statusTexts.contains(status))
        return;
    if (statusLanguage == 0 && clientLanguage == 1) {
        const QString ok = QStringLiteral("连接成功: %1，站 %2。").arg(name).arg(station);
        const QString failed = QStringLiteral("连接失败: %1，站 %2。").arg(name).arg(station);
        for (int i = statusTexts.size() - 1; i >= 0; --i)
            if (statusTexts.at(i) == ok || statusTexts.at(i) == failed)
                statusTexts.removeAt(i);
    }
    const int colon = status.indexOf(QLatin1Char(':'));
    const QString tail = colon < 0 ? QString() : status.mid(colon);
    for (int i = statusTexts.size() - 1; i >= 0; --i) {
        const int c = statusTexts.at(i).indexOf(QLatin1Char(':'));
        const QString t = c < 0 ? QString() : statusTexts.at(i).mid(c);
        if (t == tail) {
            statusTexts.removeAt(i);
            break;
        }
    }
    statusTexts.append(status);
}

void ProjectPage::on_showConnectStatusTimeOut()
{
    if (!cycling) {
        statusCycle = statusTexts;
        cycling = true;
        cycleIndex = 0;
    }
    if (!statusCycle.isEmpty()) {
        navBar->setTitle(statusCycle.value(cycleIndex));
        ++cycleIndex;
        if (cycleIndex >= statusCycle.size()) {
            cycling = false;
            cycleIndex = 0;
        }
        return;
    }
    cycleIndex = 0;
    cycling = false;
    navBar->setTitle(titleText());
}

void ProjectPage::on_checkTimerTimeOut()
{
    if (!managementPage)
        return;
    QHash<quint16, quint64> cloud;
    if (!managementPage->fetchSceneDevices(cloud)) {
        on_slotManagePage();
        return;
    }
    const QSettings ini(sceneFolder() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
    const quint16 count = quint16(ini.value(QStringLiteral("connect count"), 0).toInt());
    for (int i = 0; i < count; ++i) {
        const QString name = ini.value(QStringLiteral("Connect %1").arg(i)).toString();
        if (name.isEmpty())
            continue;
        const quint64 id = ini.value(name, 0).toULongLong();
        const bool changed = cloud.contains(quint16(i)) ? cloud.value(quint16(i)) != id : id != 0;
        if (changed) {
            on_slotManagePage();
            hintPage->setText(tr("The device that connects the scene has changed and the scene will stop."));
            hintPage->show();
            return;
        }
    }
}

// --- device channel -----------------------------------------------------------

bool ProjectPage::isDeviceUnblocked(const QString& deviceName)
{
    const quint64 id = g_runningPage ? g_runningPage->deviceIdByName(deviceName) : 0;
    return !blockedDevices.contains(id);
}

void ProjectPage::deliverDeviceData(const QByteArray& data, quint64 deviceId)
{
    ProjectPage* page = pageByDevice.value(deviceId);
    if (!page)
        return;
    if (PenetrateUdp* tunnel = page->penetrateUdpOfDevice(deviceId))
        emit tunnel->readyRead(data);
}

void ProjectPage::requestNewKey(quint64 deviceId)
{
    // One request per device at a time: refusals arriving during the wait
    // are covered by the answer still to come.
    if (keyRequests.contains(deviceId))
        return;
    keyRequests.insert(deviceId);
    qDebug() << "key not correct,fectch key again";
    const QByteArray key = fetchNewKey(deviceId);
    keyRequests.remove(deviceId);
    if (key.size() == KeyObject::Size) {
        if (const QSharedPointer<DeviceChannel> ch = channelsByDevice.value(deviceId))
            ch->channelKey = key;
        if (g_runningPage)
            if (PenetrateUdp* tunnel = g_runningPage->penetrateUdpOfDevice(deviceId))
                if (tunnel->channel())
                    tunnel->channel()->channelKey = key;
        blockedDevices.removeAll(deviceId);
    } else if (!blockedDevices.contains(deviceId)) {
        blockedDevices.append(deviceId);
    }
}

void ProjectPage::dispatchDeviceDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort)
{
    ProjectPage* page = g_runningPage;
    if (!page || page->runState == 0)
        return;
    if (datagram.isEmpty() || quint8(datagram.at(0)) != 0xD0 || quint8(datagram.at(datagram.size() - 1)) != 0xD1)
        return;
    InputPacket header;
    if (!header.parseFrame(datagram.constData(), datagram.size()))
        return;
    const quint64 deviceId = header.getSrcID();
    if (deviceId == 0)
        return;
    PenetrateUdp* tunnel = page->penetrateUdpOfDevice(deviceId);
    if (!tunnel || !tunnel->channel())
        return;
    const QSharedPointer<DeviceChannel> current = tunnel->channel();
    if (current->channelKey.size() != KeyObject::Size)
        return;
    const KeyObject key(current->channelKey.constData());
    InputPacket packet;
    const bool decrypted = packet.parse(datagram.constData(), datagram.size(), &key) >= 0;
    if (!decrypted || packet.getCmd() == CmdKeyRefused) {
        // Only the relay the channel goes through may ask for a new key.
        if (sameEndpoint(sender, senderPort, current->relayAddress, current->relayPort))
            requestNewKey(deviceId);
        return;
    }
    if (packet.getCmd() != CmdData)
        return;
    const QByteArray data(packet.getRawData(), packet.getRawDataSize());
    if (data.isEmpty())
        return;
    if (quint8(data.at(0)) != 0xFF) {
        if (const QSharedPointer<DeviceChannel> ch = channelsByDevice.value(deviceId)) {
            ch->lifeCounter = 5;
            ch->heardSinceOpen = true;
        }
        if (pageByDevice.value(deviceId) == page)
            deliverDeviceData(data, deviceId);
        return;
    }
    const quint8 control = data.size() >= 2 ? quint8(data.at(1)) : 0;
    if ((control != 0xC0 && control != 0xC1) || data.size() < 6)
        return;
    QSharedPointer<DeviceChannel> entry = channelsByDevice.value(deviceId);
    if (!entry) {
        entry.reset(new DeviceChannel);
        entry->lifeCounter = 5;
        entry->relayAddress = sender;
        entry->relayPort = senderPort;
        // The announcement deciphered with the tunnel's key: keep it.
        entry->channelKey = current->channelKey;
        entry->heardSinceOpen = true;
        tunnel->setChannel(entry);
        channelsByDevice.insert(deviceId, entry);
        qDebug().noquote() << QStringLiteral("device %1 announced %2:%3").arg(deviceId).arg(sender.toString()).arg(senderPort);
        tunnel->writeDatagram(Heartbeat);
        return;
    }
    if (!sameEndpoint(sender, senderPort, entry->relayAddress, entry->relayPort)) {
        // A live channel keeps its endpoint: a move is believed only while the
        // old one is silent or before anything came through it.
        if (entry->lifeCounter <= 2 || !entry->heardSinceOpen) {
            qDebug().noquote() << QStringLiteral("device %1 moved from %2:%3 to %4:%5")
                                      .arg(deviceId)
                                      .arg(entry->relayAddress.toString())
                                      .arg(entry->relayPort)
                                      .arg(sender.toString())
                                      .arg(senderPort);
            entry->relayAddress = sender;
            entry->relayPort = senderPort;
        } else {
            qDebug().noquote() << QStringLiteral("device %1: announcement from %2:%3 ignored")
                                      .arg(deviceId).arg(sender.toString()).arg(senderPort);
            return;
        }
    }
    entry->lifeCounter = 5;
    entry->heardSinceOpen = true;
    tunnel->setChannel(entry);
}

MainWin* ProjectPage::runtimeWindow() const
{
    return mainWin.data();
}

MainWidget* ProjectPage::host() const
{
    return hostWidget.data();
}
