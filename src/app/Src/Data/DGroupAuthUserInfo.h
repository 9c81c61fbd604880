#ifndef DGROUPAUTHUSERINFO_H
#define DGROUPAUTHUSERINFO_H

#include <QObject>
#include <QString>

#include "DGroupInfo.h"

// A member authorised for a device of a group.
class DGroupAuthUserInfo : public QObject
{
    Q_OBJECT
public:
    explicit DGroupAuthUserInfo(QObject *parent = nullptr);
    ~DGroupAuthUserInfo() override;

    // One 0x1A14 record of at most available bytes; bytes used, 0 when the
    // record does not fit. groupId and deviceId come from the page header.
    int parse(const char *data, int available);
    void copyFrom(const DGroupAuthUserInfo *other);

    quint64 deviceId = 0;
    quint64 groupId = 0;
    quint64 userId = 0;
    QString userName;
    quint8 online = 0;
    quint8 headImageId = 0;
    GroupRole userRole = GroupRoleNone;
    quint8 viewMode = 0;
    quint8 checked = 0;
    quint8 checkable = 0;
};

#endif
