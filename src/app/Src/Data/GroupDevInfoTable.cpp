#include "GroupDevInfoTable.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"

static quint64 s_accountId = 0;
static QString table() { return QString::fromLatin1(kGroupDevInfoTable); }
static LocalDBOperator *db() { return LocalDBOperator::getInstance(); }

static const CachedSql &replaceSql()
{
    static const CachedSql sql(QStringLiteral("replace into %1([accountID], [deviceID], [groupID], [deviceName], [macAddr], "
                          "[remarks], [describe], [online], [deviceType])values(?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(table()));
    return sql;
}

// One writer for both paths, so the row's values are listed once.
static int replaceRow(const GroupDevInfoRow &r, bool inTransaction)
{
    const SqlArgs values = {s_accountId, r.deviceID, r.groupID, r.deviceName, r.macAddr, r.remarks, r.describe, r.online,
            r.deviceType};
    return inTransaction ? db()->execInTransaction(replaceSql(), values) : db()->execDML(replaceSql(), values);
}

void createGroupDevInfoTable(quint64 accountId)
{
    s_accountId = accountId;
    db()->createTable(QStringLiteral("create table %1([accountID] INTEGER, [deviceID] INTEGER,").arg(table())
                          + QStringLiteral("[groupID] INTEGER, [deviceName] TEXT, [macAddr] TEXT, [remarks] TEXT, "
                                           "[describe] TEXT, [online] INTEGER, [deviceType] INTEGER, "
                                           "PRIMARY KEY([accountID], [deviceID]))"),
                      table());
}

void clearGroupDevInfoTable()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {currentUserId()});
}

void queryGroupDevInfoOfGroup(CppSQLite3Query &query, quint64 groupId)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ? and [groupID] = ?").arg(table()), query,
                    {s_accountId, groupId});
}

void queryGroupDevInfo(CppSQLite3Query &query, quint64 groupId, quint64 deviceId)
{
    db()->execQuery(
        QStringLiteral("select * from %1 where [accountID] = ? and [groupID] = ? and [deviceID] = ?").arg(table()),
        query, {s_accountId, groupId, deviceId});
}

static void updateText(const char *column, quint64 groupId, quint64 deviceId, const QString &text)
{
    db()->updateData(QStringLiteral("update %1 set [%2] = ? where [accountID] = ? and [groupID] = ? and [deviceID] = ?")
                         .arg(table(), QLatin1String(column)),
                     {text, s_accountId, groupId, deviceId});
}

void updateGroupDevRemarks(quint64 groupId, quint64 deviceId, const QString &text)
{
    updateText("remarks", groupId, deviceId, text);
}

void updateGroupDevDescribe(quint64 groupId, quint64 deviceId, const QString &text)
{
    updateText("describe", groupId, deviceId, text);
}

void saveGroupDevInfo(const GroupDevInfoRow &row) { replaceRow(row, false); }
void saveGroupDevInfoInTransaction(const GroupDevInfoRow &row) { replaceRow(row, true); }

void deleteAllGroupDevInfo()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {s_accountId});
}

static const CachedSql &byDeviceSql()
{
    static const CachedSql sql(QStringLiteral("delete from %1 where [accountID] = ? and [deviceID] = ?").arg(table()));
    return sql;
}
static const CachedSql &oneSql()
{
    static const CachedSql sql(QStringLiteral("delete from %1 where [accountID] = ? and [groupID] = ? and [deviceID] = ?").arg(table()));
    return sql;
}

void deleteGroupDevInfoByDevice(quint64 deviceId) { db()->execDML(byDeviceSql(), {s_accountId, deviceId}); }
void deleteGroupDevInfoByDeviceInTransaction(quint64 deviceId) { db()->execInTransaction(byDeviceSql(), {s_accountId, deviceId}); }
void deleteGroupDevInfo(quint64 groupId, quint64 deviceId) { db()->execDML(oneSql(), {s_accountId, groupId, deviceId}); }
void deleteGroupDevInfoInTransaction(quint64 groupId, quint64 deviceId)
{
    db()->execInTransaction(oneSql(), {s_accountId, groupId, deviceId});
}

void deleteGroupDevInfoOfGroup(quint64 groupId)
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ? and [groupID] = ?").arg(table()),
                     {s_accountId, groupId});
}

void readGroupDevInfoRow(CppSQLite3Query &query, GroupDevInfoRow &row)
{
    row.accountID = LocalDBOperator::columnUInt64(query, 0);
    row.deviceID = LocalDBOperator::columnUInt64(query, 1);
    row.groupID = LocalDBOperator::columnUInt64(query, 2);
    row.deviceName = LocalDBOperator::columnText(query, 3);
    row.macAddr = LocalDBOperator::columnText(query, 4);
    row.remarks = LocalDBOperator::columnText(query, 5);
    row.describe = LocalDBOperator::columnText(query, 6);
    row.online = quint8(LocalDBOperator::columnInt64(query, 7));
    row.deviceType = quint8(LocalDBOperator::columnInt64(query, 8));
}

void beginGroupDevInfoTransaction() { db()->beginTransaction(); }
bool commitGroupDevInfoTransaction() { return db()->commitTransaction() == 1; }
