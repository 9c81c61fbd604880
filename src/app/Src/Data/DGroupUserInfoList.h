#ifndef DGROUPUSERINFOLIST_H
#define DGROUPUSERINFOLIST_H

#include <QHash>
#include <QList>
#include <QObject>

class DGroupUserInfo;

// Members of one group, refreshed from the service and mirrored into the
// cache table. Owns its records; hands out copies.
class DGroupUserInfoList : public QObject
{
    Q_OBJECT
public:
    explicit DGroupUserInfoList(quint64 groupId, QObject *parent = nullptr);
    ~DGroupUserInfoList() override;

    QHash<quint64, DGroupUserInfo *> &getUserHash() { return userHash; }
    int getCount() const { return userHash.size(); }
    void updateUser(const DGroupUserInfo *user);
    void getUserList(QList<DGroupUserInfo *> &list, int count) const;
    void updateList();

    quint64 getGroupId() const { return groupId; }
    quint8 lastResult() const { return m_lastResult; }
    // False while a refresh waits for the service.
    bool isIdle() const { return idle; }
    const QList<quint64> &getOnlineIds() const { return onlineIds; }
    const QList<quint64> &getOfflineIds() const { return offlineIds; }

signals:
    void signal_updateList_finished();

private:
    void reload();
    void syncCache();

    quint64 groupId;
    QHash<quint64, DGroupUserInfo *> userHash;
    QList<quint64> onlineIds;
    QList<quint64> offlineIds;
    QList<quint64> allIds;
    QList<quint64> cachedIds;
    bool idle = true;
    quint8 m_lastResult = 1;
};

#endif
