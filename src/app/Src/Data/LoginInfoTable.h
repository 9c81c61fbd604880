#ifndef LOGININFOTABLE_H
#define LOGININFOTABLE_H

#include <QList>
#include <QString>

class CppSQLite3Query;

// Saved logins of the sign-in page, one row per user name. userPWD is only
// ever the protected form the sign-in page makes (empty: none remembered);
// this module stores it as opaque text.
struct LoginInfoRow
{
    QString userName;
    QString userPWD;
    qint32 rememberPWD = 0;
    qint32 autoLogin = 0;
    qint64 lastLogin = 0;
};

void createLoginInfoTable();
// Rows oldest sign-in first; the caller reads, finalises, finishQuery().
void queryLoginInfoList(CppSQLite3Query &query);
void readLoginInfoRow(CppSQLite3Query &query, LoginInfoRow &row);
// Every row, oldest sign-in first.
QList<LoginInfoRow> loginInfoRows();
// Rows written (0: no such row), -1 when the database refused.
int saveLoginInfo(const LoginInfoRow &row);
int updateLoginInfo(const LoginInfoRow &row);
int deleteLoginInfo(const QString &userName);

#endif
