#pragma once

#include <QObject>
#include <QString>

// Online state of a group member (0x2000) or device (0x2001) changed, or a
// group device got a new name (0x2002). Never listed, so no title or text.
class UserOrDvcStateChangedNotify : public QObject
{
    Q_OBJECT
public:
    explicit UserOrDvcStateChangedNotify(QObject* parent = nullptr);
    ~UserOrDvcStateChangedNotify() override;

    // False when the payload is missing or too short.
    bool parse(const char* data, quint16 type, int length);

    quint64 groupId = 0;
    // A user id for 0x2000, a device id otherwise.
    quint64 memberId = 0;
    quint8 onlineState = 0;
    QString newName;
};
