#ifndef DGROUPDEVINFOLIST_H
#define DGROUPDEVINFOLIST_H

#include <QHash>
#include <QList>
#include <QObject>

class DGroupDevInfo;

// Devices of one group, refreshed from the service and mirrored into the
// cache table. Owns its records; hands out copies.
class DGroupDevInfoList : public QObject
{
    Q_OBJECT
public:
    explicit DGroupDevInfoList(quint64 groupId, QObject *parent = nullptr);
    ~DGroupDevInfoList() override;

    void updateList();
    void reload();
    void syncCache();
    int getCount() const { return deviceHash.size(); }
    QHash<quint64, DGroupDevInfo *> &getDeviceHash() { return deviceHash; }
    int getOnlineCount() const { return onlineIds.size(); }
    void getDeviceList(QList<DGroupDevInfo *> &list, int count) const;
    void getOnlineDeviceList(QList<DGroupDevInfo *> &list, int count) const;
    void updateDevice(const DGroupDevInfo *device);
    void removeDevice(quint64 deviceId);
    void removeDevices(const QList<quint64> &ids);
    bool isEmptyInCache() const;
    static void deleteGroupDevicesFromCache(quint64 groupId);

    quint8 lastResult() const { return m_lastResult; }
    bool isIdle() const { return idle; }

signals:
    void signal_updateList_finished();

private:
    int appendCopies(QList<DGroupDevInfo *> &list, const QList<quint64> &ids, int count, int appended) const;

    quint64 groupId;
    QHash<quint64, DGroupDevInfo *> deviceHash;
    QList<quint64> onlineIds;
    QList<quint64> offlineIds;
    QList<quint64> allIds;
    QList<quint64> cachedIds;
    bool idle = true;
    quint8 m_lastResult = 1;
};

#endif
