#ifndef DGROUPAUTHUSERINFOLIST_H
#define DGROUPAUTHUSERINFOLIST_H

#include "AuthorisationSplit.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupUserInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// For one device of a group: the members authorised for it (from the
// service) and the group's other cached members.
class DGroupAuthUserInfoList : public QObject
{
    Q_OBJECT
public:
    DGroupAuthUserInfoList(quint64 groupId, quint64 deviceId, QObject *parent = nullptr);

    int getAuthUserCount() const { return members.authCount(); }
    int getUnAuthUserCount() const { return members.otherCount(); }
    // The authorised records by id; the list keeps them, pages look them up
    // by id (`value` gives null for an id that is not authorised).
    const OwnedRecords<DGroupAuthUserInfo> &getAuthUserHash() const { return authUserHash; }
    void getAuthUserList(QList<DGroupAuthUserInfo *> &list, int count) const
    {
        searchAuthUserList(list, QString(), count);
    }
    void getUnAuthUserList(QList<DGroupUserInfo *> &list, int count) const
    {
        searchUnAuthUserList(list, QString(), count);
    }
    void searchAuthUserList(QList<DGroupAuthUserInfo *> &list, const QString &text, int count) const
    {
        members.copyAuth(list, text, count, &DGroupAuthUserInfo::userName, &DGroupAuthUserInfo::copyFrom);
    }
    void searchUnAuthUserList(QList<DGroupUserInfo *> &list, const QString &text, int count) const
    {
        members.copyOther(list, text, count, &DGroupUserInfo::userName, &DGroupUserInfo::copyFrom);
    }
    void removeAuthUser(quint64 userId) { members.removeAuth(userId); }
    void removeAuthUser(const DGroupAuthUserInfo *user)
    {
        if (user)
            removeAuthUser(user->userId);
    }
    void updateList();

    quint8 lastResult() const { return members.lastResult(); }
    bool isIdle() const { return members.isIdle(); }

signals:
    void signal_updateList_finished();

private:
    OwnedRecords<DGroupAuthUserInfo> authUserHash;
    OwnedRecords<DGroupUserInfo> unAuthUserHash;
    AuthorisationSplit<DGroupAuthUserInfo, DGroupUserInfo> members{authUserHash, unAuthUserHash};
    quint64 groupId;
    quint64 deviceId;
};

#endif
