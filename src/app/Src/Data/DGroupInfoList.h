#ifndef DGROUPINFOLIST_H
#define DGROUPINFOLIST_H

#include <QHash>
#include <QList>
#include <QObject>

class DGroupInfo;

// The account's device groups, refreshed from the service and mirrored into
// the cache table. Owns its records; hands out copies.
class DGroupInfoList : public QObject
{
    Q_OBJECT
public:
    explicit DGroupInfoList(QObject *parent = nullptr);
    ~DGroupInfoList() override;

    // The account's list the other records look group names up in; null
    // when no page holds one.
    static DGroupInfoList *shared();
    static void setShared(DGroupInfoList *list);

    QHash<quint64, DGroupInfo *> &getGroupHash() { return groupHash; }
    int getCount() const { return groupHash.size(); }
    DGroupInfo *findGroup(quint64 groupId) const { return groupHash.value(groupId, nullptr); }
    void getGroupList(QList<DGroupInfo *> &list, int count) const;
    void updateGroup(const DGroupInfo *group);
    void removeGroups(const QList<quint64> &ids);
    void clear();
    void updateList();

    // Result of the last refresh: 1 complete; otherwise the list and the
    // cache kept what they held before.
    quint8 lastResult() const { return m_lastResult; }
    bool isIdle() const { return m_idle; }

signals:
    void signal_updateList_finished();

private:
    void reload();
    void syncCache();

    QHash<quint64, DGroupInfo *> groupHash;
    QList<quint64> cachedIds;
    QList<quint64> displayIds;
    quint8 m_lastResult = 1;
    bool m_idle = true;
};

#endif
