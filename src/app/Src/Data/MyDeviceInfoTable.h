#ifndef MYDEVICEINFOTABLE_H
#define MYDEVICEINFOTABLE_H

#include <QString>

class CppSQLite3Query;

// The account's own devices.
struct MyDeviceInfoRow
{
    quint64 accountID = 0;
    quint64 deviceID = 0;
    quint64 groupID = 0;
    QString deviceName;
    quint8 deviceType = 0;
    QString macAddr;
    quint8 online = 0;
};

void createMyDeviceInfoTable(quint64 accountId);
void clearMyDeviceInfoTable();
void queryAllMyDeviceInfo(CppSQLite3Query &query);
void queryMyDeviceInfo(CppSQLite3Query &query, quint64 deviceId);
void saveMyDeviceInfo(const MyDeviceInfoRow &row);
void saveMyDeviceInfoInTransaction(const MyDeviceInfoRow &row);
void deleteMyDeviceInfo(quint64 deviceId);
void deleteMyDeviceInfoInTransaction(quint64 deviceId);
void deleteMyDeviceInfoOfGroup(quint64 groupId);
void readMyDeviceInfoRow(CppSQLite3Query &query, MyDeviceInfoRow &row);
void beginMyDeviceInfoTransaction();
bool commitMyDeviceInfoTransaction();

#endif
