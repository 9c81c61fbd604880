#ifndef DGROUPUSERINFO_H
#define DGROUPUSERINFO_H

#include <QObject>
#include <QString>

#include "DGroupInfo.h"

// One member of a device group.
class DGroupUserInfo : public QObject
{
    Q_OBJECT
public:
    explicit DGroupUserInfo(quint64 groupId = 0, QObject *parent = nullptr);
    ~DGroupUserInfo() override;

    void copyFrom(const DGroupUserInfo *other);
    bool operator==(const DGroupUserInfo &other) const;
    // One member record of at most available bytes; bytes used, 0 when the
    // record does not fit. The command is not looked at.
    int parse(const char *data, int available, quint16 command = 0);
    void loadFromDB(quint64 groupId, quint64 userId);

    GroupRole userRole = GroupRoleNone;
    quint64 groupId = 0;
    quint64 userId = 0;
    QString userName;
    QString remarks;
    QString signature;
    quint8 online = 2;
    quint8 headImageId = 0;
    quint8 viewMode = 0;
    quint8 checked = 0;
    quint8 checkable = 0;
};

bool isGroupUserInCache(quint64 groupId, quint64 userId);
void saveGroupUserToDB(const DGroupUserInfo *user);
void deleteGroupUserFromCache(quint64 groupId, quint64 userId);
void deleteGroupUsersFromCache(quint64 groupId);

#endif
