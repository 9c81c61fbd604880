#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Thread-safe mirror of what the PLC links need of the running scene page:
// its kind and folder, the cloud device behind each "connect.ini" key and
// the hole-punching channel of each device. The scene page (GUI thread)
// fills it; driver threads read it, so they never call into GUI objects.
//
// A channel is any QObject with a slot `writeDatagram(QByteArray)` and a
// signal `readyRead(QByteArray)`; the page object has a slot
// `slot_deviceStateChanged(quint16)`. The tunnel reaches them only through
// queued connections. Remove a channel here before deleting it.
class SceneRelayDirectory
{
public:
    struct View
    {
        bool running = false;
        quint8 sceneKind = 0;
        // The scene page's name of the scene folder (ConnectFileGuard::sceneFolder).
        QString sceneName;
        QObject *page = nullptr;
    };

    static SceneRelayDirectory &instance();

    void setScene(QObject *page, quint8 sceneKind, const QString &sceneName);
    void clearScene();
    void setDeviceId(const QString &deviceName, quint64 deviceId);
    void setChannel(quint64 deviceId, QObject *channel);
    void removeChannel(quint64 deviceId);

    View scene() const;
    quint64 deviceIdByName(const QString &deviceName) const;
    QObject *penetrateUdpOfDevice(quint64 deviceId) const;
    // Runs `use` with the device's channel (or null) while the directory is
    // locked, so that a channel being removed cannot go away in between.
    void withChannel(quint64 deviceId, const std::function<void(QObject *)> &use) const;

private:
    mutable QMutex m_mutex;
    bool m_running = false;
    quint8 m_kind = 0;
    QString m_name;
    QPointer<QObject> m_page;
    QHash<QString, quint64> m_ids;
    QHash<quint64, QPointer<QObject>> m_channels;
};
