#ifndef USERINFO_H
#define USERINFO_H

#include <QString>

// Profile of the signed-in account as the account pages show it.
class UserInfo
{
public:
    explicit UserInfo(quint64 userId = 0);
    virtual ~UserInfo();

    // 0 means the record's own userId; without a row nothing changes.
    void loadFromDB(quint64 userId = 0);
    void saveToDB();
    void setNickName(const QString &text, quint64 userId = 0);
    void setSignature(const QString &text, quint64 userId = 0);
    void setHeadImageId(quint8 headImageId, quint64 userId = 0);

    quint64 userId;
    QString userName;
    QString nickName;
    QString signature;
    quint8 headImageId = 0;
    QString userEmail;
};

#endif
