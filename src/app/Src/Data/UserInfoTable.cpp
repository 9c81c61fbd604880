#include "UserInfoTable.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"

#include <QDebug>

static quint64 s_accountId = 0;
static QString table() { return QString::fromLatin1(kUserInfoTable); }

void createUserInfoTable(quint64 accountId)
{
    s_accountId = accountId;
    LocalDBOperator::getInstance()->createTable(
        QStringLiteral("create table %1 ([accountID] INTEGER, [userID] INTEGER, ").arg(table())
            + QStringLiteral("[userName] TEXT, [nickName] TEXT, [signature] TEXT, [userEmail] TEXT, ")
            + QStringLiteral("[headImageId] INTEGER, [online] INTEGER,  PRIMARY KEY([accountID], [userID]))"),
        table());
}

void clearUserInfoTable()
{
    LocalDBOperator::getInstance()->deleteData(
        QStringLiteral("delete from %1 where [accountID] = ?").arg(table()), {currentUserId()});
}

void queryUserInfo(CppSQLite3Query &query, quint64 userId)
{
    LocalDBOperator::getInstance()->execQuery(
        QStringLiteral("select * from %1 where [accountID] = ? and [userID] = ?").arg(table()), query,
        {s_accountId, userId});
}

void saveUserInfo(const UserInfoRow &row)
{
    qDebug() << "profile saved with head image" << row.headImageId;
    LocalDBOperator::getInstance()->insertData(
        QStringLiteral("replace into %1([accountID], [userID], [userName], [nickName], [signature], [userEmail], "
                       "[headImageId], [online])values(?, ?, ?, ?, ?, ?, ?, ?)").arg(table()),
        {s_accountId, row.userID, row.userName, row.nickName, row.signature, row.userEmail,
         row.headImageId, row.online});
}

static void updateColumn(const char *column, const QVariant &value, quint64 userId)
{
    LocalDBOperator::getInstance()->updateData(
        QStringLiteral("update %1 set [%2] = ? where [accountID] = ? and [userID] = ?")
            .arg(table(), QLatin1String(column)),
        {value, s_accountId, userId});
}

void updateUserNickName(const QString &text, quint64 userId) { updateColumn("nickName", text, userId); }
void updateUserSignature(const QString &text, quint64 userId) { updateColumn("signature", text, userId); }
void updateUserHeadImageId(quint8 id, quint64 userId) { updateColumn("headImageId", id, userId); }

void readUserInfoRow(CppSQLite3Query &query, UserInfoRow &row)
{
    row.accountID = LocalDBOperator::columnUInt64(query, 0);
    row.userID = LocalDBOperator::columnUInt64(query, 1);
    row.userName = LocalDBOperator::columnText(query, 2);
    row.nickName = LocalDBOperator::columnText(query, 3);
    row.signature = LocalDBOperator::columnText(query, 4);
    row.userEmail = LocalDBOperator::columnText(query, 5);
    row.headImageId = quint8(LocalDBOperator::columnInt64(query, 6));
    row.online = quint8(LocalDBOperator::columnInt64(query, 7));
}
