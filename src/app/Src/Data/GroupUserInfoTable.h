#ifndef GROUPUSERINFOTABLE_H
#define GROUPUSERINFOTABLE_H

#include <QString>

class CppSQLite3Query;

// Cached members of the groups of an account.
struct GroupUserInfoRow
{
    qint64 accountID = 0;
    qint64 groupID = 0;
    qint64 userID = 0;
    quint8 userRole = 0;
    QString userName;
    QString remarks;
    QString signature;
    quint8 headImageId = 0;
    quint8 online = 0;
};

void createGroupUserInfoTable(quint64 accountId);
void clearGroupUserInfoTable();
void queryGroupUserInfoOfGroup(CppSQLite3Query &query, quint64 groupId);
void queryGroupUserInfo(CppSQLite3Query &query, quint64 groupId, quint64 userId);
void updateGroupUserRole(const GroupUserInfoRow &row);
void saveGroupUserInfo(const GroupUserInfoRow &row);
void saveGroupUserInfoInTransaction(const GroupUserInfoRow &row);
void deleteAllGroupUserInfo();
void deleteGroupUserInfo(quint64 groupId, quint64 userId);
void deleteGroupUserInfoInTransaction(quint64 groupId, quint64 userId);
void deleteGroupUserInfoOfGroup(quint64 groupId);
void readGroupUserInfoRow(CppSQLite3Query &query, GroupUserInfoRow &row);
void beginGroupUserInfoTransaction();
bool commitGroupUserInfoTransaction();

#endif
