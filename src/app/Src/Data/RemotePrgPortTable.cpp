#include "RemotePrgPortTable.h"

#include "LocalDBOperator.h"

static QString table() { return QString::fromLatin1(kRemotePrgPortInfoTable); }

void createRemotePrgPortInfoTable()
{
    LocalDBOperator::getInstance()->createTable(
        QStringLiteral("create table %1 ([accountID] INTEGER, [deviceId] INTEGER, [rpPort] INTEGER, "
                       "PRIMARY KEY([accountID], [deviceId]))").arg(table()),
        table());
}

void selectRemotePrgPortInfo(CppSQLite3Query &query, quint64 accountId)
{
    LocalDBOperator::getInstance()->execQuery(
        QStringLiteral("select * from %1 where [accountID] = ?").arg(table()), query, {accountId});
}

void readRemotePrgPortInfo(CppSQLite3Query &query, RemotePrgPortRow &row)
{
    row.accountID = LocalDBOperator::columnUInt64(query, 0);
    row.deviceId = LocalDBOperator::columnUInt64(query, 1);
    row.rpPort = quint16(LocalDBOperator::columnInt64(query, 2));
}

void saveRemotePrgPortInfo(quint64 accountId, quint64 deviceId, quint16 port)
{
    LocalDBOperator::getInstance()->execInTransaction(
        QStringLiteral("replace into %1([accountID], [deviceId], [rpPort])values(?, ?, ?)").arg(table()),
        {accountId, deviceId, port});
}

void deleteRemotePrgPortInfo(quint64 accountId, quint64 deviceId, quint16 port, int mode)
{
    Q_UNUSED(deviceId)
    if (mode == 0) {
        LocalDBOperator::getInstance()->execInTransaction(
            QStringLiteral("delete from %1 where [accountID] = ? and [rpPort] = ?").arg(table()),
            {accountId, port});
    } else if (mode == 1) {
        LocalDBOperator::getInstance()->execInTransaction(
            QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {accountId});
    }
}

void beginRemotePrgPortTransaction() { LocalDBOperator::getInstance()->beginTransaction(); }
void commitRemotePrgPortTransaction() { LocalDBOperator::getInstance()->commitTransaction(); }
