#include "LoginInfoTable.h"

#include "LocalDBOperator.h"

static QString table() { return QString::fromLatin1(kLoginInfoTable); }

void createLoginInfoTable()
{
    LocalDBOperator::getInstance()->createTable(
        QStringLiteral("create table %1 ([userName] TEXT, [userPWD] TEXT, ").arg(table())
            + QStringLiteral("[rememberPWD] INTEGER, [autoLogin] INTEGER,[lastLogin] INTEGER,")
            + QStringLiteral("PRIMARY KEY([userName]))"),
        table());
}

void queryLoginInfoList(CppSQLite3Query &query)
{
    LocalDBOperator::getInstance()->execQuery(
        QStringLiteral("select * from %1 order by lastLogin ASC").arg(table()), query);
}

void readLoginInfoRow(CppSQLite3Query &query, LoginInfoRow &row)
{
    row.userName = LocalDBOperator::columnText(query, 0);
    row.userPWD = LocalDBOperator::columnText(query, 1);
    row.rememberPWD = qint32(LocalDBOperator::columnInt64(query, 2));
    row.autoLogin = qint32(LocalDBOperator::columnInt64(query, 3));
    row.lastLogin = LocalDBOperator::columnInt64(query, 4);
}

QList<LoginInfoRow> loginInfoRows()
{
    QList<LoginInfoRow> rows;
    CppSQLite3Query query;
    queryLoginInfoList(query);
    while (!query.eof()) {
        LoginInfoRow row;
        readLoginInfoRow(query, row);
        LocalDBOperator::nextRow(query);
        rows.append(row);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return rows;
}

int saveLoginInfo(const LoginInfoRow &row)
{
    return LocalDBOperator::getInstance()->insertData(
        QStringLiteral("replace into %1([userName], [userPWD], [rememberPWD], [autoLogin], [lastLogin])"
                       "values(?, ?, ?, ?, ?)").arg(table()),
        {row.userName, row.userPWD, row.rememberPWD, row.autoLogin, row.lastLogin});
}

int updateLoginInfo(const LoginInfoRow &row)
{
    return LocalDBOperator::getInstance()->updateData(
        QStringLiteral("update %1 set [userPWD] = ?, [rememberPWD] = ?, [autoLogin] = ?, [lastLogin] = ? "
                       "where [userName] = ?").arg(table()),
        {row.userPWD, row.rememberPWD, row.autoLogin, row.lastLogin, row.userName});
}

int deleteLoginInfo(const QString &userName)
{
    return LocalDBOperator::getInstance()->deleteData(
        QStringLiteral("delete from %1 where [userName] = ?").arg(table()), {userName});
}
