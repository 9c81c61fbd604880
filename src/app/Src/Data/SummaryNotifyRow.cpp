#include "SummaryNotifyRow.h"

#include "LocalDBOperator.h"

#include <QList>

#include <algorithm>

namespace {
quint64 g_accountId = 0;

QString table()
{
    return QString::fromLatin1(kSummaryNotifyTable);
}

void updateColumn(const char* column, quint64 notifyId, const QVariant& value)
{
    const QString sql = QStringLiteral("update %1 set [%2] = ?").arg(table(), QLatin1String(column))
                        + QStringLiteral(" where [accountID] = ? and [notifyID] = ?");
    LocalDBOperator::getInstance()->updateData(sql, {value, g_accountId, notifyId});
}

void pruneSummaryNotify(quint64 accountId)
{
    LocalDBOperator* db = LocalDBOperator::getInstance();
    QList<quint64> ids;
    CppSQLite3Query query;
    if (db->execQuery(QStringLiteral("select notifyID from %1 where [accountID] = ?").arg(table()), query,
                      {accountId})) {
        while (!query.eof()) {
            ids.append(LocalDBOperator::columnUInt64(query, 0));
            LocalDBOperator::nextRow(query);
        }
        query.finalize();
        db->finishQuery();
    }
    if (ids.size() < SummaryNotifyTableLimit)
        return;
    std::sort(ids.begin(), ids.end());
    const QString sql = QStringLiteral("delete from %1 where [accountID] = ? and [notifyID] = ?").arg(table());
    db->beginTransaction();
    for (int i = 0; i < ids.size() - SummaryNotifyTableLimit; ++i)
        db->execInTransaction(sql, {accountId, ids.at(i)});
    db->commitTransaction();
}
}

void createSummaryNotifyTable(quint64 accountId)
{
    g_accountId = accountId;
    const QString sql =
        QStringLiteral("create table %1").arg(table())
        + QStringLiteral("([accountID] INTEGER, [notifyID] BIGINT, [notifyType] INTEGER, [notifyTitle] TEXT, "
                         "[notifyContent] TEXT, ")
        + QStringLiteral("[notifyTime] TEXT, [needProcessFlag] CHAR DEFAULT (0), [unreadStatus] CHAR DEFAULT (0), "
                         "[processStatus] CHAR DEFAULT (0), [portraitPath] TEXT, ")
        + QStringLiteral("PRIMARY KEY([accountID], [notifyID]))");
    LocalDBOperator::getInstance()->createTable(sql, table());
}

void saveSummaryNotifyRow(const SummaryNotifyRow& row)
{
    const QString sql = QStringLiteral("replace into %1").arg(table())
                        + QStringLiteral("([accountID], [notifyID], [notifyType], [notifyTitle], [notifyContent], "
                                         "[notifyTime], [needProcessFlag], [unreadStatus], [processStatus], "
                                         "[portraitPath])")
                        + QStringLiteral("values(?, ?, ?, ?, ?, ?, ?, ?, ?,?)");
    LocalDBOperator::getInstance()->insertData(
        sql, {g_accountId, row.notifyId, row.notifyType, row.notifyTitle, row.notifyContent, row.notifyTime,
              int(row.needProcessFlag), int(row.unreadStatus), int(row.processStatus), row.portraitPath});
}

int insertNewSummaryNotifyRow(const SummaryNotifyRow& row)
{
    static const CachedSql sql(QStringLiteral("insert or ignore into %1").arg(table())
                               + QStringLiteral("([accountID], [notifyID], [notifyType], [notifyTitle], "
                                                "[notifyContent], [notifyTime], [needProcessFlag], "
                                                "[unreadStatus], [processStatus], [portraitPath])")
                               + QStringLiteral("values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    return LocalDBOperator::getInstance()->execInTransaction(
        sql, {g_accountId, row.notifyId, row.notifyType, row.notifyTitle, row.notifyContent, row.notifyTime,
              row.needProcessFlag, row.unreadStatus, row.processStatus, row.portraitPath});
}

void deleteSummaryNotify(quint64 notifyId)
{
    const QString sql = QStringLiteral("delete from %1 ").arg(table())
                        + QStringLiteral("where [accountID] = ? and [notifyID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {g_accountId, notifyId});
}

void deleteAllSummaryNotify(quint64 accountId)
{
    const QString sql = QStringLiteral("delete from %1").arg(table()) + QStringLiteral(" where [accountID] = ?");
    LocalDBOperator::getInstance()->deleteData(sql, {accountId});
}

void updateSummaryUnreadStatus(quint64 notifyId, quint8 status)
{
    updateColumn("unreadStatus", notifyId, int(status));
}

void updateSummaryProcessStatus(quint64 notifyId, quint8 status)
{
    updateColumn("processStatus", notifyId, int(status));
}

void updateSummaryNotifyContent(quint64 notifyId, const QString& content)
{
    updateColumn("notifyContent", notifyId, content);
}

void querySummaryNotify(CppSQLite3Query& query, quint64 accountId, bool prune)
{
    if (prune)
        pruneSummaryNotify(accountId);
    const QString sql = QStringLiteral("select * from %1 ").arg(table()) + QStringLiteral("where [accountID] = ?");
    LocalDBOperator::getInstance()->execQuery(sql, query, {accountId});
}

void readSummaryNotifyRow(const CppSQLite3Query& query, SummaryNotifyRow& row)
{
    row.accountId = LocalDBOperator::columnUInt64(query, 0);
    row.notifyId = LocalDBOperator::columnUInt64(query, 1);
    row.notifyType = int(LocalDBOperator::columnInt64(query, 2));
    row.notifyTitle = LocalDBOperator::columnText(query, 3);
    row.notifyContent = LocalDBOperator::columnText(query, 4);
    row.notifyTime = LocalDBOperator::columnText(query, 5);
    row.needProcessFlag = quint8(LocalDBOperator::columnInt64(query, 6));
    row.unreadStatus = quint8(LocalDBOperator::columnInt64(query, 7));
    row.processStatus = quint8(LocalDBOperator::columnInt64(query, 8));
    row.portraitPath = LocalDBOperator::columnText(query, 9);
}

QSet<quint64> storedSummaryNotifyIds(quint64 accountId, const QList<quint64>& notifyIds)
{
    QSet<quint64> found;
    LocalDBOperator* db = LocalDBOperator::getInstance();
    // Well below SQLite's limit of bound values per statement.
    const int perQuery = 500;
    for (int from = 0; from < notifyIds.size(); from += perQuery) {
        const int n = qMin(perQuery, notifyIds.size() - from);
        QString marks;
        QVariantList values{accountId};
        for (int i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            values.append(notifyIds.at(from + i));
        }
        const QString sql = QStringLiteral("select notifyID from %1 where [accountID] = ? and [notifyID] in (%2)")
                                .arg(table(), marks);
        CppSQLite3Query query;
        if (!db->execQuery(sql, query, values))
            continue;
        while (!query.eof()) {
            found.insert(LocalDBOperator::columnUInt64(query, 0));
            LocalDBOperator::nextRow(query);
        }
        query.finalize();
        db->finishQuery();
    }
    return found;
}
