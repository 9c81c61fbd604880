#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlQuery;

// The statements of one database connection, each prepared once for the
// connection's life: the stores issue the same few texts over and over, and
// preparing them again for every call was most of a request's SQL work.
// Every statement is reset after use, so none holds a read transaction open
// between calls (another process may read the file meanwhile).
class StatementCache
{
public:
    explicit StatementCache(const QString &connectionName);
    ~StatementCache();

    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Runs a statement that returns no rows (or whose rows do not matter).
    bool exec(const QString &sql, const QVariantList &args = QVariantList());
    // Runs a query and returns its rows, columns by position.
    QList<QVariantList> rows(const QString &sql, const QVariantList &args = QVariantList());
    QString lastError() const { return m_lastError; }
    // Drops every statement; needed before the connection closes.
    void clear();

private:
    struct Entry;
    Entry *prepared(const QString &sql);
    bool run(Entry *entry, const QVariantList &args);

    QString m_connectionName;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    QString m_lastError;
};
