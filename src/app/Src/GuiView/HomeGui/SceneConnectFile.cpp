#include "SceneConnectFile.h"

namespace {
const QString kCount = QStringLiteral("connect count");

QString entryKey(int i, const char* suffix = "")
{
    return QStringLiteral("Connect %1").arg(i) + QLatin1String(suffix);
}
}

SceneConnectFile::SceneConnectFile(const QString& sceneFolder, bool forMonitor)
    : m_ini(sceneFolder + (forMonitor ? QStringLiteral("/connectForMonitor.ini") : QStringLiteral("/connect.ini")),
            QSettings::IniFormat)
{
}

int SceneConnectFile::count() const
{
    return m_ini.value(kCount, 0).toInt();
}

void SceneConnectFile::ensureCount()
{
    if (!m_ini.contains(kCount)) {
        m_ini.setValue(kCount, 0);
        m_ini.sync();
    }
}

QList<SceneConnectFile::Entry> SceneConnectFile::entries() const
{
    QList<Entry> out;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        Entry e;
        e.number = i;
        e.key = m_ini.value(entryKey(i)).toString();
        if (e.key.isEmpty())
            break;
        e.cid = m_ini.value(entryKey(i, " cid"), -1).toInt();
        e.driverType = m_ini.value(entryKey(i, " driverType")).toString();
        e.cloudDevice = cloudDevice(e.key);
        e.lanDevice = lanDevice(e.key);
        e.lanName = lanName(e.key);
        out.append(e);
    }
    return out;
}

quint64 SceneConnectFile::cloudDevice(const QString& key) const
{
    return m_ini.value(key, 0).toULongLong();
}

void SceneConnectFile::setCloudDevice(const QString& key, quint64 deviceNumber)
{
    if (deviceNumber == 0)
        m_ini.setValue(key, 0);
    else
        m_ini.setValue(key, cloudIdOf(deviceNumber));
    m_ini.sync();
}

void SceneConnectFile::removeCloudDevice(const QString& key)
{
    m_ini.remove(key);
    m_ini.sync();
}

QString SceneConnectFile::lanDevice(const QString& key) const
{
    return m_ini.value(key + QStringLiteral("new IP")).toString();
}

QString SceneConnectFile::lanName(const QString& key) const
{
    return m_ini.value(key + QStringLiteral("name")).toString();
}

void SceneConnectFile::setLanDevice(const QString& key, const QString& deviceKey, const QString& name)
{
    m_ini.setValue(key + QStringLiteral("new IP"), deviceKey);
    m_ini.setValue(key + QStringLiteral("name"), name);
    m_ini.sync();
}
