#include "TransferDevInfoRow.h"

#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"

namespace {
quint64 g_accountId = 0;

QString table()
{
    return QString::fromLatin1(kTransferDevInfoTable);
}

QString createStatement(const QString& name)
{
    return QStringLiteral("create table %1 ([accountID] INTEGER, [notifyID] INTEGER, ").arg(name)
           + QStringLiteral("[srcGroupID] INTEGER, [srcGroupName] TEXT, ")
           + QStringLiteral("[destGroupID] INTEGER, [destGroupName] TEXT, [deviceID] INTEGER, [deviceName] TEXT,")
           + QStringLiteral("PRIMARY KEY([accountID], [notifyID], [deviceID]))");
}

// Files written by earlier versions key the table by the device alone, so a
// second request naming a device took the first one's row. The columns are
// the same; only the key is rebuilt, rows kept.
void rekeyOldTable()
{
    LocalDBOperator* db = LocalDBOperator::getInstance();
    QString schema;
    CppSQLite3Query query;
    if (db->execQuery(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"), query,
                      {table()})) {
        if (!query.eof())
            schema = LocalDBOperator::columnText(query, 0);
        query.finalize();
        db->finishQuery();
    }
    schema.remove(QLatin1Char(' '));
    if (!schema.contains(QLatin1String("PRIMARYKEY([deviceID])"), Qt::CaseInsensitive))
        return;
    const QString temp = table() + QStringLiteral("_rekey");
    if (!db->beginTransaction())
        return;
    db->execInTransaction(createStatement(temp));
    db->execInTransaction(QStringLiteral("insert into %1 select * from %2").arg(temp, table()));
    db->execInTransaction(QStringLiteral("drop table %1").arg(table()));
    db->execInTransaction(QStringLiteral("alter table %1 rename to %2").arg(temp, table()));
    db->commitTransaction();
}

QString replaceStatement()
{
    return QStringLiteral("replace into %1").arg(table())
           + QStringLiteral("([accountID], [notifyID], [srcGroupID], [srcGroupName], ")
           + QStringLiteral("[destGroupID], [destGroupName], [deviceID], [deviceName])")
           + QStringLiteral("values(?, ?, ?, ?, ?, ?, ?, ?)");
}

QVariantList replaceValues(const TransferDevInfoRow& row)
{
    return {g_accountId, row.notifyId, row.srcGroupId, row.srcGroupName,
            row.destGroupId, row.destGroupName, row.deviceId, row.deviceName};
}
}

void createTransferDevInfoTable(quint64 accountId)
{
    g_accountId = accountId;
    LocalDBOperator::getInstance()->createTable(createStatement(table()), table());
    rekeyOldTable();
}

void clearTransferDevInfoTable()
{
    const quint64 account = currentUserId();
    const QString sql = QStringLiteral("delete from %1 ").arg(table())
                        + QStringLiteral("where [accountID] = ? and [notifyID] not in "
                                         "(select [notifyID] from %1 where [accountID] = ?)")
                              .arg(QLatin1String(kTransferDevNotifyTable));
    if (LocalDBOperator::getInstance()->deleteData(sql, {account, account}) < 0) {
        // Without a request table there is no pending request to keep.
        LocalDBOperator::getInstance()->deleteData(
            QStringLiteral("delete from %1 ").arg(table()) + QStringLiteral("where [accountID] = ?"), {account});
    }
}

void queryTransferDevInfoOfNotify(CppSQLite3Query& query, quint64 accountId, quint64 notifyId)
{
    const QString sql = QStringLiteral("select * from %1 ").arg(table())
                        + QStringLiteral("where [accountID] = ? and [notifyID] = ?");
    LocalDBOperator::getInstance()->execQuery(sql, query, {accountId, notifyId});
}

void saveTransferDevInfo(const TransferDevInfoRow& row)
{
    LocalDBOperator::getInstance()->insertData(replaceStatement(), replaceValues(row));
}

void saveTransferDevInfoInTransaction(const TransferDevInfoRow& row)
{
    LocalDBOperator::getInstance()->execInTransaction(replaceStatement(), replaceValues(row));
}

void beginTransferDevInfoTransaction()
{
    LocalDBOperator::getInstance()->beginTransaction();
}

void commitTransferDevInfoTransaction()
{
    LocalDBOperator::getInstance()->commitTransaction();
}

void deleteTransferDevInfoOfNotify(quint64 accountId, quint64 notifyId)
{
    const QString sql = QStringLiteral("delete from %1 ").arg(table())
                        + QStringLiteral("where [accountID] = ? and [notifyID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {accountId, notifyId});
}

void deleteAllTransferDevInfo(quint64 accountId)
{
    const QString sql = QStringLiteral("delete from %1 ").arg(table()) + QStringLiteral("where [accountID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {accountId});
}

void readTransferDevInfoRow(const CppSQLite3Query& query, TransferDevInfoRow& row)
{
    row.accountId = LocalDBOperator::columnInt64(query, 0);
    row.notifyId = LocalDBOperator::columnInt64(query, 1);
    row.srcGroupId = LocalDBOperator::columnInt64(query, 2);
    row.srcGroupName = LocalDBOperator::columnText(query, 3);
    row.destGroupId = LocalDBOperator::columnInt64(query, 4);
    row.destGroupName = LocalDBOperator::columnText(query, 5);
    row.deviceId = LocalDBOperator::columnInt64(query, 6);
    row.deviceName = LocalDBOperator::columnText(query, 7);
}
