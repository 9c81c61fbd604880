#include "UserInfo.h"

#include "LocalDBOperator.h"
#include "UserInfoTable.h"

UserInfo::UserInfo(quint64 id) : userId(id) {}
UserInfo::~UserInfo() = default;

void UserInfo::loadFromDB(quint64 id)
{
    CppSQLite3Query q;
    queryUserInfo(q, id ? id : userId);
    while (!q.eof()) {
        UserInfoRow row;
        readUserInfoRow(q, row);
        userId = row.userID;
        userName = row.userName;
        nickName = row.nickName;
        signature = row.signature;
        headImageId = row.headImageId;
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}

void UserInfo::saveToDB()
{
    UserInfoRow row;
    row.userID = userId;
    row.userName = userName;
    row.nickName = nickName;
    row.signature = signature;
    row.headImageId = headImageId;
    saveUserInfo(row);
}

void UserInfo::setNickName(const QString &text, quint64 id)
{
    if (id)
        userId = id;
    nickName = text;
    updateUserNickName(text, userId);
}

void UserInfo::setSignature(const QString &text, quint64 id)
{
    if (id)
        userId = id;
    signature = text;
    updateUserSignature(text, userId);
}

void UserInfo::setHeadImageId(quint8 head, quint64 id)
{
    if (id)
        userId = id;
    headImageId = head;
    updateUserHeadImageId(head, userId);
}
