#ifndef DGROUPAUTHUSERINFOLIST_H
#define DGROUPAUTHUSERINFOLIST_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class DGroupAuthUserInfo;
class DGroupUserInfo;

// For one device of a group: the members authorised for it (from the
// service) and the group's other cached members.
class DGroupAuthUserInfoList : public QObject
{
    Q_OBJECT
public:
    DGroupAuthUserInfoList(quint64 groupId, quint64 deviceId, QObject *parent = nullptr);
    ~DGroupAuthUserInfoList() override;

    int getAuthUserCount() const { return authUserHash.size(); }
    int getUnAuthUserCount() const { return unAuthUserHash.size(); }
    QHash<quint64, DGroupAuthUserInfo *> &getAuthUserHash() { return authUserHash; }
    // Append new copies, which the caller owns, in ascending id order.
    void getAuthUserList(QList<DGroupAuthUserInfo *> &list, int count) const;
    void getUnAuthUserList(QList<DGroupUserInfo *> &list, int count) const;
    void searchAuthUserList(QList<DGroupAuthUserInfo *> &list, const QString &text, int count) const;
    void searchUnAuthUserList(QList<DGroupUserInfo *> &list, const QString &text, int count) const;
    void removeAuthUser(quint64 userId);
    void removeAuthUser(const DGroupAuthUserInfo *user);
    void updateList();

    quint8 lastResult() const { return m_lastResult; }
    bool isIdle() const { return idle; }

signals:
    void signal_updateList_finished();

private:
    QHash<quint64, DGroupAuthUserInfo *> authUserHash;
    QHash<quint64, DGroupUserInfo *> unAuthUserHash;
    quint64 groupId;
    quint64 deviceId;
    bool idle = true;
    quint8 m_lastResult = 1;
};

#endif
