#ifndef DGROUPDEVINFO_H
#define DGROUPDEVINFO_H

#include <QObject>
#include <QString>

// One device of a device group.
class DGroupDevInfo : public QObject
{
    Q_OBJECT
public:
    explicit DGroupDevInfo(quint64 groupId = 0, quint64 deviceId = 0, QObject *parent = nullptr);
    ~DGroupDevInfo() override;

    // One 0x1A12 record of at most available bytes; bytes used, 0 when the
    // record does not fit.
    int parse(const char *data, int available);
    void copy(const DGroupDevInfo *other);
    bool operator==(const DGroupDevInfo *other) const;
    void setRemarks(const QString &text);
    void setDescribe(const QString &text);
    void saveToDB();
    void loadFromDB(quint64 groupId, quint64 deviceId);

    quint64 groupId = 0;
    quint64 deviceId = 0;
    QString macAddr;
    QString deviceName;
    quint8 deviceType = 2;
    QString describe;
    QString remarks;
    quint8 online = 2;
    quint8 viewMode = 0;
    quint8 checked = 0;
    quint8 checkable = 0;
};

#endif
