#pragma once

#include <QList>
#include <QSettings>
#include <QString>

// The page side of a scene's "connect.ini" (or "connectForMonitor.ini"):
// the connection entries the runtime registered and the devices bound to
// them, a cloud device under the connection key itself, a LAN device under
// the key followed by "new IP" and "name".
class SceneConnectFile
{
public:
    // Cloud device ids carry this bit above the 48-bit device number.
    static constexpr quint64 kCloudDeviceBit = quint64(1) << 56;
    static constexpr quint64 kDeviceNumberMask = (quint64(1) << 48) - 1;

    struct Entry {
        int number = 0;
        QString key;
        int cid = -1;
        QString driverType;
        quint64 cloudDevice = 0;
        QString lanDevice;
        QString lanName;
    };

    explicit SceneConnectFile(const QString& sceneFolder, bool forMonitor = false);

    // Entries from 0 while below "connect count", up to the first without a
    // connection key.
    QList<Entry> entries() const;
    int count() const;
    // Writes "connect count" 0 when the file has none. The writers are false
    // when the file could not be written.
    bool ensureCount();

    // The full cloud id bound to a connection key, 0 for none.
    quint64 cloudDevice(const QString& key) const;
    // Binds the device with this 48-bit number (0 unbinds it).
    bool setCloudDevice(const QString& key, quint64 deviceNumber);
    bool removeCloudDevice(const QString& key);

    QString lanDevice(const QString& key) const;
    QString lanName(const QString& key) const;
    bool setLanDevice(const QString& key, const QString& deviceKey, const QString& name);

    static quint64 cloudIdOf(quint64 deviceNumber) { return deviceNumber ? (deviceNumber & kDeviceNumberMask) | kCloudDeviceBit : 0; }
    static quint64 deviceNumberOf(quint64 cloudId) { return cloudId & kDeviceNumberMask; }

    QString fileName() const { return m_ini.fileName(); }

private:
    mutable QSettings m_ini;
};
