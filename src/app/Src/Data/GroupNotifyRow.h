#pragma once

#include <QString>
#include <QtGlobal>

class CppSQLite3Query;
class DGroupJoinNotify;

// One pending group request of "DT_GroupNotify".
struct GroupNotifyRow
{
    quint64 accountId = 0;
    quint64 notifyId = 0;
    int notifyType = 0;
    quint64 groupId = 0;
    QString groupName;
    quint64 userId = 0;
    QString userName;
    quint64 srcId = 0;
    quint64 destId = 0;
};

// Table module of "DT_GroupNotify". It keeps the account id given to the
// create operation; saving and deleting one row work on that account.
void createGroupNotifyTable(quint64 accountId);
// The caller steps through the rows, finalises the query and calls
// LocalDBOperator::finishQuery.
void queryGroupNotify(CppSQLite3Query& query, quint64 accountId);
void saveGroupNotify(const GroupNotifyRow& row);
void deleteAllGroupNotify(quint64 accountId);
void deleteGroupNotify(quint64 notifyId);
void readGroupNotifyRow(const CppSQLite3Query& query, GroupNotifyRow& row);
void saveGroupJoinNotify(const DGroupJoinNotify* notify);
