#include "PenetrateMethod.h"

#include "ClientSession.h"
#include "Data/DeviceChannelInfo.h"
#include "Data/SceneInfo.h"
#include "PenetrateUdp.h"
#include "ProjectPage.h"
#include "SceneProcessor.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {
const QByteArray Heartbeat("\xFF\xC1", 2);
}

PenetrateMethod::PenetrateMethod(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer;
    m_timer->setInterval(TickInterval);
    connect(m_timer, &QTimer::timeout, this, &PenetrateMethod::on_timeOut);
}

PenetrateMethod::~PenetrateMethod()
{
    delete m_timer;
}

void PenetrateMethod::on_timeOut()
{
    processBeatHeart(true);
}

void PenetrateMethod::sendChannelHeartbeat(quint64 deviceId)
{
    ProjectPage* page = ProjectPage::runningPage();
    if (!page)
        return;
    if (PenetrateUdp* tunnel = page->penetrateUdpOfDevice(deviceId))
        tunnel->writeDatagram(Heartbeat);
}

void PenetrateMethod::processBeatHeart(bool update)
{
    if (!m_pages || isLocalMode())
        return;
    QList<quint64> lost;
    for (quint64 id : m_pages->keys()) {
        const QSharedPointer<DeviceChannel> channel = ProjectPage::channelsByDevice.value(id);
        if (update && channel && channel->lifeCounter != 0) {
            --channel->lifeCounter;
            if (channel->lifeCounter <= 2)
                sendChannelHeartbeat(id);
            continue;
        }
        // A request already waiting for these ids is not sent a second time.
        if (!m_inFlight.contains(id))
            lost.append(id);
    }
    if (lost.isEmpty())
        return;
    ProjectPage* page = ProjectPage::runningPage();
    if (!page || page->sceneLocation == 2)
        return;
    emit startConnecting();
    const quint64 sceneId = page->sceneInfo() ? page->sceneInfo()->sceneId : 0;
    for (quint64 id : lost)
        m_inFlight.insert(id);
    QPointer<PenetrateMethod> self(this);
    const QPair<quint8, QList<DeviceChannelInfo>> reply = openChannel(1, lost, sceneId);
    if (!self)
        return;
    for (quint64 id : lost)
        m_inFlight.remove(id);
    QStringList shown;
    for (quint64 id : lost)
        shown << QString::number(id);
    qDebug().noquote() << QStringLiteral("open channel (%1)").arg(shown.join(QLatin1Char(',')));
    if (reply.first != 1)
        return;
    for (const DeviceChannelInfo& entry : reply.second) {
        QSharedPointer<DeviceChannel> channel(new DeviceChannel);
        channel->lifeCounter = 5;
        channel->relayAddress = entry.relayAddress;
        channel->relayPort = entry.relayPort;
        channel->channelKey = entry.sessionKey;
        if (entry.secondState != 0)
            ProjectPage::blockedDevices.removeAll(entry.deviceId);
        else if (!ProjectPage::blockedDevices.contains(entry.deviceId))
            ProjectPage::blockedDevices.append(entry.deviceId);
        ProjectPage::channelsByDevice.insert(entry.deviceId, channel);
        ProjectPage* running = ProjectPage::runningPage();
        if (PenetrateUdp* tunnel = running ? running->penetrateUdpOfDevice(entry.deviceId) : nullptr) {
            tunnel->setChannel(channel);
            tunnel->writeDatagram(Heartbeat);
        }
    }
}
