#include "SceneConnectFile.h"

#include "SettingsWriter.h"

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

bool SceneConnectFile::ensureCount()
{
    if (m_ini.contains(kCount))
        return true;
    return SettingsWriter::change(m_ini, {{kCount, 0}});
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

bool SceneConnectFile::setCloudDevice(const QString& key, quint64 deviceNumber)
{
    return SettingsWriter::change(m_ini, {{key, deviceNumber == 0 ? QVariant(0) : QVariant(cloudIdOf(deviceNumber))}});
}

bool SceneConnectFile::removeCloudDevice(const QString& key)
{
    return SettingsWriter::change(m_ini, {{key, QVariant()}});
}

QString SceneConnectFile::lanDevice(const QString& key) const
{
    return m_ini.value(key + QStringLiteral("new IP")).toString();
}

QString SceneConnectFile::lanName(const QString& key) const
{
    return m_ini.value(key + QStringLiteral("name")).toString();
}

bool SceneConnectFile::setLanDevice(const QString& key, const QString& deviceKey, const QString& name)
{
    return SettingsWriter::change(m_ini, {{key + QStringLiteral("new IP"), deviceKey}, {key + QStringLiteral("name"), name}});
}
