#pragma once

#include <QObject>
#include <QString>

// A member quit (0x1A06), joined (0x1A0B) or was removed from (0x1A0C) a group.
class UserInOutGroupNotify : public QObject
{
    Q_OBJECT
public:
    // Takes the signed-in account id, to tell "you quit" from "they quit".
    explicit UserInOutGroupNotify(QObject* parent = nullptr);
    ~UserInOutGroupNotify() override;

    // False when the payload is missing or too short; title and text then
    // stay empty.
    bool parse(const char* data, quint16 type, int length);

    quint64 groupId = 0;
    QString groupName;
    quint64 userId = 0;
    QString userName;
    quint64 ownAccountId = 0;
    QString title;
    QString text;
};
