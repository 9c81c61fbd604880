#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite file, spoken to through the library itself: each statement is
// prepared once for the connection's life (the stores issue the same few
// texts over and over) and reset after use, so none holds a read
// transaction open between calls while another process reads the file.
// Values bind and read as Qt's SQLite driver does them, so the files hold
// the same types as before.
class SqliteConnection
{
public:
    SqliteConnection() = default;
    ~SqliteConnection();

    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    bool open(const QString &path, QString *error);
    void close();

    // Runs a statement that returns no rows (or whose rows do not matter).
    bool exec(const QString &sql, const QVariantList &args = QVariantList());
    // Runs a query and returns its rows, columns by position.
    QList<QVariantList> rows(const QString &sql, const QVariantList &args = QVariantList());

    bool transaction() { return exec(QStringLiteral("BEGIN")); }
    bool commit() { return exec(QStringLiteral("COMMIT")); }
    bool rollback() { return exec(QStringLiteral("ROLLBACK")); }

    QString lastError() const { return m_lastError; }

private:
    sqlite3_stmt *prepared(const QString &sql);
    bool bind(sqlite3_stmt *statement, const QVariantList &args);
    void noteError();

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    QString m_lastError;
};
