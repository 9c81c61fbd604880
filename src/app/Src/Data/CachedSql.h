#ifndef CACHEDSQL_H
#define CACHEDSQL_H

#include <QByteArray>
#include <QString>

// A statement text the local cache compiles once per open file. Keep it in
// a static: its number indexes the cache's compiled statements, so the
// text is neither rebuilt nor looked up by content for every row.
class CachedSql
{
public:
    explicit CachedSql(const QString &text);

    int id() const { return m_id; }
    const QByteArray &utf8() const { return m_utf8; }
    QString text() const { return QString::fromUtf8(m_utf8); }

private:
    int m_id;
    QByteArray m_utf8;
};

#endif
