#ifndef MYDEVICEINFO_H
#define MYDEVICEINFO_H

#include <QObject>
#include <QString>

// One of the account's own devices.
class MyDeviceInfo : public QObject
{
    Q_OBJECT
public:
    explicit MyDeviceInfo(quint64 deviceId = 0, QObject *parent = nullptr);
    ~MyDeviceInfo() override;

    // One 0x1810 record of at most available bytes; bytes used, 0 when the
    // record does not fit.
    int parse(const char *data, int available);
    void copy(const MyDeviceInfo *other);
    // Name of that group in the account's group list; unchanged when there
    // is no list or no such group.
    void updateGroupName(quint64 groupId);
    bool operator==(const MyDeviceInfo *other) const;
    void loadFromDB(quint64 deviceId);

    quint64 groupId = 0;
    QString groupName;
    quint64 deviceId = 0;
    QString macAddr;
    quint8 online = 2;
    QString deviceName;
    quint8 deviceType = 2;
    quint16 relayPort = 0;
    quint16 rpPort = 0;
    quint8 viewMode = 0;
    quint8 checked = 0;
    quint8 checkable = 0;
};

#endif
