#pragma once

#include <QString>
#include <QtGlobal>

class CppSQLite3Query;

// One device named by a pending transfer request, in "DT_TransferDevInfo".
struct TransferDevInfoRow
{
    qint64 accountId = 0;
    qint64 notifyId = 0;
    qint64 srcGroupId = 0;
    QString srcGroupName;
    qint64 destGroupId = 0;
    QString destGroupName;
    qint64 deviceId = 0;
    QString deviceName;
};

// Table module of "DT_TransferDevInfo". It keeps the account id given to the
// create operation; the two save operations write rows for that account.
// A row is keyed by account, request and device, so two requests naming the
// same device keep a row each.
void createTransferDevInfoTable(quint64 accountId);
// Deletes the signed-in account's device rows whose request is no longer
// pending; rows of pending requests stay for the next start.
void clearTransferDevInfoTable();
void queryTransferDevInfoOfNotify(CppSQLite3Query& query, quint64 accountId, quint64 notifyId);
void saveTransferDevInfo(const TransferDevInfoRow& row);
void saveTransferDevInfoInTransaction(const TransferDevInfoRow& row);
void beginTransferDevInfoTransaction();
void commitTransferDevInfoTransaction();
void deleteTransferDevInfoOfNotify(quint64 accountId, quint64 notifyId);
void deleteAllTransferDevInfo(quint64 accountId);
void readTransferDevInfoRow(const CppSQLite3Query& query, TransferDevInfoRow& row);
