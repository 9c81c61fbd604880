#pragma once

#include <QString>
#include <QtGlobal>

class CppSQLite3Query;

// One pending device transfer request of "DT_TransferDevNotify".
struct TransferDevNotifyRow
{
    qint64 accountId = 0;
    qint64 notifyId = 0;
    qint32 notifyType = 0;
    qint64 srcUserId = 0;
    QString srcUserName;
    qint64 srcGroupId = 0;
    QString srcGroupName;
    qint64 destGroupId = 0;
    QString destGroupName;
    qint64 srcId = 0;
    qint64 destId = 0;
};

// Table module of "DT_TransferDevNotify". It keeps the account id given to
// the create operation; saving and deleting one row work on that account.
void createTransferDevNotifyTable(quint64 accountId);
// The caller steps through the rows, finalises the query and calls
// LocalDBOperator::finishQuery.
void queryTransferDevNotify(CppSQLite3Query& query, quint64 accountId);
void saveTransferDevNotify(const TransferDevNotifyRow& row);
void deleteAllTransferDevNotify(quint64 accountId);
void deleteTransferDevNotify(quint64 notifyId);
void readTransferDevNotifyRow(const CppSQLite3Query& query, TransferDevNotifyRow& row);
