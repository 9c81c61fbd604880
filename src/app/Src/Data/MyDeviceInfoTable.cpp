#include "MyDeviceInfoTable.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"

static quint64 s_accountId = 0;
static QString table() { return QString::fromLatin1(kMyDeviceInfoTable); }
static LocalDBOperator *db() { return LocalDBOperator::getInstance(); }

static const CachedSql &replaceSql()
{
    static const CachedSql sql(QStringLiteral("replace into %1([accountID], [deviceID], [groupID], [deviceName], [macAddr], [online], "
                          "[deviceType])values(?, ?, ?, ?, ?, ?, ?)").arg(table()));
    return sql;
}

// One writer for both paths, so the row's values are listed once.
static int replaceRow(const MyDeviceInfoRow &r, bool inTransaction)
{
    const SqlArgs values = {s_accountId, r.deviceID, r.groupID, r.deviceName, r.macAddr, r.online, r.deviceType};
    return inTransaction ? db()->execInTransaction(replaceSql(), values) : db()->execDML(replaceSql(), values);
}

void createMyDeviceInfoTable(quint64 accountId)
{
    s_accountId = accountId;
    db()->createTable(QStringLiteral("create table %1 ([accountID] INTEGER, [deviceID] INTEGER, [groupID] INTEGER, ")
                              .arg(table())
                          + QStringLiteral("[deviceName] TEXT, [macAddr] TEXT, [online] INTEGER, [deviceType] INTEGER, "
                                           "PRIMARY KEY([accountID], [deviceID]))"),
                      table());
}

void clearMyDeviceInfoTable()
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {currentUserId()});
}

void queryAllMyDeviceInfo(CppSQLite3Query &query)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ?").arg(table()), query, {s_accountId});
}

void queryMyDeviceInfo(CppSQLite3Query &query, quint64 deviceId)
{
    db()->execQuery(QStringLiteral("select * from %1 where [accountID] = ? and [deviceID] = ?").arg(table()), query,
                    {s_accountId, deviceId});
}

void saveMyDeviceInfo(const MyDeviceInfoRow &row) { replaceRow(row, false); }
void saveMyDeviceInfoInTransaction(const MyDeviceInfoRow &row) { replaceRow(row, true); }

static const CachedSql &oneSql()
{
    static const CachedSql sql(QStringLiteral("delete from %1 where [accountID] = ? and [deviceID] = ?").arg(table()));
    return sql;
}

void deleteMyDeviceInfo(quint64 deviceId) { db()->execDML(oneSql(), {s_accountId, deviceId}); }
void deleteMyDeviceInfoInTransaction(quint64 deviceId) { db()->execInTransaction(oneSql(), {s_accountId, deviceId}); }

void deleteMyDeviceInfoOfGroup(quint64 groupId)
{
    db()->deleteData(QStringLiteral("delete from %1 where [accountID] = ? and [groupID] = ?").arg(table()),
                     {s_accountId, groupId});
}

void readMyDeviceInfoRow(CppSQLite3Query &query, MyDeviceInfoRow &row)
{
    row.accountID = LocalDBOperator::columnUInt64(query, 0);
    row.deviceID = LocalDBOperator::columnUInt64(query, 1);
    row.groupID = LocalDBOperator::columnUInt64(query, 2);
    row.deviceName = LocalDBOperator::columnText(query, 3);
    row.macAddr = LocalDBOperator::columnText(query, 4);
    row.online = quint8(LocalDBOperator::columnInt64(query, 5));
    row.deviceType = quint8(LocalDBOperator::columnInt64(query, 6));
}

void beginMyDeviceInfoTransaction() { db()->beginTransaction(); }
bool commitMyDeviceInfoTransaction() { return db()->commitTransaction() == 1; }
