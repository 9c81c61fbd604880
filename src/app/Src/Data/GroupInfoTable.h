#ifndef GROUPINFOTABLE_H
#define GROUPINFOTABLE_H

#include <QString>

class CppSQLite3Query;

// Cached device groups of an account.
struct GroupInfoRow
{
    qint64 accountID = 0;
    qint64 groupID = 0;
    qint64 userRole = 0;
    QString groupName;
    QString remarks;
    QString describe;
};

void createGroupInfoTable(quint64 accountId);
void clearGroupInfoTable();
void queryAllGroupInfo(CppSQLite3Query &query);
void queryGroupInfoOrdered(CppSQLite3Query &query, bool descending);
void queryGroupInfo(CppSQLite3Query &query, quint64 groupId);
void queryGroupInfoByName(CppSQLite3Query &query, const QString &name);
void saveGroupInfo(const GroupInfoRow &row);
void saveGroupInfoInTransaction(const GroupInfoRow &row);
void updateGroupRemarks(const QString &text, quint64 groupId);
void updateGroupDescribe(const QString &text, quint64 groupId);
void deleteAllGroupInfo();
void deleteGroupInfo(quint64 groupId);
void deleteGroupInfoInTransaction(quint64 groupId);
void readGroupInfoRow(CppSQLite3Query &query, GroupInfoRow &row);
void beginGroupInfoTransaction();
// False when the transaction was rolled back.
bool commitGroupInfoTransaction();

#endif
