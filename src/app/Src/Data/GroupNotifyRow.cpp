#include "GroupNotifyRow.h"

#include "DGroupJoinNotify.h"
#include "LocalDBOperator.h"

namespace {
quint64 g_accountId = 0;

QString table()
{
    return QString::fromLatin1(kGroupNotifyTable);
}
}

void createGroupNotifyTable(quint64 accountId)
{
    g_accountId = accountId;
    const QString sql = QStringLiteral("create table %1").arg(table())
                        + QStringLiteral("([accountID] INTEGER, [notifyID] INTEGER, [notifyType] INTEGER, "
                                         "[groupID] INTEGER, [groupName] TEXT,")
                        + QStringLiteral("[userID] INTEGER, [userName] TEXT, [srcID] INTEGER, [destID] INTEGER, ")
                        + QStringLiteral("PRIMARY KEY([accountID], [notifyID]))");
    LocalDBOperator::getInstance()->createTable(sql, table());
}

void queryGroupNotify(CppSQLite3Query& query, quint64 accountId)
{
    const QString sql = QStringLiteral("select * from %1 ").arg(table()) + QStringLiteral("where [accountID] = ?");
    LocalDBOperator::getInstance()->execQuery(sql, query, {accountId});
}

void saveGroupNotify(const GroupNotifyRow& row)
{
    const QString sql = QStringLiteral("replace into %1").arg(table())
                        + QStringLiteral("([accountID], [notifyID], [notifyType], [groupID], [groupName], "
                                         "[userID], [userName], [srcID], [destID])")
                        + QStringLiteral("values(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    LocalDBOperator::getInstance()->insertData(
        sql, {g_accountId, row.notifyId, row.notifyType, row.groupId, row.groupName, row.userId,
              row.userName, row.srcId, row.destId});
}

void deleteAllGroupNotify(quint64 accountId)
{
    const QString sql = QStringLiteral("delete from %1").arg(table()) + QStringLiteral(" where [accountID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {accountId});
}

void deleteGroupNotify(quint64 notifyId)
{
    const QString sql = QStringLiteral("delete from %1 ").arg(table())
                        + QStringLiteral("where [accountID] = ? and [notifyID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {g_accountId, notifyId});
}

void readGroupNotifyRow(const CppSQLite3Query& query, GroupNotifyRow& row)
{
    row.accountId = LocalDBOperator::columnUInt64(query, 0);
    row.notifyId = LocalDBOperator::columnUInt64(query, 1);
    row.notifyType = int(LocalDBOperator::columnInt64(query, 2));
    row.groupId = LocalDBOperator::columnUInt64(query, 3);
    row.groupName = LocalDBOperator::columnText(query, 4);
    row.userId = LocalDBOperator::columnUInt64(query, 5);
    row.userName = LocalDBOperator::columnText(query, 6);
    row.srcId = LocalDBOperator::columnUInt64(query, 7);
    row.destId = LocalDBOperator::columnUInt64(query, 8);
}

void saveGroupJoinNotify(const DGroupJoinNotify* notify)
{
    if (!notify)
        return;
    GroupNotifyRow row;
    row.notifyId = notify->notifyId;
    row.notifyType = notify->notifyType;
    row.groupId = notify->groupId;
    row.groupName = notify->groupName;
    row.userId = notify->userId;
    row.userName = notify->userName;
    row.srcId = notify->srcId;
    row.destId = notify->destId;
    saveGroupNotify(row);
}
