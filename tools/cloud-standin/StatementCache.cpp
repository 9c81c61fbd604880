#include "StatementCache.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

struct StatementCache::Entry
{
    explicit Entry(const QSqlDatabase &db) : query(db) {}
    QSqlQuery query;
    int columns = -1;
};

StatementCache::StatementCache(const QString &connectionName) : m_connectionName(connectionName) {}

StatementCache::~StatementCache()
{
    clear();
}

void StatementCache::clear()
{
    m_entries.clear();
}

StatementCache::Entry *StatementCache::prepared(const QString &sql)
{
    auto it = m_entries.constFind(sql);
    if (it != m_entries.constEnd())
        return it->get();
    auto entry = std::make_shared<Entry>(QSqlDatabase::database(m_connectionName));
    entry->query.setForwardOnly(true);
    if (!entry->query.prepare(sql)) {
        m_lastError = entry->query.lastError().text();
        return nullptr;
    }
    m_entries.insert(sql, entry);
    return entry.get();
}

bool StatementCache::run(Entry *entry, const QVariantList &args)
{
    for (int i = 0; i < args.size(); ++i)
        entry->query.bindValue(i, args.at(i));
    if (!entry->query.exec()) {
        m_lastError = entry->query.lastError().text();
        entry->query.finish();
        return false;
    }
    return true;
}

bool StatementCache::exec(const QString &sql, const QVariantList &args)
{
    Entry *entry = prepared(sql);
    if (!entry || !run(entry, args))
        return false;
    entry->query.finish();
    return true;
}

QList<QVariantList> StatementCache::rows(const QString &sql, const QVariantList &args)
{
    QList<QVariantList> out;
    Entry *entry = prepared(sql);
    if (!entry || !run(entry, args))
        return out;
    QSqlQuery &q = entry->query;
    // The record is built once per statement: asking it per row or column
    // made each row cost as many records as it has columns.
    if (entry->columns < 0)
        entry->columns = q.record().count();
    const int columns = entry->columns;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        out.append(row);
    }
    q.finish();
    return out;
}
