#pragma once

#include <QObject>
#include <QString>

// A device transfer request (0x1A21) waiting for the signed-in user's
// answer. Its devices live in "DT_TransferDevInfo".
class DeviceTransReqNotify : public QObject
{
    Q_OBJECT
public:
    explicit DeviceTransReqNotify(QObject* parent = nullptr);
    ~DeviceTransReqNotify() override;

    // Reads the payload, stores the devices and builds title and content.
    // notifyId, notifyType, srcId and destId must be set before. False when
    // the payload is missing or ends early; nothing is stored then and title
    // and content stay empty.
    bool parse(const char* data, int length);
    void saveToDB() const;

    quint64 notifyId = 0;
    quint16 notifyType = 0;
    // Ids of the frame that carried the request; the answer goes back to them.
    quint64 srcId = 0;
    quint64 destId = 0;
    quint64 srcUserId = 0;
    QString srcUserName;
    quint64 srcGroupId = 0;
    QString srcGroupName;
    quint64 destGroupId = 0;
    QString destGroupName;
    QString notifyTitle;
    QString notifyContent;
};

// Writes the request's row of "DT_TransferDevNotify".
void saveDeviceTransReqNotify(const DeviceTransReqNotify* notify);
