#include "TransferDevNotifyRow.h"

#include "LocalDBOperator.h"

namespace {
quint64 g_accountId = 0;

QString table()
{
    return QString::fromLatin1(kTransferDevNotifyTable);
}
}

void createTransferDevNotifyTable(quint64 accountId)
{
    g_accountId = accountId;
    const QString sql =
        QStringLiteral("create table %1 ").arg(table())
        + QStringLiteral("([accountID] INTEGER, [notifyID] INTEGER, [notifyType] INTEGER, ")
        + QStringLiteral("[srcUserID] INTEGER, [srcUserName] TEXT, [srcGroupID] INTEGER, [srcGroupName] TEXT,")
        + QStringLiteral("[destGroupID] INTEGER, [destGroupName] TEXT, [srcID] INTEGER, [destID] INTEGER, ")
        + QStringLiteral("PRIMARY KEY([accountID], [notifyID]))");
    LocalDBOperator::getInstance()->createTable(sql, table());
}

void queryTransferDevNotify(CppSQLite3Query& query, quint64 accountId)
{
    const QString sql = QStringLiteral("select * from %1 ").arg(table()) + QStringLiteral("where [accountID] = ?");
    LocalDBOperator::getInstance()->execQuery(sql, query, {accountId});
}

void saveTransferDevNotify(const TransferDevNotifyRow& row)
{
    const QString sql = QStringLiteral("replace into %1").arg(table())
                        + QStringLiteral("([accountID], [notifyID], [notifyType], [srcUserID], [srcUserName], "
                                         "[srcGroupID], [srcGroupName], [destGroupID], [destGroupName], [srcID], "
                                         "[destID])")
                        + QStringLiteral("values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    LocalDBOperator::getInstance()->insertData(
        sql, {g_accountId, row.notifyId, row.notifyType, row.srcUserId, row.srcUserName, row.srcGroupId,
              row.srcGroupName, row.destGroupId, row.destGroupName, row.srcId, row.destId});
}

void deleteAllTransferDevNotify(quint64 accountId)
{
    const QString sql = QStringLiteral("delete from %1").arg(table()) + QStringLiteral(" where [accountID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {accountId});
}

void deleteTransferDevNotify(quint64 notifyId)
{
    const QString sql = QStringLiteral("delete from %1 ").arg(table())
                        + QStringLiteral("where [accountID] = ? and [notifyID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {g_accountId, notifyId});
}

void readTransferDevNotifyRow(const CppSQLite3Query& query, TransferDevNotifyRow& row)
{
    row.accountId = LocalDBOperator::columnInt64(query, 0);
    row.notifyId = LocalDBOperator::columnInt64(query, 1);
    row.notifyType = qint32(LocalDBOperator::columnInt64(query, 2));
    row.srcUserId = LocalDBOperator::columnInt64(query, 3);
    row.srcUserName = LocalDBOperator::columnText(query, 4);
    row.srcGroupId = LocalDBOperator::columnInt64(query, 5);
    row.srcGroupName = LocalDBOperator::columnText(query, 6);
    row.destGroupId = LocalDBOperator::columnInt64(query, 7);
    row.destGroupName = LocalDBOperator::columnText(query, 8);
    row.srcId = LocalDBOperator::columnInt64(query, 9);
    row.destId = LocalDBOperator::columnInt64(query, 10);
}
