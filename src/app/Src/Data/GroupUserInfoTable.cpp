#include "GroupUserInfoTable.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"

static quint64 s_accountId = 0;
static QString table() { return QString::fromLatin1(kGroupUserInfoTable); }
static LocalDBOperator *db() { return LocalDBOperator::getInstance(); }

static const CachedSql &replaceSql()
{
    static const CachedSql sql(QStringLiteral("replace into %1([accountID], [userID], [groupID], [userRole], [userName], [remarks], "
                          "[signature], [headImageId], [online])values(?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(table()));
    return sql;
}

// One writer for both paths, so the row's values are listed once.
static int replaceRow(const GroupUserInfoRow &r, bool inTransaction)
{
    const SqlArgs values = {s_accountId, r.userID, r.groupID, r.userRole, r.userName, r.remarks, r.signature, r.headImageId, r.online};
    return inTransaction ? db()->execInTransaction(replaceSql(), values) : db()->execDML(replaceSql(), values);
}

void createGroupUserInfoTable(quint64 accountId)
{
    s_accountId = accountId;
    db()->createTable(QStringLiteral("create table %1([accountID] INTEGER, [userID] INTEGER,").arg(table())
                          + QStringLiteral("[groupID] INTEGER, [userRole] INTEGER, [userName] TEXT,[remarks] TEXT, "
                                           "[signature] TEXT, [headImageId] INTEGER, [online] INTEGER, "
                                           "PRIMARY KEY([accountID], [userID], [groupID]))"),
                      table());
}

void clearGroupUserInfoTable()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {currentUserId()});
}

void queryGroupUserInfoOfGroup(CppSQLite3Query &query, quint64 groupId)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ? and [groupID] = ?").arg(table()), query,
                    {s_accountId, groupId});
}

void queryGroupUserInfo(CppSQLite3Query &query, quint64 groupId, quint64 userId)
{
    db()->execQuery(
        QStringLiteral("select * from %1 where [accountID] = ? and [groupID] = ? and [userID] = ?").arg(table()),
        query, {s_accountId, groupId, userId});
}

void updateGroupUserRole(const GroupUserInfoRow &row)
{
    // The role is stored as a number, like every other writer of the column.
    db()->updateData(
        QStringLiteral("update %1 set [userRole] = ? where [accountID] = ? and [groupID] = ? and [userID] = ?")
            .arg(table()),
        {row.userRole, s_accountId, row.groupID, row.userID});
}

void saveGroupUserInfo(const GroupUserInfoRow &row) { replaceRow(row, false); }
void saveGroupUserInfoInTransaction(const GroupUserInfoRow &row)
{
    replaceRow(row, true);
}

void deleteAllGroupUserInfo()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {s_accountId});
}

static const CachedSql &deleteOneSql()
{
    static const CachedSql sql(QStringLiteral("delete from %1 where [accountID] = ? and [groupID] = ? and [userID] = ?").arg(table()));
    return sql;
}

void deleteGroupUserInfo(quint64 groupId, quint64 userId) { db()->execDML(deleteOneSql(), {s_accountId, groupId, userId}); }
void deleteGroupUserInfoInTransaction(quint64 groupId, quint64 userId)
{
    db()->execInTransaction(deleteOneSql(), {s_accountId, groupId, userId});
}

void deleteGroupUserInfoOfGroup(quint64 groupId)
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ? and [groupID] = ?").arg(table()),
                     {s_accountId, groupId});
}

void readGroupUserInfoRow(CppSQLite3Query &query, GroupUserInfoRow &row)
{
    row.accountID = LocalDBOperator::columnInt64(query, 0);
    row.userID = LocalDBOperator::columnInt64(query, 1);
    row.groupID = LocalDBOperator::columnInt64(query, 2);
    row.userRole = quint8(LocalDBOperator::columnInt64(query, 3));
    row.userName = LocalDBOperator::columnText(query, 4);
    row.remarks = LocalDBOperator::columnText(query, 5);
    row.signature = LocalDBOperator::columnText(query, 6);
    row.headImageId = quint8(LocalDBOperator::columnInt64(query, 7));
    row.online = quint8(LocalDBOperator::columnInt64(query, 8));
}

void beginGroupUserInfoTransaction() { db()->beginTransaction(); }
bool commitGroupUserInfoTransaction() { return db()->commitTransaction() == 1; }
