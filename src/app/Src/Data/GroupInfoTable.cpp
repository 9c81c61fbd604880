#include "GroupInfoTable.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"

static quint64 s_accountId = 0;
static QString table() { return QString::fromLatin1(kGroupInfoTable); }
static LocalDBOperator *db() { return LocalDBOperator::getInstance(); }

static const CachedSql &replaceSql()
{
    static const CachedSql sql(QStringLiteral("replace into %1([accountID], [groupID], [groupName], [remarks], [describe], [userRole])"
                          "values(?, ?, ?, ?, ?, ?)").arg(table()));
    return sql;
}

// One writer for both paths, so the row's values are listed once.
static int replaceRow(const GroupInfoRow &row, bool inTransaction)
{
    const SqlArgs values = {s_accountId, row.groupID, row.groupName, row.remarks, row.describe, row.userRole};
    return inTransaction ? db()->execInTransaction(replaceSql(), values) : db()->execDML(replaceSql(), values);
}

void createGroupInfoTable(quint64 accountId)
{
    s_accountId = accountId;
    db()->createTable(QStringLiteral("create table %1([accountID] INTEGER, [groupID] INTEGER,").arg(table())
                          + QStringLiteral("[groupName] TEXT, [remarks] TEXT, [describe] TEXT, [userRole] INTEGER, "
                                           "PRIMARY KEY([accountID], [groupID]))"),
                      table());
}

void clearGroupInfoTable()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {currentUserId()});
}

void queryAllGroupInfo(CppSQLite3Query &query)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ?").arg(table()), query, {s_accountId});
}

void queryGroupInfoOrdered(CppSQLite3Query &query, bool descending)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ? ORDER BY groupName%2")
                        .arg(table(), descending ? QStringLiteral(" DESC") : QString()),
                    query, {s_accountId});
}

void queryGroupInfo(CppSQLite3Query &query, quint64 groupId)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ? and [groupID] = ?").arg(table()), query,
                    {s_accountId, groupId});
}

void queryGroupInfoByName(CppSQLite3Query &query, const QString &name)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ? and [groupName] = ?").arg(table()),
                    query, {s_accountId, name});
}

void saveGroupInfo(const GroupInfoRow &row) { replaceRow(row, false); }
void saveGroupInfoInTransaction(const GroupInfoRow &row) { replaceRow(row, true); }

void updateGroupRemarks(const QString &text, quint64 groupId)
{
    db()->updateData(QStringLiteral("update %1 set [remarks] = ? where [accountID] = ? and [groupID] = ?").arg(table()),
                     {text, s_accountId, groupId});
}

void updateGroupDescribe(const QString &text, quint64 groupId)
{
    db()->updateData(QStringLiteral("update %1 set [describe] = ? where [accountID] = ? and [groupID] = ?").arg(table()),
                     {text, s_accountId, groupId});
}

void deleteAllGroupInfo()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {s_accountId});
}

static const CachedSql &deleteOneSql()
{
    static const CachedSql sql(QStringLiteral("delete from %1 where [accountID] = ? and [groupID] = ?").arg(table()));
    return sql;
}

void deleteGroupInfo(quint64 groupId) { db()->execDML(deleteOneSql(), {s_accountId, groupId}); }
void deleteGroupInfoInTransaction(quint64 groupId) { db()->execInTransaction(deleteOneSql(), {s_accountId, groupId}); }

void readGroupInfoRow(CppSQLite3Query &query, GroupInfoRow &row)
{
    row.accountID = LocalDBOperator::columnInt64(query, 0);
    row.groupID = LocalDBOperator::columnInt64(query, 1);
    row.groupName = LocalDBOperator::columnText(query, 2);
    row.remarks = LocalDBOperator::columnText(query, 3);
    row.describe = LocalDBOperator::columnText(query, 4);
    row.userRole = LocalDBOperator::columnInt64(query, 5);
}

void beginGroupInfoTransaction() { db()->beginTransaction(); }
bool commitGroupInfoTransaction() { return db()->commitTransaction() == 1; }
