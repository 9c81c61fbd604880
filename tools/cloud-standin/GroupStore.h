#pragma once

#include "SqliteConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Device groups, their members and roles, devices, authorisations and the
// requests waiting for an answer, in an SQLite file beside the accounts.
class GroupStore
{
public:
    enum Role { NoRole = 0, Admin = 1, Manager = 2, Operator = 3 };
    enum Pending { JoinRequest = 1, Invitation = 2, GroupTransfer = 3, DeviceTransfer = 4 };

    struct Group {
        quint64 id = 0;
        QString name;
        QString describe;
    };
    struct Member {
        quint64 userId = 0;
        int role = NoRole;
        QString remark;
    };
    struct Device {
        quint64 id = 0;
        quint64 owner = 0;
        quint64 groupId = 0;
        QByteArray mac;
        QString name;
        int type = 2;
        int online = 0;
        QString password;
    };

    GroupStore();
    ~GroupStore();
    bool open(const QString &dir, QString *error);

    quint64 createGroup(const QString &name, const QString &describe, quint64 admin);
    bool group(quint64 id, Group *out) const;
    bool deleteGroup(quint64 id);
    bool setDescribe(quint64 id, const QString &describe);
    QList<Group> searchGroups(const QString &text) const;
    bool adminHasGroupNamed(quint64 admin, const QString &name) const;
    QList<quint64> groupsOf(quint64 userId) const;

    int role(quint64 groupId, quint64 userId) const;
    quint64 adminOf(quint64 groupId) const;
    QList<Member> members(quint64 groupId) const;
    bool addMember(quint64 groupId, quint64 userId, int role);
    bool setRole(quint64 groupId, quint64 userId, int role);
    bool setRemark(quint64 groupId, quint64 userId, const QString &remark);
    QString remark(quint64 groupId, quint64 userId) const;
    bool removeMember(quint64 groupId, quint64 userId);

    bool addDevice(const Device &device);
    bool device(quint64 id, Device *out) const;
    QList<Device> devicesOfOwner(quint64 owner) const;
    QList<Device> devicesOfGroup(quint64 groupId) const;
    bool setDeviceGroup(quint64 deviceId, quint64 groupId);
    bool setDeviceOwner(quint64 deviceId, quint64 owner);
    bool setDeviceOnline(quint64 deviceId, int online);
    bool removeDevice(quint64 deviceId);
    // Many changes in one transaction (thousands of devices at once).
    bool beginBatch();
    bool endBatch();

    bool authorise(quint64 groupId, quint64 userId, quint64 deviceId, int flag);
    bool deauthorise(quint64 groupId, quint64 userId, quint64 deviceId);
    QList<quint64> authorisedDevices(quint64 groupId, quint64 userId) const;
    QList<quint64> authorisedUsers(quint64 groupId, quint64 deviceId) const;
    bool dropAuthorisationsOfUser(quint64 groupId, quint64 userId);
    bool dropAuthorisationsOfDevice(quint64 deviceId);

    bool addPending(int kind, quint64 groupId, quint64 from, quint64 to, quint64 targetGroup = 0);
    bool takePending(int kind, quint64 groupId, quint64 from, quint64 to, quint64 targetGroup = 0);

    void clear();

private:
    bool exec(const QString &sql, const QVariantList &args = QVariantList()) const;
    QList<QVariantList> rows(const QString &sql, const QVariantList &args = QVariantList()) const;

    mutable SqliteConnection m_db;
};
