/*
 * Keeps the running scene's connection files in step with its connections and reads back the
 * user's replacement addresses. Each function resolves the file path first and does nothing when
 * there is no scene or no path. The register functions collect their changes in a map and hand
 * them over in one save, so an entry and the count are written together. Existing entries are
 * mostly completed rather than overwritten.
 */
#include "ConnectIni.h"

#include "RunningScene.h"
#include "ConnectFileGuard.h"
#include "SettingsWriter.h"

#include <QDebug>
#include <QSettings>
#include <QStringList>

namespace {

QString key(int i, const char *suffix = "")
{
    // Index 2 with suffix " cid" gives "Connect 2 cid"; without a suffix it is the key of the
    // address itself.
    return QStringLiteral("Connect %1").arg(i) + QLatin1String(suffix);
}

QString entryText(const QString &address, quint16 port)
{
    return QStringLiteral("%1:%2").arg(address).arg(uint(port));
}

// Written at once and whole: a disk that refuses the entries keeps the
// file as it was, and the scene runs on without them.
void save(QSettings &ini, const QVariantMap &changes)
{
    if (!changes.isEmpty() && !SettingsWriter::change(ini, changes))
        qWarning().noquote() << "connection entries not written:" << ini.fileName();
}

} // namespace

// The same renaming as in CConnectionInfo::setDriverName; the two must agree.
QString clientDriverName(const QString &driverName)
{
    if (driverName == QLatin1String("SIMATIC S7 200"))
        return QStringLiteral("DUNMARSH 100/200/300");
    if (driverName == QLatin1String("DUNMARSH Gateway"))
        return QStringLiteral("DUNMARSH UDP PPI");
    return driverName;
}

void registerConnectIniEntry(const QString &address, quint16 port, int number, const QString &driver, bool replaced)
{
    if (!RunningScene::current() || replaced)
        return;
    const QString path = ConnectFileGuard::resolve(RunningScene::folder());
    if (path.isEmpty())
        return;
    QSettings ini(path, QSettings::IniFormat);
    QVariantMap changes;
    const QString e = entryText(address, port);
    const int n = ini.value(QStringLiteral("connect count"), 0).toInt();
    // The count is read from the file: no more entries can follow than keys.
    const int entries = qMin(n, ini.allKeys().size());
    for (int i = 0; i < entries; ++i) {
        // The address and port text identifies an entry, so registering the same one again adds no
        // second entry.
        if (ini.value(key(i)).toString() != e)
            continue;
        // Only gaps are filled: a number of 0 or more and a driver type already in the file are
        // kept.
        if (ini.value(key(i, " cid"), -1).toInt() < 0)
            changes.insert(key(i, " cid"), number);
        if (ini.value(key(i, " driverType")).toString().isEmpty())
            changes.insert(key(i, " driverType"), clientDriverName(driver));
        save(ini, changes);
        return;
    }
    // A count larger than the file can hold is corrected here: count 50 with 7 keys puts the new
    // entry at index 7 and stores 8. A negative count starts at 0.
    const int index = qMax(entries, 0);
    changes.insert(key(index), e);
    changes.insert(key(index, " cid"), number);
    changes.insert(key(index, " driverType"), clientDriverName(driver));
    changes.insert(QStringLiteral("connect count"), index + 1);
    save(ini, changes);
}

void registerSerialConnectIniEntry(quint16 port, int number, const QString &driver)
{
    // Serial connections have no address of their own, so the port number tells them apart: port 2
    // is entered as 3638.
    registerConnectIniEntry(QString::fromLatin1(defaultDeviceAddress), quint16(3636 + port), number, driver, false);
}

void registerMonitorIniEntry(const QString &address, quint16 port, int number, const QString &driver, int p)
{
    if (!RunningScene::current())
        return;
    const QString path = ConnectFileGuard::resolve(RunningScene::folder(), QStringLiteral("connectForMonitor.ini"));
    if (path.isEmpty())
        return;
    QSettings ini(path, QSettings::IniFormat);
    QVariantMap changes;
    const QString e = entryText(address, port);
    // When this position already belongs to the connection, only missing values are added;
    // otherwise the entry is replaced as a whole below.
    if (ini.contains(key(p, " cid")) && ini.value(key(p, " cid")).toInt() == number) {
        if (ini.value(key(p, " driverType")).toString().isEmpty())
            changes.insert(key(p, " driverType"), clientDriverName(driver));
        if (ini.value(key(p)).toString().isEmpty())
            changes.insert(key(p), e);
        if (ini.value(QStringLiteral("connect count"), -1).toInt() < 0)
            changes.insert(QStringLiteral("connect count"), p + 1);
        save(ini, changes);
        return;
    }
    changes.insert(key(p), e);
    changes.insert(key(p, " cid"), number);
    changes.insert(key(p, " driverType"), clientDriverName(driver));
    // The count follows the position just written, so positions are expected in rising order: 0,
    // 1, 2 leaves a count of 3.
    changes.insert(QStringLiteral("connect count"), p + 1);
    save(ini, changes);
}

// Adds to both hashes under the connection number; a later entry with the same number replaces an
// earlier one, and entries without a usable replacement leave the hashes untouched.
void readReplacementAddresses(QHash<int, QString> &addresses, QHash<int, int> &ports)
{
    if (!RunningScene::current())
        return;
    const QString path = ConnectFileGuard::resolve(RunningScene::folder());
    if (path.isEmpty())
        return;
    QSettings ini(path, QSettings::IniFormat);
    // The count is read from the file: no more entries can follow than keys.
    const int count = qMin(ini.value(QStringLiteral("connect count"), 0).toInt(), ini.allKeys().size());
    for (int i = 0; i < count; ++i) {
        const QString v = ini.value(key(i)).toString();
        if (v.isEmpty())
            continue;
        const int cid = ini.value(key(i, " cid"), -1).toInt();
        // The replacement is stored under the original address text followed by "new IP", not
        // under the entry's index.
        const QString r = ini.value(v + QStringLiteral("new IP")).toString();
        if (r.isEmpty())
            continue;
        QStringList parts = r.split(QLatin1Char(':'));
        // Accepts "address:port" as well as three parts, of which the first is dropped.
        if (parts.size() == 3)
            parts.removeFirst();
        if (parts.size() != 2)
            continue;
        if (!ConnectFileGuard::isIPv4Text(parts.at(0))) {
            qWarning() << "connect.ini: replacement" << r << "of" << v << "is no IPv4 address; kept the default";
            continue;
        }
        bool ok = false;
        const uint port = parts.at(1).toUInt(&ok);
        addresses.insert(cid, parts.at(0));
        // A port that is not a number is passed on as 0, while the address still counts.
        ports.insert(cid, ok ? int(port) : 0);
    }
}
