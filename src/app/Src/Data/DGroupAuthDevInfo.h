#ifndef DGROUPAUTHDEVINFO_H
#define DGROUPAUTHDEVINFO_H

#include <QObject>
#include <QString>

// A device a member of a group is authorised for.
class DGroupAuthDevInfo : public QObject
{
    Q_OBJECT
public:
    explicit DGroupAuthDevInfo(QObject *parent = nullptr);
    ~DGroupAuthDevInfo() override;

    // One 0x1A16 record of at most available bytes; bytes used, 0 when the
    // record does not fit. groupId and userId come from the page header.
    int parse(const char *data, int available);
    void copyFrom(const DGroupAuthDevInfo *other);

    quint64 groupId = 0;
    quint64 userId = 0;
    quint64 deviceId = 0;
    QString deviceName;
    QString macAddr;
    quint8 deviceType = 0;
    quint8 online = 0;
    quint8 viewMode = 0;
    quint8 checked = 0;
    quint8 checkable = 0;
};

#endif
