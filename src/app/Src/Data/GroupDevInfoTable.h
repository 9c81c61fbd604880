#ifndef GROUPDEVINFOTABLE_H
#define GROUPDEVINFOTABLE_H

#include <QString>

class CppSQLite3Query;

// Cached devices of the groups of an account; one row per device.
struct GroupDevInfoRow
{
    quint64 accountID = 0;
    quint64 groupID = 0;
    quint64 deviceID = 0;
    QString deviceName;
    quint8 deviceType = 0;
    QString macAddr;
    QString remarks;
    QString describe;
    quint8 online = 0;
};

void createGroupDevInfoTable(quint64 accountId);
void clearGroupDevInfoTable();
void queryGroupDevInfoOfGroup(CppSQLite3Query &query, quint64 groupId);
void queryGroupDevInfo(CppSQLite3Query &query, quint64 groupId, quint64 deviceId);
void updateGroupDevRemarks(quint64 groupId, quint64 deviceId, const QString &text);
void updateGroupDevDescribe(quint64 groupId, quint64 deviceId, const QString &text);
void saveGroupDevInfo(const GroupDevInfoRow &row);
void saveGroupDevInfoInTransaction(const GroupDevInfoRow &row);
void deleteAllGroupDevInfo();
void deleteGroupDevInfoByDevice(quint64 deviceId);
void deleteGroupDevInfoByDeviceInTransaction(quint64 deviceId);
void deleteGroupDevInfo(quint64 groupId, quint64 deviceId);
void deleteGroupDevInfoInTransaction(quint64 groupId, quint64 deviceId);
void deleteGroupDevInfoOfGroup(quint64 groupId);
void readGroupDevInfoRow(CppSQLite3Query &query, GroupDevInfoRow &row);
void beginGroupDevInfoTransaction();
bool commitGroupDevInfoTransaction();

#endif
