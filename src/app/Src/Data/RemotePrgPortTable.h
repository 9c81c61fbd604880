#ifndef REMOTEPRGPORTTABLE_H
#define REMOTEPRGPORTTABLE_H

#include <QtGlobal>

class CppSQLite3Query;

// Local port each device's remote programming used last, per account.
struct RemotePrgPortRow
{
    quint64 accountID = 0;
    quint64 deviceId = 0;
    quint16 rpPort = 0;
};

void createRemotePrgPortInfoTable();
void selectRemotePrgPortInfo(CppSQLite3Query &query, quint64 accountId);
void readRemotePrgPortInfo(CppSQLite3Query &query, RemotePrgPortRow &row);
// The writes run between begin/commitRemotePrgPortTransaction.
void saveRemotePrgPortInfo(quint64 accountId, quint64 deviceId, quint16 port);
// mode 0: the account's rows of that port; mode 1: all the account's rows.
void deleteRemotePrgPortInfo(quint64 accountId, quint64 deviceId, quint16 port, int mode);
void beginRemotePrgPortTransaction();
void commitRemotePrgPortTransaction();

#endif
