#ifndef USERINFOTABLE_H
#define USERINFOTABLE_H

#include <QString>

class CppSQLite3Query;

// Cached profile of the signed-in account.
struct UserInfoRow
{
    quint64 accountID = 0;
    quint64 userID = 0;
    QString userName;
    QString nickName;
    QString signature;
    QString userEmail;
    quint8 headImageId = 0;
    quint8 online = 0;
};

void createUserInfoTable(quint64 accountId);
void clearUserInfoTable();
void queryUserInfo(CppSQLite3Query &query, quint64 userId);
void saveUserInfo(const UserInfoRow &row);
void updateUserNickName(const QString &text, quint64 userId);
void updateUserSignature(const QString &text, quint64 userId);
void updateUserHeadImageId(quint8 headImageId, quint64 userId);
void readUserInfoRow(CppSQLite3Query &query, UserInfoRow &row);

#endif
