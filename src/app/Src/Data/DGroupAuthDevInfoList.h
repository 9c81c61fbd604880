#ifndef DGROUPAUTHDEVINFOLIST_H
#define DGROUPAUTHDEVINFOLIST_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class DGroupAuthDevInfo;
class DGroupDevInfo;

// For one member of a group: the devices the member is authorised for
// (from the service) and the group's other cached devices.
class DGroupAuthDevInfoList : public QObject
{
    Q_OBJECT
public:
    DGroupAuthDevInfoList(quint64 groupId, quint64 userId, QObject *parent = nullptr);
    ~DGroupAuthDevInfoList() override;

    int getAuthDeviceCount() const { return authDeviceHash.size(); }
    int getUnAuthDeviceCount() const { return unAuthDeviceHash.size(); }
    QHash<quint64, DGroupAuthDevInfo *> &getAuthDeviceHash() { return authDeviceHash; }
    // Append new copies, which the caller owns, in ascending id order.
    void getAuthDeviceList(QList<DGroupAuthDevInfo *> &list, int count) const;
    void getUnAuthDeviceList(QList<DGroupDevInfo *> &list, int count) const;
    void searchAuthDeviceList(QList<DGroupAuthDevInfo *> &list, const QString &text, int count) const;
    void searchUnAuthDeviceList(QList<DGroupDevInfo *> &list, const QString &text, int count) const;
    void removeAuthDevice(quint64 deviceId);
    void removeAuthDevice(const DGroupAuthDevInfo *device);
    void updateList();

    quint8 lastResult() const { return m_lastResult; }
    bool isIdle() const { return idle; }

signals:
    void signal_updateList_finished();

private:
    QHash<quint64, DGroupAuthDevInfo *> authDeviceHash;
    QHash<quint64, DGroupDevInfo *> unAuthDeviceHash;
    quint64 groupId;
    quint64 userId;
    bool idle = true;
    quint8 m_lastResult = 1;
};

#endif
