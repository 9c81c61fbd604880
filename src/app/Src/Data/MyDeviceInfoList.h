#ifndef MYDEVICEINFOLIST_H
#define MYDEVICEINFOLIST_H

#include <QHash>
#include <QList>
#include <QObject>

class MyDeviceInfo;

// The account's own devices, refreshed from the service. Owns its records;
// hands out copies.
class MyDeviceInfoList : public QObject
{
    Q_OBJECT
public:
    explicit MyDeviceInfoList(QObject *parent = nullptr);
    ~MyDeviceInfoList() override;

    void updateList();
    // Takes the records; on a result other than 1 they are deleted and the
    // list keeps its previous devices.
    void setDeviceHash(quint8 result, const QHash<quint64, MyDeviceInfo *> &hash);
    int getCount() const { return deviceHash.size(); }
    QHash<quint64, MyDeviceInfo *> &getDeviceHash() { return deviceHash; }
    int getOnlineCount() const { return onlineIds.size(); }
    void getDeviceList(QList<MyDeviceInfo *> &list, int count) const;
    void setDeviceState(quint64 deviceId, quint8 state);
    void removeDevice(quint64 deviceId);
    void clear();

    quint8 lastResult() const { return m_lastResult; }
    bool isIdle() const { return m_idle; }
    const QList<quint64> &getOnlineIds() const { return onlineIds; }
    const QList<quint64> &getOfflineIds() const { return offlineIds; }

signals:
    void signal_updateList_finished();

private:
    QHash<quint64, MyDeviceInfo *> deviceHash;
    QList<quint64> onlineIds;
    QList<quint64> offlineIds;
    quint8 m_lastResult = 1;
    bool m_idle = true;
};

#endif
