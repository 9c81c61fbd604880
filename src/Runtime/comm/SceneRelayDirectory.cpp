#include "SceneRelayDirectory.h"

#include <QMutexLocker>

SceneRelayDirectory &SceneRelayDirectory::instance()
{
    static SceneRelayDirectory dir;
    return dir;
}

void SceneRelayDirectory::setScene(QObject *page, quint8 sceneKind, const QString &sceneName)
{
    QMutexLocker lock(&m_mutex);
    m_running = true;
    m_page = page;
    m_kind = sceneKind;
    m_name = sceneName;
}

void SceneRelayDirectory::clearScene()
{
    QMutexLocker lock(&m_mutex);
    m_running = false;
    m_page = nullptr;
    m_kind = 0;
    m_name.clear();
    m_ids.clear();
    m_channels.clear();
}

void SceneRelayDirectory::setDeviceId(const QString &deviceName, quint64 deviceId)
{
    QMutexLocker lock(&m_mutex);
    m_ids.insert(deviceName, deviceId);
}

void SceneRelayDirectory::setChannel(quint64 deviceId, QObject *channel)
{
    QMutexLocker lock(&m_mutex);
    m_channels.insert(deviceId, channel);
}

void SceneRelayDirectory::removeChannel(quint64 deviceId)
{
    QMutexLocker lock(&m_mutex);
    m_channels.remove(deviceId);
}

SceneRelayDirectory::View SceneRelayDirectory::scene() const
{
    QMutexLocker lock(&m_mutex);
    View v;
    v.running = m_running;
    v.sceneKind = m_kind;
    v.sceneName = m_name;
    v.page = m_page.data();
    return v;
}

quint64 SceneRelayDirectory::deviceIdByName(const QString &deviceName) const
{
    QMutexLocker lock(&m_mutex);
    return m_running ? m_ids.value(deviceName, 0) : 0;
}

QObject *SceneRelayDirectory::penetrateUdpOfDevice(quint64 deviceId) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_running)
        return nullptr;
    return m_channels.value(deviceId).data();
}

void SceneRelayDirectory::withChannel(quint64 deviceId, const std::function<void(QObject *)> &use) const
{
    QMutexLocker lock(&m_mutex);
    use(m_running ? m_channels.value(deviceId).data() : nullptr);
}
