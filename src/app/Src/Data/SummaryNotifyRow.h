#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

class CppSQLite3Query;

// One notification entry of "DT_SummaryNotify".
struct SummaryNotifyRow
{
    quint64 accountId = 0;
    quint64 notifyId = 0;
    int notifyType = 0;
    QString notifyTitle;
    QString notifyContent;
    QString notifyTime;
    quint8 needProcessFlag = 0;
    quint8 unreadStatus = 0;
    quint8 processStatus = 0;
    QString portraitPath;
};

// Table module of "DT_SummaryNotify". It keeps the account id given to the
// create operation; writing, deleting one row and the column updates work
// on that account.
void createSummaryNotifyTable(quint64 accountId);
void saveSummaryNotifyRow(const SummaryNotifyRow& row);
// Inside an open transaction: writes the row unless the account has one
// with its notify id. 1 written, 0 already there, -1 failed (the
// transaction is rolled back then).
int insertNewSummaryNotifyRow(const SummaryNotifyRow& row);
void deleteSummaryNotify(quint64 notifyId);
void deleteAllSummaryNotify(quint64 accountId);
void updateSummaryUnreadStatus(quint64 notifyId, quint8 status);
void updateSummaryProcessStatus(quint64 notifyId, quint8 status);
void updateSummaryNotifyContent(quint64 notifyId, const QString& content);
// With prune set, first keeps only the account's rows with the 300 highest
// notify ids. The caller steps through the rows, finalises the query and
// calls LocalDBOperator::finishQuery.
void querySummaryNotify(CppSQLite3Query& query, quint64 accountId, bool prune);
void readSummaryNotifyRow(const CppSQLite3Query& query, SummaryNotifyRow& row);
// Which of the given notify ids the account has a row for: one lookup for
// a batch of pushes.
QSet<quint64> storedSummaryNotifyIds(quint64 accountId, const QList<quint64>& notifyIds);

// Rows the table keeps per account after a pruning query.
constexpr int SummaryNotifyTableLimit = 300;
